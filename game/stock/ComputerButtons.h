#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/stock/ShopItem.h"

class ComputerController;

// One catalog page button of the shop computer. The page holder (the
// button's parent) carries the page's built mark in its name.
class ComputerButtons : public engine::Component {
  ENGINE_COMPONENT(ComputerButtons)
 public:
  engine::Ref<ComputerController> ControllerCOMP;
  // The page's scrolling list view; one page's view shows at a time.
  engine::Ref<engine::GameObject> ScroolView;
  // The list content: child 0 is the hidden entry template.
  engine::Ref<engine::GameObject> ContentContainer;
  // The page's catalog entries in display order.
  std::vector<ShopItem> Items;

  // Binds the page button (on this object) to show this page.
  void TakeController();
};
