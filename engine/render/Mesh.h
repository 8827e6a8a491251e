#pragma once

#include <cstdint>

namespace engine {

// The primitive shapes everything in the shop is built from. Each is centred
// on its object: cube and sphere 1 across, cylinder and capsule 2 tall and 1
// across, quad 1 × 1 in the XY plane facing -Z, plane 10 × 10 in XZ facing up.
enum class MeshKind : uint8_t { Cube, Cylinder, Sphere, Capsule, Quad, Plane };

}  // namespace engine
