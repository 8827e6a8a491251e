#pragma once

#include <string>
#include <string_view>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

// A linked vertex + fragment program, its sources given the current
// context's header (ShaderSource). Compile or link errors throw with the
// driver's log, so a broken shader is a clear start-up error.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(std::string_view vertexSource, std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;

  GLuint Id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::gl
