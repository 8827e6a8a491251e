#pragma once

#include "engine/core/Vector3.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"

namespace engine::gl {

// The depth of the scene as the sun sees it, over a square around a point
// of the world, for telling what lies in shadow.
class ShadowMap {
 public:
  explicit ShadowMap(int size = 2048);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the depth target, cleared, and returns the sun's view-projection
  // over `halfExtent` metres around `centre`.
  Mat4 Begin(const Vector3& sunTravel, const Vector3& centre, float halfExtent);
  // World to shadow-map coordinates (0..1) and depth, for the shaders.
  const Mat4& Lookup() const { return lookup_; }
  GLuint Texture() const { return depth_; }
  int Size() const { return size_; }

 private:
  int size_;
  GLuint framebuffer_ = 0, depth_ = 0;
  Mat4 lookup_;
};

}  // namespace engine::gl
