#pragma once

#include <cstdint>

// How KeshBackend::LoadSceneMode picks the scene to load.
enum class SceneLoadMode : int32_t {
  next = 0,
  back = 1,
  target = 2,
  refesh = 3,
};
