#pragma once

#include <cstdint>

// The three persisted volume switches.
enum class VolumeMode : int32_t {
  music = 0,
  sound = 1,
  effect = 2,
};
