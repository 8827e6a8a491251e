#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Anchors of the shop scene. The two box lists are indexed by an order
// line's position (0 to 4), so each needs at least five anchors.
class KeshTransform : public engine::Component {
  ENGINE_COMPONENT(KeshTransform)
 public:
  engine::Ref<engine::Transform> TargetOutCash;
  std::vector<engine::Ref<engine::Transform>> ListBigBox;
  std::vector<engine::Ref<engine::Transform>> ListSmallBox;
  std::vector<engine::Ref<engine::Transform>> ListInsideRoom;
};
