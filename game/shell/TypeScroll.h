#pragma once

#include <cstdint>

namespace Morvane::Enum {

// How a carousel is moved: by its arrow buttons or by swiping over it.
enum class TypeScroll : int32_t {
  buttons = 0,
  gesture = 1,
};

}  // namespace Morvane::Enum
