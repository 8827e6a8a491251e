#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// The look area of a touch screen: a finger that lands on this element's
// rectangle and drags turns the view by `axisX` and `axisY`, `scale` axis
// units per interface unit dragged (y up: a drag up the screen is
// positive). The look axes are per-frame turn amounts, so a finger held
// still turns nothing.
class TouchLookArea final : public Component {
  ENGINE_COMPONENT(TouchLookArea)
 public:
  std::string axisX = "RotationX";
  std::string axisY = "RotationY";
  float scale = 0.02f;
};

}  // namespace engine
