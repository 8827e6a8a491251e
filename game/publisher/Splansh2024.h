#pragma once

#include "engine/core/Component.h"

// The publisher's splash: on the first start in the process it shows its
// "policy" child after three seconds; any later start hides the splash at once.
class Splansh2024 : public engine::Component {
  ENGINE_COMPONENT(Splansh2024)
 public:
  static constexpr float PolicyDelay = 3;
  // The splash has run before in this process.
  static bool isNoFirst;

  void policyShow();

 protected:
  void Start() override;
};
