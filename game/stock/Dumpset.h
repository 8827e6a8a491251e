#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

// The dumpster: its lids open while the player stands in the trash zone.
class Dumpset : public engine::Component {
  ENGINE_COMPONENT(Dumpset)
 public:
  // The lids; each has an Animator with the states "OpenLid" and "CloseLid01".
  std::vector<engine::Ref<engine::GameObject>> BodyCap;
  // An opening was requested this frame and has not started yet.
  bool IsBussy = false;

  void OpenBox(bool open);

 private:
  engine::Task MoveLids(bool open);
};
