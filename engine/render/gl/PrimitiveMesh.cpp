#include "engine/render/gl/PrimitiveMesh.h"

#include <cmath>

#include "engine/core/Vector3.h"

namespace engine::gl {

namespace {

constexpr float Pi = 3.14159265358979f;

struct Builder {
  PrimitiveMesh mesh;
  // Round shapes are small in the shop (a head, a can): more segments cost
  // a software renderer per triangle and show little.
  int segments = 16;  // around a round shape (a multiple of 4: the widest points are vertices)
  int arcSteps = 8;   // pole to pole of a sphere

  uint32_t Add(const Vector3& p, const Vector3& n) {
    mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat square face with normal n, spanned by u and v from its centre.
  void Face(const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& n) {
    uint32_t a = Add(centre - u - v, n), b = Add(centre + u - v, n), c = Add(centre + u + v, n),
             d = Add(centre - u + v, n);
    QuadFace(a, b, c, d);
  }

  // A surface of revolution about Y through profile points (radius, height)
  // with their normals in the (radius, height) plane, listed bottom to top.
  struct ProfilePoint {
    float radius, y, normalRadius, normalY;
  };
  void Revolve(const std::vector<ProfilePoint>& profile) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        Add({p.radius * c, p.y, p.radius * sn}, Vector3(p.normalRadius * c, p.normalY, p.normalRadius * sn).Normalized());
      }
    const uint32_t row = static_cast<uint32_t>(segments) + 1;
    for (size_t r = 0; r + 1 < profile.size(); ++r)
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = first + static_cast<uint32_t>(r) * row + s;
        QuadFace(a, a + 1, a + 1 + row, a + row);
      }
  }

  void Disc(float y, float radius, float normalY) {
    uint32_t centre = Add({0, y, 0}, {0, normalY, 0});
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
      Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, normalY, 0});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) Triangle(centre, first + s, first + s + 1);
  }

  // Quarter circles of a sphere of `radius` about height `centreY`, from
  // angle `from` to `to` (radians, 0 at the equator, +π/2 at the top).
  void Arc(std::vector<ProfilePoint>& out, float radius, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
      float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      float c = std::cos(a), s = std::sin(a);
      out.push_back({radius * c, centreY + radius * s, c, s});
    }
  }

  // Front faces wind counter-clockwise as seen from outside in our
  // left-handed space, which makes (b - a) × (c - a) point inwards.
  void OrientTriangles() {
    auto& v = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      auto P = [&](uint32_t k) { return Vector3(v[k].position[0], v[k].position[1], v[k].position[2]); };
      auto N = [&](uint32_t k) { return Vector3(v[k].normal[0], v[k].normal[1], v[k].normal[2]); };
      uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
      Vector3 cross = Vector3::Cross(P(b) - P(a), P(c) - P(a));
      if (Vector3::Dot(cross, N(a) + N(b) + N(c)) > 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
  }
};

}  // namespace

PrimitiveMesh PrimitiveMesh::Build(MeshKind kind, Detail detail) {
  Builder b;
  if (detail != Detail::Fine) {
    b.segments = 8;
    b.arcSteps = detail == Detail::Far ? 4 : 6;
  }
  switch (kind) {
    case MeshKind::Cube: {
      const float h = 0.5f;
      b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
      b.Face({-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
      b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
      b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
      b.Face({0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
      b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
      b.mesh.boundingRadius = std::sqrt(3.0f) * h;
      break;
    }
    case MeshKind::Sphere: {
      std::vector<Builder::ProfilePoint> profile;
      b.Arc(profile, 0.5f, 0, -Pi / 2, Pi / 2, b.arcSteps);
      b.Revolve(profile);
      b.mesh.boundingRadius = 0.5f;
      break;
    }
    case MeshKind::Cylinder: {
      b.Revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
      b.Disc(1, 0.5f, 1);
      b.Disc(-1, 0.5f, -1);
      b.mesh.boundingRadius = std::sqrt(1.0f + 0.25f);
      break;
    }
    case MeshKind::Capsule: {
      std::vector<Builder::ProfilePoint> profile;
      b.Arc(profile, 0.5f, -0.5f, -Pi / 2, 0, b.arcSteps / 2);
      b.Arc(profile, 0.5f, 0.5f, 0, Pi / 2, b.arcSteps / 2);
      b.Revolve(profile);
      b.mesh.boundingRadius = 1;
      break;
    }
    case MeshKind::Quad:
      b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      b.mesh.boundingRadius = std::sqrt(0.5f);
      break;
    case MeshKind::Plane:
      b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      b.mesh.boundingRadius = std::sqrt(50.0f);
      break;
  }
  b.OrientTriangles();
  return std::move(b.mesh);
}

}  // namespace engine::gl
