#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"
#include "engine/render/gl/ShaderProgram.h"

struct ImDrawList;

namespace engine {
class Transform;
}

namespace engine::gl {

// Interface panels that stand in the scene (price tags, box labels): their
// ImGui draw lists, painted in canvas units, are placed by the canvas's
// object and drawn among the 3D view with its depth, so shelves hide the
// labels behind them. Needs a current OpenGL context for its whole life.
class WorldUiDrawer {
 public:
  WorldUiDrawer();
  ~WorldUiDrawer();
  WorldUiDrawer(const WorldUiDrawer&) = delete;
  WorldUiDrawer& operator=(const WorldUiDrawer&) = delete;

  void Clear();
  // `toWorld` takes a point of the list (x right, y down) into the scene.
  void Add(const ImDrawList& list, const Mat4& toWorld);
  // Into the bound framebuffer, tested against (not writing) its depth.
  void Draw(const Mat4& viewProj);
  int DrawCalls() const { return drawCalls_; }
  bool Empty() const { return indices_.empty(); }

  // The world placement of a transform, parents included.
  static Mat4 WorldOf(const Transform& transform);

 private:
  struct Vertex {
    float x, y, z, u, v;
    uint32_t color;
  };
  struct Run {
    GLuint texture;
    uint32_t first, count;
  };

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Run> runs_;
  ShaderProgram program_;
  GLint uViewProj_ = -1, uTexture_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
