#include "engine/core/Quaternion.h"

namespace engine {

namespace {

// Rotation whose columns are the given orthonormal axes.
Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward) {
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Divide by the largest of the four components to keep precision.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

float WrapDegrees(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg < 0.0f) deg += 360.0f;
  // A tiny negative angle plus 360 can round up to 360 itself.
  if (deg >= 360.0f) deg = 0.0f;
  return deg;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * Mathf::Deg2Rad * 0.5f;
  float hy = yDeg * Mathf::Deg2Rad * 0.5f;
  float hz = zDeg * Mathf::Deg2Rad * 0.5f;
  float sx = std::sin(hx), cx = std::cos(hx);
  float sy = std::sin(hy), cy = std::cos(hy);
  float sz = std::sin(hz), cz = std::cos(hz);
  // qY * qX * qZ written out.
  return {cy * sx * cz + sy * cx * sz,
          sy * cx * cz - cy * sx * sz,
          cy * cx * sz - sy * sx * cz,
          cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const {
  float n = Dot(*this, *this);
  if (n < Mathf::Epsilon) return Vector3::Zero();
  float s = 2.0f / n;  // tolerates a quaternion that has drifted off unit length
  // Rotation matrix entries used below (row, column).
  float m00 = 1.0f - s * (y * y + z * z);
  float m10 = s * (x * y + w * z);
  float m20 = s * (x * z - w * y);
  float m02 = s * (x * z + w * y);
  float m12 = s * (y * z - w * x);
  float m22 = 1.0f - s * (x * x + y * y);
  // The forward column is (cos x sin y, -sin x, cos x cos y).
  float cosX = std::sqrt(m02 * m02 + m22 * m22);
  float ex = std::atan2(-m12, cosX);
  float ey = std::atan2(m02, m22);
  // Undo Y then X on the right column; what is left is the turn about Z.
  // Choosing z this way keeps the triple exact near straight up or down,
  // where y alone is poorly determined.
  float sy = std::sin(ey), cy = std::cos(ey);
  float sx = std::sin(ex), cx = std::cos(ex);
  float rx = cy * m00 - sy * m20;
  float rz = sy * m00 + cy * m20;
  float ry = cx * m10 + sx * rz;
  float ez = std::atan2(ry, rx);
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  Vector3 v(q.x, q.y, q.z);
  float sinHalf = v.Magnitude();
  angleDeg = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
  axis = sinHalf > 1e-7f ? v / sinHalf : Vector3::Right();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n < Mathf::Epsilon) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-20f) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  Quaternion na = Normalize(a);
  Quaternion nb = Normalize(b);
  if (na == nb) return 0.0f;
  // The relative rotation's vector part gives the half angle more precisely
  // than acos of the dot product does.
  Quaternion d = Inverse(na) * nb;
  float sinHalf = Vector3(d.x, d.y, d.z).Magnitude();
  return 2.0f * std::atan2(sinHalf, Mathf::Abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  float rLength = r.Magnitude();
  // Looking along up (or with no up) leaves the roll open: take the plain
  // turn of the forward axis onto f.
  if (rLength <= 1e-6f * up.Magnitude() || rLength == 0.0f) return FromToRotation(Vector3::Forward(), f);
  r = r / rLength;
  // Near-parallel inputs leave rounding in r; keep it square to f.
  r = (r - f * Vector3::Dot(r, f)).Normalized();
  Vector3 u = Vector3::Cross(f, r);
  return FromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 f = from.Normalized();
  Vector3 t = to.Normalized();
  if (f.SqrMagnitude() == 0.0f || t.SqrMagnitude() == 0.0f) return Identity();
  // Half-way vector h: the turn from f to t is (f x h, f . h). f . h equals
  // |f + t| / 2 for unit f and t; taking it from the length rather than the
  // dot product keeps it accurate when the two are nearly opposite.
  Vector3 h = f + t;
  float hLength = h.Magnitude();
  if (hLength < 1e-6f) {
    // Opposite: a half turn about any axis perpendicular to f.
    Vector3 axis = Vector3::Cross(f, Mathf::Abs(f.x) < 0.9f ? Vector3::Right() : Vector3::Up()).Normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(f, h / hLength);
  return Normalize({c.x, c.y, c.z, hLength * 0.5f});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float ta = 1.0f - t;
  float tb = t * sign;
  return Normalize({a.x * ta + b.x * tb, a.y * ta + b.y * tb, a.z * ta + b.z * tb, a.w * ta + b.w * tb});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion na = Normalize(a);
  Quaternion nb = Normalize(b);
  float cosine = Dot(na, nb);
  if (cosine < 0.0f) {
    nb = {-nb.x, -nb.y, -nb.z, -nb.w};
    cosine = -cosine;
  }
  // Nearly the same rotation: the arc is a straight line to float precision.
  if (cosine > 0.9995f) return LerpUnclamped(na, nb, t);
  float theta = std::acos(Mathf::Min(cosine, 1.0f));
  float sine = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / sine;
  float wb = std::sin(t * theta) / sine;
  return Normalize({na.x * wa + nb.x * wb, na.y * wa + nb.y * wb, na.z * wa + nb.z * wb, na.w * wa + nb.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace engine
