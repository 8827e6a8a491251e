/*
 * Describes a sphere to the collider base, applying scale only when geometry is filled.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

SphereCollider::SphereCollider(float radius, const Vector3& center) : radius_(radius) { SetCenter(center); }

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}

void SphereCollider::FillGeometry(ColliderGeometry& g, const Vector3& scale) const {
  g.kind = ColliderGeometry::Kind::Sphere;
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; mirrored axes count by size.
  g.radius = std::fabs(radius_) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

}  // namespace engine
