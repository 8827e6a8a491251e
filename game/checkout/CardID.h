#pragma once

#include "engine/core/Component.h"

// Marks a customer's bank card and cash, so the player's aim recognises
// what the customer holds out at the counter.
class CardID : public engine::Component {
  ENGINE_COMPONENT(CardID)
};
