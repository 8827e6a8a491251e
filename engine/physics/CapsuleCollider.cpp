/*
 * Keeps a capsule's dimensions unscaled and works out the world-space radius and half height
 * whenever the geometry is asked for.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

CapsuleCollider::CapsuleCollider(float radius, float height, const Vector3& center)
    : radius_(radius), height_(height) {
  SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  GeometryChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) return;
  direction_ = direction;
  GeometryChanged();
}

void CapsuleCollider::FillGeometry(ColliderGeometry& g, const Vector3& scale) const {
  const Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  // The larger scale of the two axes across the capsule sets the radius, keeping it round under
  // uneven scaling.
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, s[i]);
  g.kind = ColliderGeometry::Kind::Capsule;
  g.axis = direction_;
  g.radius = std::fabs(radius_) * across;
  // At scale 1, radius 0.5 and height 2 leave 0.5; height 0.8 would leave -0.1, so it becomes 0, a
  // sphere.
  g.halfHeight = std::max(0.0f, std::fabs(height_) * s[direction_] * 0.5f - g.radius);
}

}  // namespace engine
