/*
 * Axis-aligned box arithmetic on a stored centre and half size. The constructor takes a full size
 * and halves it, so code that starts from corners goes through FromMinMax, and both Encapsulate
 * overloads rebuild the box that way. The overlap tests and ClosestPoint work axis by axis and
 * rely on extents that are not negative.
 */
#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

// Axis-aligned box in world space: a centre and half the size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, like the colliders do.
  constexpr Bounds(const Vector3& centerValue, const Vector3& size) : center(centerValue), extents(size * 0.5f) {}

  // Passes the full size because the constructor halves it: corners (0, 0, 0) and (2, 4, 6) give
  // centre (1, 2, 3) and extents (1, 2, 3).
  static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    return Bounds((min + max) * 0.5f, max - min);
  }

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }

  // Points on the surface count as inside.
  constexpr bool Contains(const Vector3& p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y && p.z >= center.z - extents.z && p.z <= center.z + extents.z;
  }
  // Touching boxes intersect.
  bool Intersects(const Bounds& o) const {
    return Mathf::Abs(center.x - o.center.x) <= extents.x + o.extents.x &&
           Mathf::Abs(center.y - o.center.y) <= extents.y + o.extents.y &&
           Mathf::Abs(center.z - o.center.z) <= extents.z + o.extents.z;
  }
  constexpr Vector3 ClosestPoint(const Vector3& p) const {
    const Vector3 lo = Min(), hi = Max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
  }
  constexpr void Encapsulate(const Vector3& p) { *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
  constexpr void Encapsulate(const Bounds& b) {
    *this = FromMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
  }
  // The amount is added to the full size, so each face moves by half of it: Expand(2) turns an
  // extent of 1 into 2.
  constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
};

}  // namespace engine
