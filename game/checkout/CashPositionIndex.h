#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// A checkout's queue, kept on its queue anchor. A customer's index sets its
// spot in the line.
class CashPositionIndex : public engine::Component {
  ENGINE_COMPONENT(CashPositionIndex)
 public:
  // Customer objects in order of joining.
  std::vector<engine::Ref<engine::GameObject>> ListNPC;

 protected:
  // Drops customers destroyed since the last late step.
  void LateUpdate() override;
};
