#pragma once

#include <string>

#include "engine/core/Component.h"

// The one shared status text: whether eraser mode was on ("true"/"false"),
// so leaving the counter can turn it back on.
class StringsManager : public engine::Component {
  ENGINE_COMPONENT(StringsManager)
 public:
  std::string ModeActiveErased = "false";
};
