#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace Morvane::Helper {

// A shop door. Its object name doubles as its state: "dooropen" is open,
// any other name closed. Each use swings it by TargetRotation over 0.7
// seconds and tells the shop whether it is now open for customers.
class Door : public engine::Component {
  ENGINE_COMPONENT(Door)
 public:
  static constexpr float SwingSeconds = 0.7f;

  // Set and cleared by the player's interaction: the interact button
  // already carries this door's toggle.
  bool IsInisilized = false;
  // Swing angle about the door's own vertical axis, degrees.
  float TargetRotation = 0;

  // Opens a closed door, shuts an open one.
  void CheckDoor();
  // The swing: open (true) turns by +TargetRotation, shut by -TargetRotation,
  // from wherever the door stands now.
  engine::Task LoadingDoor(bool Status);

 protected:
  void Wake() override;
};

}  // namespace Morvane::Helper
