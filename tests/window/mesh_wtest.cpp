/*
 * Checks the generated primitive shapes and the matrix maths by numbers alone, drawing nothing.
 * The first test builds each listed shape at three levels of detail, then walks its vertices for
 * size and normals and its index triples for winding. The second compares a placement matrix with
 * the same sum done by quaternion and vectors, then follows points through a view and a
 * perspective matrix. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Vector3.h"
#include "engine/render/gl/Mat4.h"
#include "engine/render/gl/PrimitiveMesh.h"

using namespace engine;
using engine::gl::Mat4;
using engine::gl::PrimitiveMesh;

namespace {

TEST(PrimitiveMesh, ShapesHaveTheirSizeUnitNormalsAndOutwardFrontFaces) {
  struct Case {
    MeshKind kind;
    Vector3 min, max;
  };
  const Case cases[] = {
      {MeshKind::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      {MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}},
  };
  // Every detail keeps the size and the outward faces; round shapes lose
  // triangles with each coarser one.
  const PrimitiveMesh::Detail details[] = {PrimitiveMesh::Detail::Fine, PrimitiveMesh::Detail::Coarse,
                                           PrimitiveMesh::Detail::Far};
  for (const Case& c : cases)
    for (size_t k = 0; k < std::size(details); ++k) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at detail " + std::to_string(k));
      const PrimitiveMesh m = PrimitiveMesh::Build(c.kind, details[k]);
      const bool round = c.kind == MeshKind::Sphere || c.kind == MeshKind::Cylinder || c.kind == MeshKind::Capsule;
      // The k > 0 guard also keeps k - 1 from wrapping round, as k is unsigned.
      if (round && k > 0) {
        const size_t finer = PrimitiveMesh::Build(c.kind, details[k - 1]).indices.size();
        // A cylinder has no rings to lose when far.
        if (c.kind == MeshKind::Cylinder && k == 2)
          EXPECT_EQ(m.indices.size(), finer);
        else
          EXPECT_LT(m.indices.size(), finer);
      }
      // Without indices the winding loop below would pass having checked nothing; whole triples
      // keep its i + 1 and i + 2 in range.
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      // Starts inside out, so the first vertex replaces both corners.
      Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const auto& v : m.vertices) {
        const Vector3 p{v.position[0], v.position[1], v.position[2]};
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
        EXPECT_LE(p.Magnitude(), m.boundingRadius + 1e-4f);
        EXPECT_NEAR(Vector3(v.normal[0], v.normal[1], v.normal[2]).Magnitude(), 1, 1e-4f);
      }
      EXPECT_LT((lo - c.min).Magnitude(), 1e-4f);
      EXPECT_LT((hi - c.max).Magnitude(), 1e-4f);
      // Seen from outside, every real triangle winds counter-clockwise, which
      // in our left-handed space makes (b - a) × (c - a) point against the
      // normal.
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& d = m.vertices[m.indices[i + 2]];
        const Vector3 pa{a.position[0], a.position[1], a.position[2]};
        const Vector3 pb{b.position[0], b.position[1], b.position[2]};
        const Vector3 pc{d.position[0], d.position[1], d.position[2]};
        // The sum is left undivided, since only the sign of its dot product counts.
        const Vector3 n{a.normal[0] + b.normal[0] + d.normal[0], a.normal[1] + b.normal[1] + d.normal[1],
                        a.normal[2] + b.normal[2] + d.normal[2]};
        // For example a (0,0,0), b (1,0,0), c (0,1,0) run counter-clockwise seen from -Z: the
        // cross is (0,0,1), the outward normal (0,0,-1), their dot -1.
        const Vector3 cross = Vector3::Cross(pb - pa, pc - pa);
        // A triangle without area has a zero cross, whose dot of 0 would fail the strict test
        // below.
        if (cross.Magnitude() < 1e-7f) continue;  // the pinched rows at a sphere's poles
        EXPECT_LT(Vector3::Dot(cross, n), 0) << "triangle " << i / 3;
      }
    }
}

TEST(Mat4, PlacesPointsAsTransformsDoAndProjectsLeftHanded) {
  const Quaternion q = Quaternion::Euler(30, 45, 10);
  const Mat4 m = Mat4::TRS({1, 2, 3}, q, {2, 3, 4});
  const Vector3 p{0.5f, -1, 2};
  // Scale comes first, then rotation, then the move: p scales to (1, -3, 8) before q turns it.
  const Vector3 expected = Vector3{1, 2, 3} + q * Vector3::Scale({2, 3, 4}, p);
  EXPECT_LT((m.TransformPoint(p) - expected).Magnitude(), 1e-4f);

  const Mat4 view = Mat4::InverseRigid({1, 2, 3}, q);
  EXPECT_LT((view.TransformPoint(Vector3{1, 2, 3} + q * Vector3::Forward() * 5) - Vector3{0, 0, 5}).Magnitude(), 1e-4f)
      << "what the camera faces lies along +Z of the view";

  const Mat4 proj = Mat4::Perspective(60, 2, 0.5f, 100);
  auto ndc = [&](const Vector3& v) {
    // Dividing by the fourth component gives the perspective, so points must lie off the eye's own
    // plane.
    auto h = proj.TransformHomogeneous(v);
    return Vector3{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
  };
  // Near and far planes land on -1 and 1, OpenGL's depth range.
  EXPECT_NEAR(ndc({0, 0, 0.5f}).z, -1, 1e-5f);
  EXPECT_NEAR(ndc({0, 0, 100}).z, 1, 1e-4f);
  // Half of the 60° view at depth 10: tan 30° × 10 is about 5.77 up, and aspect 2 puts the side
  // edge at about 11.55.
  const float top = std::tan(30 * 3.14159265f / 180) * 10;
  EXPECT_NEAR(ndc({0, top, 10}).y, 1, 1e-4f);
  EXPECT_NEAR(ndc({2 * top, 0, 10}).x, 1, 1e-4f) << "aspect widens the view";
}

}  // namespace
