#pragma once

#include <cstdint>

namespace engine {

// Moves on whenever the objects of any scene, their components, their places
// in the hierarchy or their active state may have changed, and when the
// current engine changes. A scene search can reuse its last answer while the
// version stays the same: the many customers who look for shelf units every
// physics step then do not each walk the whole scene.
uint64_t SceneVersion();
void SceneChanged();

}  // namespace engine
