#pragma once

#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// A collider's shape in world space, with the object's scale applied: a box,
// a sphere or a capsule placed at `center` and turned by `rotation`.
struct ColliderGeometry {
  enum class Kind : uint8_t { Box, Sphere, Capsule };

  Kind kind = Kind::Box;
  Vector3 center;
  Quaternion rotation;
  Vector3 halfExtents;   // box
  float radius = 0;      // sphere and capsule
  float halfHeight = 0;  // capsule: half the distance between the centres of its caps
  int axis = 1;          // capsule: 0 = X, 1 = Y, 2 = Z of `rotation`
};

}  // namespace engine
