/*
 * Three floats with the arithmetic and geometry for positions, directions and scales in 3D. The
 * short operations sit in the struct; the longer ones are defined after the free operators because
 * they are written with them. Functions that need a direction check for vectors too short to have
 * one and fall back to a plain result, except Reflect, which takes its normal as given. The
 * clamped interpolations limit t and hand over to their unclamped versions.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/core/Mathf.h"

namespace engine {

// Left-handed: +X right, +Y up, +Z forward.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      default: throw std::out_of_range("Vector3 index out of range");
    }
  }
  float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Zero when too short to have a direction.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
  }
  // A vector too short for a direction becomes zero.
  void Normalize() { *this = Normalized(); }

  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Cross(Right, Up) == Forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }

  static float Distance(const Vector3& a, const Vector3& b);
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  // velocity is read and written: the caller keeps it from one call to the next, separately for
  // each value being smoothed.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Mathf::Infinity);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
  // Unsigned, in degrees; 0 when either vector is (nearly) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle with the sign of the turn about axis.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Turns the direction along the great circle and lerps the length.
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
// Approximate: squared distance below 1e-10.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
  // The tolerance is absolute, so tiny vectors compare equal to zero whatever their direction. Use
  // ExactlyEqual where any change of the numbers matters.
  return (a - b).SqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
// Component by component, without the tolerance of ==: what was worked out
// from these very numbers can be kept.
constexpr bool ExactlyEqual(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

// At t = 1 rounding can leave the result slightly off b, so compare with the tolerant == rather
// than exactly.
inline Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

inline Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

inline Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 toTarget = target - current;
  float sq = toTarget.SqrMagnitude();
  // Returning target itself makes the arrival exact, without rounding, and covers the zero
  // distance that would otherwise be divided by below.
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + toTarget * (maxDelta / std::sqrt(sq));
}

inline Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                                   float smoothTime, float deltaTime, float maxSpeed) {
  // The floor keeps omega finite when smoothTime is 0 or negative.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  // Limits speed by limiting the distance to close: maxSpeed 4 and smoothTime 0.5 allow 2 units.
  // The default infinite maxSpeed never triggers the limit.
  float maxChange = maxSpeed * smoothTime;
  float sq = change.SqrMagnitude();
  if (sq > maxChange * maxChange) change = change * (maxChange / std::sqrt(sq));
  // The spring pulls towards this nearer point when the distance was cut; otherwise it is the
  // target, up to rounding.
  Vector3 clampedTarget = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  // temp must be worked out from the old velocity before this line replaces it, as the new
  // position uses it too.
  velocity = (velocity - omega * temp) * e;
  Vector3 output = clampedTarget + (change + temp) * e;
  // A positive product means the step went beyond the target. Going from 0 to 10 and reaching 10.2
  // gives 10 * 0.2, so it stops at 10 with no velocity left to swing back.
  if (Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Zero();
  }
  return output;
}

inline Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  float sq = onNormal.SqrMagnitude();
  if (sq < Mathf::Epsilon) return Zero();
  // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) is 6 / 4
  // times (2, 0, 0), which is (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sq);
}

inline Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  float sq = planeNormal.SqrMagnitude();
  // Without a usable normal nothing is removed, while Project gives zero, so the two parts still
  // add up to v.
  if (sq < Mathf::Epsilon) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sq);
}

// Expects a normal of length 1, as it does not divide by its length. (1, -1, 0) against (0, 1, 0)
// has dot -1 and becomes (1, 1, 0).
inline Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

inline float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1 or -1, where acos would give NaN.
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

inline float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float angle = Angle(from, to);
  // From Right to Forward about Up, the cross product is (0, -1, 0), so the result is -90.
  // Opposite vectors have no turning side and give +180.
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

inline Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = v.SqrMagnitude();
  // The comparison also lets a zero vector out before the division.
  if (sq <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sq));
}

inline Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  float lengthA = a.Magnitude();
  float lengthB = b.Magnitude();
  // Without a direction at one end there is no arc to follow.
  if (lengthA <= 1e-5f || lengthB <= 1e-5f) return LerpUnclamped(a, b, t);
  Vector3 dirA = a / lengthA;
  Vector3 dirB = b / lengthB;
  // Length is blended apart from direction: between lengths 2 and 4, t = 0.5 gives 3, where a
  // straight lerp would cut the corner and come out shorter.
  float length = lengthA + (lengthB - lengthA) * t;
  float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  // Unit vector in the plane of the arc, perpendicular to dirA, towards dirB;
  // its length before normalising is the sine of the angle between them.
  Vector3 side = dirB - dirA * cosine;
  float sine = side.Magnitude();
  float theta;
  if (sine > 1e-6f) {
    side = side / sine;
    // atan2 of sine and cosine stays accurate near 0 and 180 degrees, where acos of the cosine
    // alone loses precision.
    theta = std::atan2(sine, cosine) * t;
  } else if (cosine > 0.0f) {
    // The directions are almost the same, so a straight blend follows the arc closely and nothing
    // is divided by the tiny sine.
    return (dirA + (dirB - dirA) * t).Normalized() * length;
  } else {
    // Opposite directions: any great circle will do; take one through a
    // world axis far from dirA.
    Vector3 axis = Cross(dirA, Mathf::Abs(dirA.x) < 0.9f ? Right() : Up());
    // axis is perpendicular to dirA, and so is this second cross product; normalising makes it the
    // unit vector the last line needs.
    side = Cross(axis, dirA).Normalized();
    // The whole arc is a half turn, so t = 1 ends at the opposite of dirA.
    theta = Mathf::PI * t;
  }
  // dirA and side are perpendicular unit vectors, so the sum has length 1 before scaling. For a
  // right angle at t = 0.5, theta is 45 degrees and both weigh about 0.707.
  return (dirA * std::cos(theta) + side * std::sin(theta)) * length;
}

inline Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

}  // namespace engine
