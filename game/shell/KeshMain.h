#pragma once

#include "engine/core/Component.h"

// A menu's start button target: loads the next scene of the build order.
class KeshMain : public engine::Component {
  ENGINE_COMPONENT(KeshMain)
 public:
  void StartGame();
};
