/*
 * Answers containment, closest-point, ray and overlap questions about boxes, spheres and capsules
 * from their centre, rotation and sizes. Points and rays are turned into a box's own frame, where
 * its faces lie along the axes; a capsule is reduced to the segment between its cap centres,
 * widened by the radius. The ray test relies on the containment test running first, and the sphere
 * overlap on the closest-point test handing inside points back unchanged. Nothing is kept between
 * calls.
 */
#include "engine/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Any index other than 0 or 2 yields the up axis. The result has unit length only while q is a
// unit quaternion.
Vector3 Axis(const Quaternion& q, int axis) {
  switch (axis) {
    case 0: return q * Vector3::Right();
    case 2: return q * Vector3::Forward();
    default: return q * Vector3::Up();
  }
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // A capsule with no half height gives a segment of zero length; returning its one point avoids a
  // division by zero.
  if (len2 <= 0) return a;
  // With a = (0,0,0), b = (4,0,0) and p = (6,3,0), t is 24 / 16 = 1.5, clamped to 1, so the answer
  // is b.
  float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Squared distance from p to a box given in its own frame.
float SqrDistanceToBox(const Vector3& local, const Vector3& h) {
  float d = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the axes on which the point sticks out add to the sum, so an inside point gives 0. For
    // h = (1,1,1) and local = (3,0.5,-2) the result is 4 + 0 + 1 = 5.
    float excess = std::fabs(local[i]) - h[i];
    if (excess > 0) d += excess * excess;
  }
  return d;
}

float SqrDistanceToBox(const OrientedBox& box, const Vector3& p) {
  return SqrDistanceToBox(Quaternion::Inverse(box.rotation) * (p - box.center), box.halfExtents);
}

// Entry distance of a ray into a sphere the origin lies outside of.
bool RaySphere(const Vector3& center, float radius, const Vector3& origin, const Vector3& dir, float& t) {
  Vector3 oc = origin - center;
  // Solves t² + 2bt + c = 0, which needs a unit dir. With the origin outside, c is positive and
  // both roots share a sign, so a negative near root means the sphere lies behind. A centre 5
  // ahead with radius 1 gives b = -5, c = 24, disc = 1 and t = 4.
  float b = Vector3::Dot(oc, dir);
  float c = oc.SqrMagnitude() - radius * radius;
  float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

bool SeparatedOnAxis(const Vector3& axis, const Vector3& offset, const Vector3 (&axesA)[3], const Vector3& ha,
                     const Vector3 (&axesB)[3], const Vector3& hb) {
  if (axis.SqrMagnitude() < 1e-10f) return false;  // parallel edges: covered by the face axes
  float ra = 0, rb = 0;
  for (int i = 0; i < 3; ++i) {
    ra += ha[i] * std::fabs(Vector3::Dot(axesA[i], axis));
    rb += hb[i] * std::fabs(Vector3::Dot(axesB[i], axis));
  }
  // The axis need not be unit length: both sides, slack included, scale with it. The slack makes
  // boxes that just touch count as overlapping despite rounding.
  return std::fabs(Vector3::Dot(offset, axis)) > ra + rb + 1e-6f * axis.Magnitude();
}

// Two convex boxes are apart exactly when one of 15 axes separates them: three face normals from
// each, and the nine cross products of their edges. One separating axis settles it, so the cheaper
// face axes go first.
bool BoxBox(const OrientedBox& a, const OrientedBox& b) {
  const Vector3 axesA[3] = {Axis(a.rotation, 0), Axis(a.rotation, 1), Axis(a.rotation, 2)};
  const Vector3 axesB[3] = {Axis(b.rotation, 0), Axis(b.rotation, 1), Axis(b.rotation, 2)};
  const Vector3 offset = b.center - a.center;
  for (const Vector3& axis : axesA)
    if (SeparatedOnAxis(axis, offset, axesA, a.halfExtents, axesB, b.halfExtents)) return false;
  for (const Vector3& axis : axesB)
    if (SeparatedOnAxis(axis, offset, axesA, a.halfExtents, axesB, b.halfExtents)) return false;
  // Needed for boxes that pass each other edge to edge, where no face normal shows the gap.
  for (const Vector3& u : axesA)
    for (const Vector3& v : axesB)
      if (SeparatedOnAxis(Vector3::Cross(u, v), offset, axesA, a.halfExtents, axesB, b.halfExtents)) return false;
  return true;
}

// The distance from a moving point to a convex set is convex along the
// segment, so a golden-section search finds its minimum.
bool SegmentWithinBox(const OrientedBox& box, const Vector3& p0, const Vector3& p1, float radius) {
  const float r2 = radius * radius;
  auto f = [&](float t) { return SqrDistanceToBox(box, p0 + (p1 - p0) * t); };
  // The probes below stay strictly between the ends, so a minimum at an end would only be
  // approached. Testing both ends first settles that case.
  if (f(0) <= r2 || f(1) <= r2) return true;
  // With this ratio one probe of each step can be reused. From 0 to 1 the probes are 0.382 and
  // 0.618; once hi becomes 0.618, the new upper probe is 0.618 * 0.618 = 0.382, already evaluated.
  constexpr float ratio = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  // 48 steps shrink the interval to about 1e-10 of its length, finer than a float resolves near 1.
  for (int i = 0; i < 48; ++i) {
    if (std::min(f1, f2) <= r2) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - ratio * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + ratio * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min(f1, f2) <= r2;
}

}  // namespace

// halfHeight reaches to the cap centres, not the tips: half height 1 and radius 0.5 make a capsule
// 3 long.
void CapsuleSegment(const ColliderGeometry& g, Vector3& a, Vector3& b) {
  Vector3 axis = Axis(g.rotation, g.axis) * g.halfHeight;
  a = g.center - axis;
  b = g.center + axis;
}

Bounds GeometryBounds(const ColliderGeometry& g) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      // Each world axis collects the reach of all three box axes, signs dropped so they cannot
      // cancel. A box with half extents of 1 turned 45 degrees about up reaches 0.707 + 0.707 =
      // 1.414 along x. Bounds gets full widths, hence the doubling.
      Vector3 e = Abs(Axis(g.rotation, 0)) * g.halfExtents.x + Abs(Axis(g.rotation, 1)) * g.halfExtents.y +
                  Abs(Axis(g.rotation, 2)) * g.halfExtents.z;
      return Bounds(g.center, e * 2.0f);
    }
    case ColliderGeometry::Kind::Sphere:
      return Bounds(g.center, Vector3::One() * (2.0f * g.radius));
    case ColliderGeometry::Kind::Capsule: {
      Vector3 e = Abs(Axis(g.rotation, g.axis)) * g.halfHeight + Vector3::One() * g.radius;
      return Bounds(g.center, e * 2.0f);
    }
  }
  return {};
}

bool GeometryContains(const ColliderGeometry& g, const Vector3& p) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vector3 local = Quaternion::Inverse(g.rotation) * (p - g.center);
      return std::fabs(local.x) <= g.halfExtents.x && std::fabs(local.y) <= g.halfExtents.y &&
             std::fabs(local.z) <= g.halfExtents.z;
    }
    case ColliderGeometry::Kind::Sphere:
      return (p - g.center).SqrMagnitude() <= g.radius * g.radius;
    case ColliderGeometry::Kind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(g, a, b);
      return (p - ClosestOnSegment(a, b, p)).SqrMagnitude() <= g.radius * g.radius;
    }
  }
  return false;
}

Vector3 GeometryClosestPoint(const ColliderGeometry& g, const Vector3& p) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Quaternion inv = Quaternion::Inverse(g.rotation);
      Vector3 local = inv * (p - g.center);
      Vector3 clamped(std::clamp(local.x, -g.halfExtents.x, g.halfExtents.x),
                      std::clamp(local.y, -g.halfExtents.y, g.halfExtents.y),
                      std::clamp(local.z, -g.halfExtents.z, g.halfExtents.z));
      // Turning an inside point into the box frame and back would shift it by rounding. Returning
      // p itself keeps its distance at exactly zero.
      if (ExactlyEqual(clamped, local)) return p;
      return g.center + g.rotation * clamped;
    }
    case ColliderGeometry::Kind::Sphere: {
      Vector3 d = p - g.center;
      float len = d.Magnitude();
      if (len <= g.radius) return p;
      // Here len exceeds the radius, so it cannot be zero as long as the radius is not negative.
      return g.center + d * (g.radius / len);
    }
    case ColliderGeometry::Kind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(g, a, b);
      Vector3 q = ClosestOnSegment(a, b, p);
      Vector3 d = p - q;
      float len = d.Magnitude();
      if (len <= g.radius) return p;
      return q + d * (g.radius / len);
    }
  }
  return p;
}

// Distance and normal are written only on a hit. For capsules maxDistance must be finite, since a
// miss is recognised by an infinite best distance.
bool RayGeometry(const ColliderGeometry& g, const Vector3& origin, const Vector3& dir, float maxDistance,
                 float& distance, Vector3& normal) {
  // Also sets up the later steps: RaySphere expects an origin outside, and for a box a negative
  // entry can then only mean that it lies behind.
  if (GeometryContains(g, origin)) return false;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Quaternion inv = Quaternion::Inverse(g.rotation);
      Vector3 o = inv * (origin - g.center);
      Vector3 d = inv * dir;
      // The ray is inside the box while it is between all three pairs of faces: from the latest
      // entry, tmin, to the earliest exit, tmax. With half extents of 1, a ray from (-5,0,0) along
      // +x enters at 4 and leaves at 6, with normal -x.
      float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
      int hitAxis = -1;
      float hitSign = 0;
      for (int i = 0; i < 3; ++i) {
        float h = g.halfExtents[i];
        // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
        // them, otherwise they set no limit.
        if (std::fabs(d[i]) < 1e-12f) {
          if (std::fabs(o[i]) > h) return false;
          continue;
        }
        float invD = 1.0f / d[i];
        float t1 = (-h - o[i]) * invD;
        float t2 = (h - o[i]) * invD;
        float sign = -1.0f;  // entering through the -h face when moving +
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1.0f;
        }
        // On an edge or corner, where entries tie, the lower axis keeps the normal.
        if (t1 > tmin) {
          tmin = t1;
          hitAxis = i;
          hitSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (hitAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
      Vector3 n;
      n[hitAxis] = hitSign;
      distance = tmin;
      normal = g.rotation * n;
      return true;
    }
    case ColliderGeometry::Kind::Sphere: {
      float t;
      if (!RaySphere(g.center, g.radius, origin, dir, t) || t > maxDistance) return false;
      distance = t;
      normal = (origin + dir * t - g.center).Normalized();
      return true;
    }
    case ColliderGeometry::Kind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(g, a, b);
      float best = Mathf::Infinity;
      Vector3 bestNormal;
      // The side of the cylinder, between the caps.
      Vector3 ab = b - a;
      float len = ab.Magnitude();
      if (len > 1e-6f) {
        Vector3 u = ab / len;
        Vector3 oa = origin - a;
        // Removing the parts along the axis turns the cylinder into a circle in a plane. dPerp is
        // usually shorter than 1, so the quadratic keeps its leading factor qa.
        Vector3 dPerp = dir - u * Vector3::Dot(dir, u);
        Vector3 oPerp = oa - u * Vector3::Dot(oa, u);
        float qa = dPerp.SqrMagnitude();
        // A ray along the axis cannot enter through the side; the caps decide.
        if (qa > 1e-12f) {
          float qb = Vector3::Dot(oPerp, dPerp);
          float qc = oPerp.SqrMagnitude() - g.radius * g.radius;
          float disc = qb * qb - qa * qc;
          if (disc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            float y = Vector3::Dot(oa + dir * t, u);
            // The quadratic is for an endless cylinder, so an entry beyond either cap centre is
            // dropped.
            if (t >= 0 && y >= 0 && y <= len) {
              best = t;
              bestNormal = (oPerp + dPerp * t).Normalized();
            }
          }
        }
      }
      // The caps. The flat ends of the cylinder lie inside them, so the
      // first entry is through the side or a cap.
      for (const Vector3& c : {a, b}) {
        float t;
        if (RaySphere(c, g.radius, origin, dir, t) && t < best) {
          best = t;
          bestNormal = (origin + dir * t - c).Normalized();
        }
      }
      if (best > maxDistance) return false;
      distance = best;
      normal = bestNormal;
      return true;
    }
  }
  return false;
}

bool OverlapBoxGeometry(const OrientedBox& box, const ColliderGeometry& g) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box:
      return BoxBox(box, OrientedBox{g.center, g.rotation, g.halfExtents});
    case ColliderGeometry::Kind::Sphere:
      return SqrDistanceToBox(box, g.center) <= g.radius * g.radius;
    case ColliderGeometry::Kind::Capsule: {
      Vector3 a, b;
      CapsuleSegment(g, a, b);
      // A capsule touches the box when its segment comes within the radius of it.
      return SegmentWithinBox(box, a, b, g.radius);
    }
  }
  return false;
}

bool OverlapSphereGeometry(const Vector3& center, float radius, const ColliderGeometry& g) {
  // For a centre inside the shape q is the centre itself, so even a sphere of radius zero
  // overlaps.
  Vector3 q = GeometryClosestPoint(g, center);
  return (q - center).SqrMagnitude() <= radius * radius;
}

}  // namespace engine::detail
