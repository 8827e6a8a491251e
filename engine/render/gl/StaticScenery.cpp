#include "engine/render/gl/StaticScenery.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <utility>
#include <tuple>

#include "engine/render/gl/PrimitiveMesh.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl {

namespace {

// Faces are cut into a grid, so light and shade change across a floor or a
// wall and not only at its corners: fine near its edges and along where
// another piece stands on it, where corners darken, and no coarser than
// this elsewhere, where the lamps' light changes slowly. Every triangle
// costs a software renderer.
constexpr float CellMetres = 1.25f;
constexpr float EdgeSteps[] = {0.15f, 0.45f};
constexpr float ContactStep = 0.2f;
// A piece this close to a face stands on it (or against it).
constexpr float ContactMetres = 0.05f;
// Chunks of the scenery, square on the ground: small enough that a view
// leaves most of a shop's out, large enough to keep the draws few.
constexpr float ChunkMetres = 4.0f;
// The light texture: nodes no closer than this (the grid's finest steps
// near edges), no more than this many along a face, rows this wide.
constexpr float MinTexelMetres = 0.025f;
constexpr int MaxFaceTexels = 1022;
constexpr int AtlasWidth = 1024;
// A black texel, for what keeps its light per vertex.
constexpr float NoLightTexel = 1.5f;
// How far apart two baked lights are for a face: the sun counts as much as
// the face turns to it.
float LightDifference(const LightBake::Result& a, const LightBake::Result& b, float sunFacing) {
  return std::max({std::fabs(a.light.r - b.light.r), std::fabs(a.light.g - b.light.g),
                   std::fabs(a.light.b - b.light.b), std::fabs(a.sun - b.sun) * sunFacing});
}

LightBake::Result Lerp(const LightBake::Result& a, const LightBake::Result& b, float t) {
  LightBake::Result out;
  out.light = a.light + (b.light - a.light) * t;
  out.sun = a.sun + (b.sun - a.sun) * t;
  return out;
}

// The light of a face baked on a grid, (cu + 1) × (cv + 1) points row by row.
struct FaceLight {
  const std::vector<float>& us;
  const std::vector<float>& vs;
  const std::vector<LightBake::Result>& at;
  float sunFacing;

  const LightBake::Result& At(size_t i, size_t j) const { return at[j * us.size() + i]; }

  // The lines along one axis (u, or v with `alongV`) the light needs: from
  // each kept line, the next is the farthest one to which every line
  // between can be interpolated within `tolerance`.
  // Lines marked in `kept` stay whatever the light.
  std::vector<size_t> Needed(bool alongV, float tolerance, const std::vector<bool>& kept) const {
    const std::vector<float>& lines = alongV ? vs : us;
    const size_t across = alongV ? us.size() : vs.size();
    auto value = [&](size_t line, size_t k) -> const LightBake::Result& { return alongV ? At(k, line) : At(line, k); };
    std::vector<size_t> keep{0};
    for (size_t b = 2; b < lines.size(); ++b) {
      const size_t a = keep.back();
      if (kept[b - 1]) {
        keep.push_back(b - 1);
        continue;
      }
      bool fits = true;
      for (size_t i = a + 1; i < b && fits; ++i) {
        const float t = (lines[i] - lines[a]) / (lines[b] - lines[a]);
        for (size_t k = 0; k < across && fits; ++k)
          fits = LightDifference(value(i, k), Lerp(value(a, k), value(b, k), t), sunFacing) <= tolerance;
      }
      if (!fits) keep.push_back(b - 1);
    }
    if (lines.size() > 1) keep.push_back(lines.size() - 1);
    return keep;
  }

  // Whether the cells of the kept lines, each cut from its first corner to
  // its opposite one as they are drawn, show every baked point within
  // `tolerance`.
  bool Shows(const std::vector<size_t>& ku, const std::vector<size_t>& kv, float tolerance) const {
    for (size_t cj = 0; cj + 1 < kv.size(); ++cj)
      for (size_t ci = 0; ci + 1 < ku.size(); ++ci) {
        const size_t i0 = ku[ci], i1 = ku[ci + 1], j0 = kv[cj], j1 = kv[cj + 1];
        const LightBake::Result &p00 = At(i0, j0), &p10 = At(i1, j0), &p01 = At(i0, j1), &p11 = At(i1, j1);
        for (size_t j = j0; j <= j1; ++j)
          for (size_t i = i0; i <= i1; ++i) {
            const float s = (us[i] - us[i0]) / (us[i1] - us[i0]), t = (vs[j] - vs[j0]) / (vs[j1] - vs[j0]);
            LightBake::Result v;
            if (s >= t) {
              v.light = p00.light + (p10.light - p00.light) * s + (p11.light - p10.light) * t;
              v.sun = p00.sun + (p10.sun - p00.sun) * s + (p11.sun - p10.sun) * t;
            } else {
              v.light = p00.light + (p01.light - p00.light) * t + (p11.light - p01.light) * s;
              v.sun = p00.sun + (p01.sun - p00.sun) * t + (p11.sun - p01.sun) * s;
            }
            if (LightDifference(At(i, j), v, sunFacing) > tolerance) return false;
          }
      }
    return true;
  }
};

// Where the grid lines fall along an edge of `length` metres, 0 to 1:
// cells of `cell` metres, refined by each edge and each contact (metres
// along the edge) unless `coarse`, and cut at the edges of what is hidden.
std::vector<float> GridLines(float length, float cell, bool coarse, std::vector<float> contacts,
                             const std::vector<float>& hiddenEdges) {
  std::vector<float> at{0, length};
  for (float e : hiddenEdges)
    if (e > 0 && e < length) at.push_back(e);
  for (float step : EdgeSteps)
    if (!coarse && length > 4 * step) at.insert(at.end(), {step, length - step});
  for (float c : contacts) {
    if (coarse || c <= 0 || c >= length) continue;
    at.push_back(c);
    for (float d : {-ContactStep, ContactStep})
      if (c + d > 0 && c + d < length) at.push_back(c + d);
  }
  std::sort(at.begin(), at.end());
  std::vector<float> out;
  for (float v : at) {
    if (!out.empty() && v - out.back() < 0.02f) continue;
    if (!out.empty()) {
      const float from = out.back();
      const int cells = static_cast<int>(std::ceil((v - from) / cell));
      for (int i = 1; i < cells; ++i) out.push_back(from + (v - from) * static_cast<float>(i) / static_cast<float>(cells));
    }
    out.push_back(v);
  }
  if (out.back() < length) out.back() = length;
  for (float& v : out) v /= std::max(length, 1e-6f);
  return out;
}

// A face counts as inside a solid piece this far in from the piece's sides.
constexpr float InsideMetres = 0.002f;

// Part of a face in its own metres.
struct Rect {
  float u0, u1, v0, v1;
};

// Whether one of a box's axes runs along a unit direction.
bool Aligned(const LightBake::Box& b, const Vector3& direction) {
  for (const Vector3& axis : b.axes)
    if (std::fabs(Vector3::Dot(axis, direction)) > 0.9999f) return true;
  return false;
}

// How far a box reaches from its centre along a unit direction.
float Reach(const LightBake::Box& b, const Vector3& direction) {
  float r = 0;
  for (int k = 0; k < 3; ++k) r += std::fabs(Vector3::Dot(b.axes[k], direction)) * b.half[k];
  return r;
}

// Sunlight for moving things is looked up per cell of this size.
constexpr float SunCellMetres = 0.5f;

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

Vector3 Column(const Mat4& m, int c) { return m.Column(c); }

// The normal of an object's surface in the world (rotation and scale, no shear).
Vector3 WorldNormal(const Mat4& m, const Vector3& n) {
  Vector3 out;
  for (int c = 0; c < 3; ++c) {
    const Vector3 axis = Column(m, c);
    const float s2 = std::max(axis.SqrMagnitude(), 1e-12f);
    out += axis * (n[c] / s2);
  }
  return out.Normalized();
}

}  // namespace

StaticScenery::StaticScenery() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glGenBuffers(1, &casterIbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  auto attribute = [](GLuint location, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, location < 2 ? 3 : 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offset));
  };
  attribute(0, offsetof(Vertex, position));
  attribute(1, offsetof(Vertex, normal));
  attribute(SceneShaders::BakedAlbedo, offsetof(Vertex, albedo));
  attribute(SceneShaders::BakedLight, offsetof(Vertex, light));
  attribute(SceneShaders::BakedSurface, offsetof(Vertex, surface));
  glEnableVertexAttribArray(SceneShaders::BakedAtlas);
  glVertexAttribPointer(SceneShaders::BakedAtlas, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, atlas)));
  glBindVertexArray(0);
  glGenTextures(1, &atlasTexture_);
}

StaticScenery::~StaticScenery() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &casterIbo_);
  glDeleteTextures(1, &atlasTexture_);
}

std::pair<int, int> StaticScenery::Place(int width, int height) {
  if (shelfX_ + width > AtlasWidth) {
    shelfY_ += shelfHeight_;
    shelfX_ = shelfHeight_ = 0;
  }
  const std::pair<int, int> at{shelfX_, shelfY_};
  shelfX_ += width;
  shelfHeight_ = std::max(shelfHeight_, height);
  atlasHeight_ = std::max(atlasHeight_, shelfY_ + height);
  atlas_.resize(static_cast<size_t>(AtlasWidth) * static_cast<size_t>(atlasHeight_) * 4, 0.0f);
  return at;
}

int StaticScenery::Triangles(RenderQuality quality, bool vertexLight) const {
  return triangles_[PathOf(quality, vertexLight)];
}

void StaticScenery::Update(const Lights& lights) {
  // What the bake depends on: every piece's place and shape, and the lights.
  uint64_t shape = pieces_.size();
  for (const Piece& p : pieces_) {
    shape = Mix(shape, reinterpret_cast<uintptr_t>(p.owner));
    shape = Mix(shape, static_cast<uint64_t>(p.mesh) | (p.castsShadows ? 256u : 0u));
    shape = Mix(shape, Bits(p.detail));
    for (float f : p.world.m) shape = Mix(shape, Bits(f));
  }
  for (const auto& lamp : lights.lamps)
    for (float f : {lamp.position.x, lamp.position.y, lamp.position.z, lamp.range, lamp.color.r, lamp.color.g,
                    lamp.color.b, lamp.half.x, lamp.half.z})
      shape = Mix(shape, Bits(f));
  for (float f : {lights.ambient.r, lights.ambient.g, lights.ambient.b, lights.sunTravel.x, lights.sunTravel.y,
                  lights.sunTravel.z, lightTolerance_})
    shape = Mix(shape, Bits(f));

  if (shape != builtShape_ || built_.size() != pieces_.size()) {
    builtShape_ = shape;
    Rebuild(lights);
    built_ = pieces_;
    Upload();
    return;
  }
  // Same scenery: only colours and patterns may have changed.
  bool changed = false;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& now = pieces_[i];
    const Piece& then = built_[i];
    if (now.color == then.color && now.surface == then.surface && now.surfaceScale == then.surfaceScale) continue;
    changed = true;
    built_[i] = now;
  }
  if (!changed) return;
  for (size_t v = 0; v < vertices_.size(); ++v) {
    const Piece& p = built_[pieceOf_[v]];
    Vertex& out = vertices_[v];
    out.albedo[0] = p.color.r;
    out.albedo[1] = p.color.g;
    out.albedo[2] = p.color.b;
    out.surface[2] = static_cast<float>(p.surface);
    out.surface[3] = p.surfaceScale;
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
}

void StaticScenery::Rebuild(const Lights& lights) {
  ++bakes_;
  vertices_.clear();
  casterIndices_.clear();
  for (auto& list : bySurface_) list.clear();
  for (auto& list : texturedBySurface_) list.clear();
  atlas_.clear();
  atlasWidth_ = AtlasWidth;
  atlasHeight_ = shelfX_ = shelfY_ = shelfHeight_ = 0;
  Place(3, 3);  // the black texel at its middle
  pieceOf_.clear();
  sunCells_.clear();

  // Every piece is a box to the bake: its mesh's bounds in the world.
  std::vector<LightBake::Box> boxes;
  boxes.reserve(pieces_.size());
  for (const Piece& p : pieces_) {
    LightBake::Box box;
    box.centre = p.world.Translation();
    for (int c = 0; c < 3; ++c) {
      const Vector3 axis = p.world.Column(c);
      const float length = axis.Magnitude();
      box.axes[c] = length > 1e-6f ? axis / length : Vector3{c == 0 ? 1.0f : 0, c == 1 ? 1.0f : 0, c == 2 ? 1.0f : 0};
      // Round shapes are one unit across; a cylinder and a capsule two tall.
      const float extent = (c == 1 && (p.mesh == MeshKind::Cylinder || p.mesh == MeshKind::Capsule)) ? 1.0f : 0.5f;
      box.half[c] = length * (p.mesh == MeshKind::Plane && c != 1 ? 5.0f : extent);
    }
    if (p.mesh == MeshKind::Plane || p.mesh == MeshKind::Quad) box.half[p.mesh == MeshKind::Plane ? 1 : 2] = 0.001f;
    box.castsShadows = p.castsShadows;
    boxes.push_back(box);
  }
  LightBake::Settings settings;
  settings.ambient = lights.ambient;
  settings.sunTravel = lights.sunTravel;
  bake_ = std::make_unique<LightBake>(boxes, lights.lamps, settings);

  const Vector3 sunTravel = lights.sunTravel.Normalized();
  for (size_t i = 0; i < pieces_.size(); ++i) Tessellate(pieces_[i], i, boxes, sunTravel);
}

void StaticScenery::Tessellate(const Piece& piece, size_t pieceIndex, const std::vector<LightBake::Box>& boxes,
                               const Vector3& sunTravel) {
  const Mat4& m = piece.world;
  const size_t surface = std::min<size_t>(static_cast<size_t>(piece.surface), bySurface_.size() - 1);
  auto& indices = bySurface_[surface];
  auto& textured = texturedBySurface_[surface];
  // `atlas` null: the light of the vertex; else the light texture's, at those texels.
  auto vertex = [&](const Vector3& local, const Vector3& localNormal, float u, float v,
                    const LightBake::Result* baked = nullptr, const float* atlas = nullptr) {
    const Vector3 p = m.TransformPoint(local);
    const Vector3 n = WorldNormal(m, localNormal);
    const LightBake::Result lit = atlas ? LightBake::Result{Color{0, 0, 0, 0}, 0} : baked ? *baked : bake_->At(p, n);
    Vertex out{};
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.normal[0] = n.x;
    out.normal[1] = n.y;
    out.normal[2] = n.z;
    out.albedo[0] = piece.color.r;
    out.albedo[1] = piece.color.g;
    out.albedo[2] = piece.color.b;
    out.albedo[3] = 1;
    out.light[0] = lit.light.r;
    out.light[1] = lit.light.g;
    out.light[2] = lit.light.b;
    out.light[3] = lit.sun;
    out.surface[0] = u;
    out.surface[1] = v;
    out.surface[2] = static_cast<float>(piece.surface);
    out.surface[3] = piece.surfaceScale;
    out.atlas[0] = atlas ? atlas[0] : NoLightTexel;
    out.atlas[1] = atlas ? atlas[1] : NoLightTexel;
    vertices_.push_back(out);
    pieceOf_.push_back(static_cast<uint32_t>(pieceIndex));
    return static_cast<uint32_t>(vertices_.size() - 1);
  };
  // Front faces wind counter-clockwise seen from outside (left-handed), so
  // (b - a) × (c - a) points into the shape.
  auto triangle = [&](uint32_t a, uint32_t b, uint32_t c, bool lightTexture = false) {
    auto P = [&](uint32_t k) { return Vector3(vertices_[k].position[0], vertices_[k].position[1], vertices_[k].position[2]); };
    const Vector3 n(vertices_[a].normal[0], vertices_[a].normal[1], vertices_[a].normal[2]);
    if (Vector3::Dot(Vector3::Cross(P(b) - P(a), P(c) - P(a)), n) > 0) std::swap(b, c);
    if (lightTexture) {
      textured.insert(textured.end(), {a, b, c});
      return;
    }
    indices.insert(indices.end(), {a, b, c});
    if (piece.castsShadows) casterIndices_.insert(casterIndices_.end(), {a, b, c});
  };

  if (piece.mesh != MeshKind::Cube) {
    const PrimitiveMesh mesh = PrimitiveMesh::Build(piece.mesh);
    const uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (const MeshVertex& v : mesh.vertices)
      vertex({v.position[0], v.position[1], v.position[2]}, {v.normal[0], v.normal[1], v.normal[2]}, v.position[0],
             v.position[2]);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      triangle(first + mesh.indices[i], first + mesh.indices[i + 1], first + mesh.indices[i + 2]);
      triangle(first + mesh.indices[i], first + mesh.indices[i + 1], first + mesh.indices[i + 2], true);
    }
    return;
  }

  const Vector3 size{m.Column(0).Magnitude(), m.Column(1).Magnitude(), m.Column(2).Magnitude()};
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // The face's two other axes, in the order the patterns read them.
      const int ua = axis == 0 ? 2 : 0, va = axis == 1 ? 2 : 1;
      Vector3 normal;
      normal[axis] = side;
      // Where the pieces standing on this face start and end along it.
      const Vector3 centre = m.TransformPoint(normal * 0.5f), faceNormal = WorldNormal(m, normal);
      Vector3 corner;
      corner[axis] = 0.5f * side;
      corner[ua] = corner[va] = -0.5f;
      const Vector3 origin = m.TransformPoint(corner);
      const Vector3 uDir = m.Column(ua) / std::max(size[ua], 1e-6f), vDir = m.Column(va) / std::max(size[va], 1e-6f);
      std::vector<float> uContacts, vContacts;
      // Only what stands on a floor: a wall's windows and fittings leave it coarse.
      const bool coarse = piece.detail < 1;
      for (size_t k = 0; !coarse && faceNormal.y > 0.7f && k < boxes.size(); ++k) {
        if (k == pieceIndex) continue;
        const LightBake::Box& b = boxes[k];
        const float d = Vector3::Dot(b.centre - centre, faceNormal), rn = Reach(b, faceNormal);
        if (d + rn <= ContactMetres || d - rn > ContactMetres) continue;
        const float u = Vector3::Dot(b.centre - origin, uDir), ru = Reach(b, uDir);
        const float v = Vector3::Dot(b.centre - origin, vDir), rv = Reach(b, vDir);
        if (u + ru < 0 || u - ru > size[ua] || v + rv < 0 || v - rv > size[va]) continue;
        uContacts.insert(uContacts.end(), {u - ru, u + ru});
        vContacts.insert(vContacts.end(), {v - rv, v + rv});
      }
      // Where a ground runs inside another solid piece (under the plot's
      // floor) it can never be seen: those cells are left out, their edges
      // made lines that stay. Only faces looking up: on a wall, lines at
      // the edges of what is set into it would carry that piece's shade
      // far across the wall's large cells.
      std::vector<Rect> hidden;
      std::vector<float> uEdges, vEdges;
      auto isHidden = [&](float u0, float u1, float v0, float v1) {
        return std::any_of(hidden.begin(), hidden.end(), [&](const Rect& r) {
          return u0 >= r.u0 - 1e-4f && u1 <= r.u1 + 1e-4f && v0 >= r.v0 - 1e-4f && v1 <= r.v1 + 1e-4f;
        });
      };
      for (size_t k = 0; faceNormal.y > 0.7f && k < boxes.size(); ++k) {
        if (k == pieceIndex || pieces_[k].mesh != MeshKind::Cube) continue;
        const LightBake::Box& b = boxes[k];
        if (!Aligned(b, faceNormal) || !Aligned(b, uDir)) continue;
        const float d = Vector3::Dot(b.centre - centre, faceNormal);
        if (std::fabs(d) >= Reach(b, faceNormal) - InsideMetres) continue;
        const float u = Vector3::Dot(b.centre - origin, uDir), ru = Reach(b, uDir);
        const float v = Vector3::Dot(b.centre - origin, vDir), rv = Reach(b, vDir);
        const Rect r{std::max(u - ru, 0.0f), std::min(u + ru, size[ua]), std::max(v - rv, 0.0f), std::min(v + rv, size[va])};
        if (r.u0 >= r.u1 || r.v0 >= r.v1) continue;
        hidden.push_back(r);
        uEdges.insert(uEdges.end(), {r.u0, r.u1});
        vEdges.insert(vEdges.end(), {r.v0, r.v1});
      }
      const float cell = CellMetres / std::max(piece.detail, 0.01f);
      const std::vector<float> us = GridLines(size[ua], cell, coarse, uContacts, uEdges);
      const std::vector<float> vs = GridLines(size[va], cell, coarse, vContacts, vEdges);
      auto edgeLines = [](const std::vector<float>& lines, const std::vector<float>& edges, float length) {
        std::vector<bool> kept(lines.size(), false);
        for (float e : edges)
          for (size_t i = 0; i < lines.size(); ++i)
            if (std::fabs(lines[i] * length - e) < 1e-4f) kept[i] = true;
        return kept;
      };
      const std::vector<bool> uKept = edgeLines(us, uEdges, size[ua]), vKept = edgeLines(vs, vEdges, size[va]);
      auto local = [&](size_t i, size_t j) {
        Vector3 l;
        l[axis] = 0.5f * side;
        l[ua] = us[i] - 0.5f;
        l[va] = vs[j] - 0.5f;
        return l;
      };
      // The light on every point of the grid, then only the lines it needs.
      std::vector<LightBake::Result> baked;
      baked.reserve(us.size() * vs.size());
      for (size_t j = 0; j < vs.size(); ++j)
        for (size_t i = 0; i < us.size(); ++i) baked.push_back(bake_->At(m.TransformPoint(local(i, j)), faceNormal));
      const FaceLight light{us, vs, baked, std::max(Vector3::Dot(faceNormal, -sunTravel), 0.0f)};
      std::vector<size_t> ku = light.Needed(false, lightTolerance_ * 0.5f, uKept),
                          kv = light.Needed(true, lightTolerance_ * 0.5f, vKept);
      if (!light.Shows(ku, kv, lightTolerance_)) {
        ku.resize(us.size());
        kv.resize(vs.size());
        for (size_t i = 0; i < ku.size(); ++i) ku[i] = i;
        for (size_t j = 0; j < kv.size(); ++j) kv[j] = j;
      }
      const uint32_t first = static_cast<uint32_t>(vertices_.size());
      for (size_t j : kv)
        for (size_t i : ku) {
          const Vector3 l = local(i, j);
          vertex(l, normal, l[ua] * size[ua], l[va] * size[va], &baked[j * us.size() + i]);
        }
      const uint32_t row = static_cast<uint32_t>(ku.size());
      for (uint32_t j = 0; j + 1 < kv.size(); ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
          if (isHidden(us[ku[i]] * size[ua], us[ku[i + 1]] * size[ua], vs[kv[j]] * size[va], vs[kv[j + 1]] * size[va]))
            continue;
          const uint32_t a = first + j * row + i;
          triangle(a, a + 1, a + row + 1);
          triangle(a, a + row + 1, a + row);
        }

      // A side thinner than the grid's closest lines has none of its cells
      // on the grid either.
      if (us.size() < 2 || vs.size() < 2) continue;
      // The light texture: the grid's light on even nodes (bilinear within
      // its cells), as close as the grid's finest cells, one texel of the
      // edge's own light around it so that no neighbour bleeds in.
      auto nodes = [](float length, const std::vector<float>& lines) {
        float finest = 1;
        for (size_t i = 1; i < lines.size(); ++i) finest = std::min(finest, lines[i] - lines[i - 1]);
        const float step = std::max(finest * length, MinTexelMetres);
        return std::clamp(static_cast<int>(std::ceil(length / step)) + 1, 2, MaxFaceTexels);
      };
      const int nu = nodes(size[ua], us), nv = nodes(size[va], vs);
      const auto [ax, ay] = Place(nu + 2, nv + 2);
      auto cellOf = [](const std::vector<float>& lines, float t, size_t& i, float& f) {
        const auto above = std::upper_bound(lines.begin(), lines.end(), t);
        i = static_cast<size_t>(std::clamp<std::ptrdiff_t>(above - lines.begin() - 1, 0,
                                                           static_cast<std::ptrdiff_t>(lines.size()) - 2));
        f = std::clamp((t - lines[i]) / std::max(lines[i + 1] - lines[i], 1e-9f), 0.0f, 1.0f);
      };
      for (int tj = -1; tj <= nv; ++tj)
        for (int ti = -1; ti <= nu; ++ti) {
          size_t i = 0, j = 0;
          float fu = 0, fv = 0;
          cellOf(us, static_cast<float>(std::clamp(ti, 0, nu - 1)) / static_cast<float>(nu - 1), i, fu);
          cellOf(vs, static_cast<float>(std::clamp(tj, 0, nv - 1)) / static_cast<float>(nv - 1), j, fv);
          const LightBake::Result at = Lerp(Lerp(light.At(i, j), light.At(i + 1, j), fu),
                                            Lerp(light.At(i, j + 1), light.At(i + 1, j + 1), fu), fv);
          float* texel = &atlas_[(static_cast<size_t>(ay + 1 + tj) * AtlasWidth + static_cast<size_t>(ax + 1 + ti)) * 4];
          texel[0] = at.light.r;
          texel[1] = at.light.g;
          texel[2] = at.light.b;
          texel[3] = at.sun;
        }
      // Its outline, cut only at the edges of what is left out.
      std::vector<float> ou{0, 1}, ov{0, 1};
      for (float e : uEdges) ou.push_back(e / std::max(size[ua], 1e-6f));
      for (float e : vEdges) ov.push_back(e / std::max(size[va], 1e-6f));
      for (auto* lines : {&ou, &ov}) {
        std::sort(lines->begin(), lines->end());
        lines->erase(std::unique(lines->begin(), lines->end(), [](float x, float y) { return y - x < 1e-6f; }),
                     lines->end());
      }
      const uint32_t outlineFirst = static_cast<uint32_t>(vertices_.size());
      for (float v : ov)
        for (float u : ou) {
          Vector3 l;
          l[axis] = 0.5f * side;
          l[ua] = u - 0.5f;
          l[va] = v - 0.5f;
          const float texels[2] = {static_cast<float>(ax) + NoLightTexel + u * static_cast<float>(nu - 1),
                                   static_cast<float>(ay) + NoLightTexel + v * static_cast<float>(nv - 1)};
          vertex(l, normal, l[ua] * size[ua], l[va] * size[va], nullptr, texels);
        }
      const uint32_t outlineRow = static_cast<uint32_t>(ou.size());
      for (uint32_t j = 0; j + 1 < ov.size(); ++j)
        for (uint32_t i = 0; i + 1 < outlineRow; ++i) {
          if (isHidden(ou[i] * size[ua], ou[i + 1] * size[ua], ov[j] * size[va], ov[j + 1] * size[va])) continue;
          const uint32_t a = outlineFirst + j * outlineRow + i;
          triangle(a, a + 1, a + outlineRow + 1, true);
          triangle(a, a + outlineRow + 1, a + outlineRow, true);
        }
    }
}

void StaticScenery::Upload() {
  // Each triangle goes to the chunk its middle is in, a chunk's bounds
  // grow to all of its triangles; chunks are numbered row by row so that
  // neighbours in view tend to be neighbours in the buffer. Each path's
  // order: the patterns low quality draws plain first, then tiles and
  // wood (so at low the plain ones share draws), then each pattern the
  // path draws, by chunk; within a chunk as baked.
  struct Triangle {
    uint32_t a, b, c;
    int surface, chunk;
  };
  std::vector<uint32_t> all;
  for (int path = 0; path < Paths; ++path) {
    const auto& lists = path == Textured ? texturedBySurface_ : bySurface_;
    const RenderQuality quality = path == Grid ? RenderQuality::High : RenderQuality::Low;
    std::vector<Triangle> triangles;
    std::map<std::pair<int, int>, int> chunkAt;
    std::vector<std::pair<int, int>> places;  // (row, column) of each triangle
    for (size_t surface = 0; surface < lists.size(); ++surface) {
      const auto& list = lists[surface];
      for (size_t i = 0; i + 2 < list.size(); i += 3) {
        Vector3 middle;
        for (size_t k = 0; k < 3; ++k) {
          const float* p = vertices_[list[i + k]].position;
          middle += Vector3{p[0], p[1], p[2]} / 3.0f;
        }
        places.emplace_back(static_cast<int>(std::floor(middle.z / ChunkMetres)),
                            static_cast<int>(std::floor(middle.x / ChunkMetres)));
        chunkAt.emplace(places.back(), 0);
        triangles.push_back({list[i], list[i + 1], list[i + 2], static_cast<int>(surface), 0});
      }
    }
    int next = 0;
    for (auto& entry : chunkAt) entry.second = next++;
    auto& chunks = chunks_[static_cast<size_t>(path)];
    chunks.assign(static_cast<size_t>(next), {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}});
    for (size_t i = 0; i < triangles.size(); ++i) {
      Triangle& t = triangles[i];
      t.chunk = chunkAt[places[i]];
      Bounds& b = chunks[static_cast<size_t>(t.chunk)];
      for (uint32_t v : {t.a, t.b, t.c})
        for (int k = 0; k < 3; ++k) {
          b.min[k] = std::min(b.min[k], vertices_[v].position[k]);
          b.max[k] = std::max(b.max[k], vertices_[v].position[k]);
        }
    }
    auto key = [quality](const Triangle& t) {
      return std::tuple(SceneShaders::PatternFor(RenderQuality::Low, t.surface),
                        SceneShaders::PatternFor(quality, t.surface), t.chunk, t.surface);
    };
    std::stable_sort(triangles.begin(), triangles.end(),
                     [&](const Triangle& x, const Triangle& y) { return key(x) < key(y); });
    auto& ranges = ranges_[static_cast<size_t>(path)];
    ranges.clear();
    for (const Triangle& t : triangles) {
      const int pattern = SceneShaders::PatternFor(quality, t.surface);
      if (ranges.empty() || ranges.back().pattern != pattern || ranges.back().chunk != t.chunk)
        ranges.push_back({pattern, t.chunk, static_cast<GLsizei>(all.size()), 0});
      all.insert(all.end(), {t.a, t.b, t.c});
      ranges.back().count += 3;
    }
    triangles_[static_cast<size_t>(path)] = static_cast<int>(triangles.size());
  }
  casterCount_ = static_cast<GLsizei>(casterIndices_.size());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)), all.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, casterIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(casterIndices_.size() * sizeof(uint32_t)),
               casterIndices_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // Uploaded once a bake and never drawn into. Half floats: nothing bounds
  // the lamps' light by 1, and it falls off by less than 8 bits' steps
  // across a texel.
  glActiveTexture(GL_TEXTURE0 + SceneShaders::LightTextureUnit);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, atlasWidth_, std::max(atlasHeight_, 1), 0, GL_RGBA, GL_FLOAT,
               atlas_.empty() ? nullptr : atlas_.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

int StaticScenery::Draw(RenderQuality quality, bool vertexLight, const Planes* view,
                        const std::function<void(int pattern)>& use, int& triangles) const {
  const Path path = PathOf(quality, vertexLight);
  const auto& chunks = chunks_[static_cast<size_t>(path)];
  // A box meets the view unless it lies wholly outside one of its planes.
  auto inView = [&](const Bounds& b) {
    if (!view) return true;
    for (const auto& p : *view) {
      const float x = p[0] >= 0 ? b.max.x : b.min.x, y = p[1] >= 0 ? b.max.y : b.min.y,
                  z = p[2] >= 0 ? b.max.z : b.min.z;
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
  };
  int draws = 0, ready = -1;
  GLsizei first = 0, count = 0;
  int pattern = -1;
  auto flush = [&] {
    if (count == 0) return;
    if (ready != pattern) {
      use(pattern);
      glBindVertexArray(vao_);
      ready = pattern;
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    triangles += count / 3;
    ++draws;
    count = 0;
  };
  glActiveTexture(GL_TEXTURE0 + SceneShaders::LightTextureUnit);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  for (const Range& r : ranges_[static_cast<size_t>(path)]) {
    if (!inView(chunks[static_cast<size_t>(r.chunk)])) continue;
    if (r.pattern != pattern || first + count != r.first) {
      flush();
      pattern = r.pattern;
      first = r.first;
    }
    count += r.count;
  }
  flush();
  return draws;
}

void StaticScenery::DrawCasters() const {
  if (casterCount_ == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, casterIbo_);
  glDrawElements(GL_TRIANGLES, casterCount_, GL_UNSIGNED_INT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);  // the array's own, as it was
}

float StaticScenery::SunAt(const Vector3& position) {
  if (!bake_) return 1;
  const auto cell = [](float v) { return static_cast<int64_t>(std::floor(v / SunCellMetres)) & 0x1fffff; };
  const int64_t key = (cell(position.x) << 42) | (cell(position.y) << 21) | cell(position.z);
  auto it = sunCells_.find(key);
  if (it != sunCells_.end()) return it->second;
  const float sun = bake_->SunAt(position);
  sunCells_.emplace(key, sun);
  return sun;
}

bool StaticScenery::FloorBelow(const Vector3& position, float reach, float& height) const {
  if (!bake_) return false;
  const float d = bake_->Nearest(position, {0, -1, 0}, reach);
  if (d >= reach) return false;
  height = position.y - d;
  return true;
}

}  // namespace engine::gl
