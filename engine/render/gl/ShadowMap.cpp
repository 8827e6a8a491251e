/*
 * Keeps a depth texture with its framebuffer and works out the sun's view for each pass. Begin has
 * to come before the casters are drawn, with the matrix it returns, and Lookup then gives the
 * matching matrix for reading the map. Begin leaves its framebuffer and viewport set, so the
 * caller must set its own again afterwards.
 */
#include "engine/render/gl/ShadowMap.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Quaternion.h"

namespace engine::gl {

ShadowMap::ShadowMap(int size) : size_(size) {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Compared in the lookup: filtering then blends lit and shaded, a soft edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum none = GL_NONE;  // glDrawBuffer is desktop GL's only
  // There is no colour attachment, so drawing and reading colour are both switched off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("the shadow map's framebuffer is incomplete");
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &depth_);
}

Mat4 ShadowMap::Begin(const Vector3& sunTravel, const Vector3& centre, float halfExtent) {
  const Vector3 dir = sunTravel.Normalized();
  // Texel steps of the view stay put while the centre moves, so edges do not crawl.
  const Quaternion rotation =
      Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
  // The width of one texel in metres: a half extent of 10.24 over 2048 texels gives 0.01.
  const float texel = 2 * halfExtent / static_cast<float>(size_);
  Vector3 local = Quaternion::Inverse(rotation) * centre;
  // Only x and y are rounded, since moving along the light does not shift the texels.
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  const Vector3 snapped = rotation * local;
  const float depth = halfExtent * 2.5f;
  const Vector3 eye = snapped - dir * depth;
  const Mat4 viewProj = Mat4::Orthographic(halfExtent, halfExtent, 0, depth * 2) * Mat4::InverseRigid(eye, rotation);
  Mat4 bias;
  // Scales and shifts clip coordinates from -1..1 to 0..1, depth included: -1 * 0.5 + 0.5 = 0.
  for (int i = 0; i < 3; ++i) {
    bias.At(i, i) = 0.5f;
    bias.At(i, 3) = 0.5f;
  }
  lookup_ = bias * viewProj;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so with it off the old depths would stay.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  return viewProj;
}

}  // namespace engine::gl
