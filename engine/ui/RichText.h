#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// Label text with colour markup: "<color=#RRGGBB>" or "<color=#RRGGBBAA>"
// up to "</color>", and "<b>"/"</b>" (no bold face is drawn, the tags just
// go). Anything else, a malformed tag included, stays as written.
struct RichText {
  struct Run {
    size_t begin, end;           // bytes of `plain`
    std::optional<Color> color;  // none: the label's own colour
  };
  std::string plain;
  std::vector<Run> runs;  // cover `plain` in order

  static RichText Parse(std::string_view text);
};

}  // namespace engine
