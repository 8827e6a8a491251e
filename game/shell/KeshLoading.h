#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

// The loading screen: moves on to the scene at TargetIndex three seconds
// after it starts.
class KeshLoading : public engine::Component {
  ENGINE_COMPONENT(KeshLoading)
 public:
  static constexpr float WaitSeconds = 3;
  // The build index it loads; set by the scene to where the shop sits in
  // the build order.
  int32_t TargetIndex = 1;

 protected:
  void Start() override;

 private:
  engine::Task LoadAfterWait();
};
