#pragma once

#include "engine/core/Component.h"
#include "game/stock/ManagerSpawning.h"

// The line a built catalog entry is preparing: the quantity buttons update
// it in place, and the basket button adds a copy of it.
class PendingLine : public engine::Component {
  ENGINE_COMPONENT(PendingLine)
 public:
  ManagerSpawning Line;
};
