#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Base of the widgets that draw something (text, image).
class Graphic : public Component {
 public:
  Color color = Color::White();
  // Takes part in hit-testing: an invisible image can still catch presses.
  bool raycastTarget = true;
};

}  // namespace engine
