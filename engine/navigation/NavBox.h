#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// An oriented box in world space: the shape the navigation mesh is built from.
struct NavBox {
  Vector3 center;
  Vector3 halfExtents;
  Quaternion rotation;
};

}  // namespace engine
