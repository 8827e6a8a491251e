#pragma once

#include <cstdint>

namespace Morvane::Enum {

// Which stored setting a settings or colour slider edits.
enum class Mode : int32_t {
  Resolution = 0,
  CashierLook = 1,
  LookSensX = 2,
  LookSensY = 3,
  ColorR = 4,
  ColorG = 5,
  ColorB = 6,
};

}  // namespace Morvane::Enum
