#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine::gl {

struct MeshVertex {
  float position[3];
  float normal[3];
};

// The triangles of one primitive shape, in its object's own space, sized as
// MeshKind describes. Front faces wind counter-clockwise on screen.
struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Radius of a sphere about the origin that holds the whole shape.
  float boundingRadius = 0;

  // Coarse shapes have fewer segments, for things small on screen; far
  // ones fewer rings as well, for things a few pixels across.
  enum class Detail { Fine, Coarse, Far };
  static constexpr int DetailCount = 3;
  static PrimitiveMesh Build(MeshKind kind, Detail detail = Detail::Fine);
};

}  // namespace engine::gl
