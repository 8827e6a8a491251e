#pragma once

#include "engine/core/Component.h"

// Hides its object whenever it is shown while the game runs without a host
// application (the desktop build has no advert network): an advert offer or
// a store link there would ask for something nobody answers, a button that
// does nothing. With a host installed it stays as authored.
class NeedsHost : public engine::Component {
  ENGINE_COMPONENT(NeedsHost)
 public:
  static bool HostPresent();

 protected:
  void OnEnable() override;
};
