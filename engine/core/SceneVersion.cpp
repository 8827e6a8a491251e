#include "engine/core/SceneVersion.h"

namespace engine {

namespace {
// Scenes live on the main thread only.
uint64_t version = 1;
}  // namespace

uint64_t SceneVersion() { return version; }
void SceneChanged() { ++version; }

}  // namespace engine
