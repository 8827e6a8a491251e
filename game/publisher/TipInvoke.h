#pragma once

#include "engine/core/Component.h"

// Shows its first child 45 seconds after it starts.
class TipInvoke : public engine::Component {
  ENGINE_COMPONENT(TipInvoke)
 public:
  static constexpr float Delay = 45;

  void ShowTip();

 protected:
  void Start() override;
};
