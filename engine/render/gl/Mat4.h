#pragma once

#include <array>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::gl {

// A 4×4 matrix, column-major as OpenGL reads it: m[column * 4 + row].
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  const float* Data() const { return m.data(); }

  // Translation × rotation × scale, the placement of a transform relative to
  // its parent.
  static Mat4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    Mat4 r;
    r.m = {(1 - 2 * (yy + zz)) * s.x, 2 * (xy + wz) * s.x, 2 * (xz - wy) * s.x, 0,
           2 * (xy - wz) * s.y, (1 - 2 * (xx + zz)) * s.y, 2 * (yz + wx) * s.y, 0,
           2 * (xz + wy) * s.z, 2 * (yz - wx) * s.z, (1 - 2 * (xx + yy)) * s.z, 0,
           t.x, t.y, t.z, 1};
    return r;
  }

  // The inverse of a rotation and translation (a camera's view).
  static Mat4 InverseRigid(const Vector3& t, const Quaternion& q) {
    Mat4 r = TRS({0, 0, 0}, Quaternion::Inverse(q), {1, 1, 1});
    Vector3 p = Quaternion::Inverse(q) * t;
    r.m[12] = -p.x;
    r.m[13] = -p.y;
    r.m[14] = -p.z;
    return r;
  }

  // Perspective for a left-handed view (+Z into the screen) onto OpenGL's
  // clip space: depth -1 at the near plane, +1 at the far plane.
  static Mat4 Perspective(float verticalFovDeg, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(verticalFovDeg * 0.5f * 3.14159265f / 180.0f);
    Mat4 r;
    r.m.fill(0);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    r.At(3, 2) = 1;
    return r;
  }

  // Orthographic box of half width and height about the view axis, from
  // near to far along +Z, onto clip space (depth -1 .. +1).
  static Mat4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Mat4 r;
    r.At(0, 0) = 1 / halfWidth;
    r.At(1, 1) = 1 / halfHeight;
    r.At(2, 2) = 2 / (farPlane - nearPlane);
    r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
  }

  Vector3 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
  Vector3 Translation() const { return Column(3); }
  Vector3 TransformPoint(const Vector3& p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
  }
  // x, y, z, w of the product with (p, 1).
  std::array<float, 4> TransformHomogeneous(const Vector3& p) const {
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r) out[r] = At(r, 0) * p.x + At(r, 1) * p.y + At(r, 2) * p.z + At(r, 3);
    return out;
  }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, c);
      r.At(row, c) = sum;
    }
  return r;
}

}  // namespace engine::gl
