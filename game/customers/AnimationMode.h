#pragma once

#include <cstdint>

namespace Morvane::Enum {

// How KeshBackend::StartAnimation applies its value to an animator.
enum class AnimationMode : int32_t {
  setfloat = 0,
  setint = 1,
  setbool = 2,
  normal = 3,  // playback speed, then the state from its start
};

}  // namespace Morvane::Enum
