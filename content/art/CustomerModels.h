#pragma once

#include <vector>

#include "content/builder/Node.h"

namespace content {

// Customer models: a walking agent with a capsule body, an animator (the
// float "Speed", a carrying layer, the picking, card-holding and waiting
// states) and the four props the shopping and the checkout use: "Shopping
// Basket" (its children are the basket slots), "Paper bag", "Bankcard" and
// "CashHandy". The spawner copies one and gives it its customer component.
class CustomerModels {
 public:
  CustomerModels() = delete;

  // A customer takes at most six goods.
  static constexpr int32_t BasketSlots = 6;
  // Of the body and the walking agent alike.
  static constexpr float Radius = 0.3f;

  static std::vector<Node> Build(const Node& templates);
};

}  // namespace content
