#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

// An offscreen framebuffer: an RGBA8 colour texture and a depth buffer.
// Resize() keeps it at the wanted size and reallocates only on a change.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  void Resize(int width, int height);
  void Bind() const;

  GLuint Framebuffer() const { return framebuffer_; }
  GLuint ColorTexture() const { return color_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Rows top to bottom, 4 bytes a pixel.
  std::vector<uint8_t> ReadPixels() const;

 private:
  void Release();

  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::gl
