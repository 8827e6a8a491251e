/*
 * Stores a box's size, reports changes of it to the base class and scales it into world-space half
 * extents on request.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) : size_(size) { SetCenter(center); }

void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  GeometryChanged();
}

void BoxCollider::FillGeometry(ColliderGeometry& g, const Vector3& scale) const {
  g.kind = ColliderGeometry::Kind::Box;
  // Size 2 at scale -3 gives a half extent of 3.
  g.halfExtents = Vector3(std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y), std::fabs(size_.z * scale.z)) * 0.5f;
}

}  // namespace engine
