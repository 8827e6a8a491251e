#pragma once

// Exact tests on collider shapes, without Bullet: queries use these for the
// narrow phase so hit points are exact and a start inside is easy to see.

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderGeometry.h"

namespace engine::detail {

struct OrientedBox {
  Vector3 center;
  Quaternion rotation;
  Vector3 halfExtents;
};

Bounds GeometryBounds(const ColliderGeometry& g);
// Surface points count as inside.
bool GeometryContains(const ColliderGeometry& g, const Vector3& p);
Vector3 GeometryClosestPoint(const ColliderGeometry& g, const Vector3& p);
// `dir` is a unit vector. No hit when the origin is inside the shape.
bool RayGeometry(const ColliderGeometry& g, const Vector3& origin, const Vector3& dir, float maxDistance,
                 float& distance, Vector3& normal);
// Touching counts as overlapping.
bool OverlapBoxGeometry(const OrientedBox& box, const ColliderGeometry& g);
bool OverlapSphereGeometry(const Vector3& center, float radius, const ColliderGeometry& g);

// The capsule's segment (the centres of its caps).
void CapsuleSegment(const ColliderGeometry& g, Vector3& a, Vector3& b);

}  // namespace engine::detail
