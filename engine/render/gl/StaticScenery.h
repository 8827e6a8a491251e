#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/LightBake.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Mat4.h"

namespace engine::gl {

// The scenery that never moves (objects marked static), drawn as one mesh
// in world space: its faces cut into cells, finer at their edges and where
// other pieces stand on them, each corner carrying the light baked for it (ambient occlusion, the soft light
// of the lamps with the scenery's shadows, the sun's reach); cells inside another solid piece are left out. Rebuilt only
// when a static piece comes, goes or the lights change; a change of colour
// (the shop's tint) only refills the colours. Its triangles are kept in
// chunks by place, so a frame draws only the chunks its view meets: a
// software renderer does the vertex work of every triangle it is given.
// Low quality draws each box face as its outline alone (cut only around
// what is left out) and reads its light from a texture that holds the
// bake on an even grid of the face, one texel a node: llvmpipe shades a
// block of pixels once for every triangle that touches it.
class StaticScenery {
 public:
  // Planes of a view volume (a, b, c, d; inside where ax + by + cz + d >= 0).
  using Planes = std::array<std::array<float, 4>, 6>;

  struct Piece {
    const void* owner;  // the renderer, to tell pieces apart
    MeshKind mesh;
    Mat4 world;
    Color color;
    Material::Surface surface;
    float surfaceScale;
    bool castsShadows;
    float detail;  // the renderer's scale in the lightmap
  };
  struct Lights {
    Color ambient;
    Vector3 sunTravel;
    std::vector<LightBake::Lamp> lamps;
  };

  // A grid line of a face is left out where the light interpolated across
  // it stays this close to the light baked on it (about one step of an
  // 8-bit colour): where light changes evenly, fewer cells draw the same.
  static constexpr float DefaultLightTolerance = 0.004f;

  StaticScenery();
  ~StaticScenery();
  StaticScenery(const StaticScenery&) = delete;
  StaticScenery& operator=(const StaticScenery&) = delete;

  void Begin() { pieces_.clear(); }
  void Add(const Piece& piece) { pieces_.push_back(piece); }
  // Bakes and uploads what changed since the last frame.
  void Update(const Lights& lights);

  bool Empty() const { return triangles_[Grid] == 0; }
  // The chunks that meet `view` (all of them without one), a draw per run
  // of neighbouring chunks of a surface pattern the quality draws (`use`
  // readies the program of a pattern); returns the draws made and adds
  // the triangles drawn to `triangles`.
  // `vertexLight` draws low with the light of the grid's corners instead
  // of the light texture.
  int Draw(RenderQuality quality, bool vertexLight, const Planes* view, const std::function<void(int pattern)>& use,
           int& triangles) const;
  // The shadow casters, in one draw.
  void DrawCasters() const;
  // What a quality draws of it, all chunks.
  int Triangles(RenderQuality quality, bool vertexLight) const;
  // 0 keeps every line; a change bakes again.
  void SetLightTolerance(float tolerance) { lightTolerance_ = tolerance; }
  int Bakes() const { return bakes_; }

  // Whether sunlight reaches a point past the scenery (1) or not (0).
  float SunAt(const Vector3& position);
  // The height of the scenery below a point within `reach`, if any.
  bool FloorBelow(const Vector3& position, float reach, float& height) const;

 private:
  struct Vertex {
    float position[3];
    float normal[3];
    float albedo[4];
    float light[4];    // rgb, sunlight
    float surface[4];  // metres along the face (u, v), pattern, scale
    float atlas[2];    // texels into the light texture
  };
  // How a frame's triangles are drawn: faces lit from the light texture
  // (low), the grid (high), the grid at low.
  enum Path { Textured, Grid, GridLow, Paths };
  static Path PathOf(RenderQuality quality, bool vertexLight) {
    return quality == RenderQuality::High ? Grid : vertexLight ? GridLow : Textured;
  }
  void Rebuild(const Lights& lights);
  void Tessellate(const Piece& piece, size_t pieceIndex, const std::vector<LightBake::Box>& boxes,
                  const Vector3& sunTravel);
  void Upload();

  std::vector<Piece> pieces_;
  std::vector<Piece> built_;  // as last baked
  uint64_t builtShape_ = 0;
  std::vector<Vertex> vertices_;
  // Triangles by Material::Surface: of the grid, and of the faces lit from the light texture.
  std::array<std::vector<uint32_t>, 9> bySurface_, texturedBySurface_;
  // The light texture: rgb and sunlight on every node, rows of faces side by side.
  std::vector<float> atlas_;
  int atlasWidth_ = 0, atlasHeight_ = 0, shelfY_ = 0, shelfHeight_ = 0, shelfX_ = 0;
  GLuint atlasTexture_ = 0;
  // Places a block of texels, returns its corner.
  std::pair<int, int> Place(int width, int height);
  std::vector<uint32_t> casterIndices_;
  // The triangles of one pattern in one chunk, in the index buffer; the
  // buffer holds every triangle twice, in the order each quality draws.
  struct Range {
    int pattern, chunk;
    GLsizei first, count;
  };
  struct Bounds {
    Vector3 min, max;
  };
  std::array<std::vector<Range>, Paths> ranges_;
  std::array<std::vector<Bounds>, Paths> chunks_;
  std::array<int, Paths> triangles_{};
  std::vector<uint32_t> pieceOf_;  // the piece of each vertex, to refill colours
  std::unique_ptr<LightBake> bake_;
  std::unordered_map<int64_t, float> sunCells_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, casterIbo_ = 0;
  GLsizei casterCount_ = 0;
  int bakes_ = 0;
  float lightTolerance_ = DefaultLightTolerance;
};

}  // namespace engine::gl
