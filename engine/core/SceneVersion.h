#pragma once

#include <cstdint>

namespace engine {

// Moves on whenever the objects of any scene, their components, their places
// in the hierarchy or their active state may have changed, and when the
// current engine changes. Whatever keeps something it found in the hierarchy
// (a collider's body up its parents) can reuse it while the version stays the
// same.
uint64_t SceneVersion();
void SceneChanged();

}  // namespace engine
