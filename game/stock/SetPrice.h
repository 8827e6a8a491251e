#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TriggerShelf;

// A price-tag marker: aiming at it opens the price setting of its level.
class SetPrice : public engine::Component {
  ENGINE_COMPONENT(SetPrice)
 public:
  engine::Ref<TriggerShelf> Shelf;
};
