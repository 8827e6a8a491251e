#pragma once

#include <string>
#include <vector>

#include "content/builder/Node.h"
#include "engine/ui/Sprite.h"
#include "game/stock/ShopItem.h"

namespace engine {
class Button;
}
class ComputerController;
class KeshCustomize;

namespace content {

// One catalog page ready to show: its caption and its entries.
struct ScreenPage {
  std::string name;
  std::vector<ShopItem> items;
};

// A customization offer card: its buy and apply buttons.
struct OfferCard {
  Node root;  // its scene name is the offer's purchase key
  Node btnShop;
  Node btnDone;
  int32_t price = 0;
  int32_t level = 1;
  bool isColorize = false;
  bool expandOne = false;
  bool expandTwo = false;
  KeshCustomize* offer = nullptr;
};

struct ComputerParts {
  ComputerController* controller = nullptr;
  engine::Button* turnOff = nullptr;
  engine::Button* shop = nullptr;           // opens the catalog
  engine::Button* customization = nullptr;  // opens the customize page
  engine::Button* closeShop = nullptr;
  engine::Button* openBasket = nullptr;
  engine::Button* closeBasket = nullptr;
  engine::Button* clearBasket = nullptr;
  engine::Button* order = nullptr;
  engine::Button* closeCustomize = nullptr;
  engine::Button* watchAdvert = nullptr;
  std::vector<OfferCard> offers;
};

// The shop computer's screen, built into the computer panel (which carries
// the ComputerController): the menu, the catalog with one page button and
// one scrolling list per page, the basket, the customize page with its
// offers (KeshCustomize), and the advert reward panel, all bound to the
// computer's operations. `playerContainer` is hidden while the colour
// offer's panel is open.
//
// A page's list holds a hidden entry template first; the computer copies it
// per entry. An entry's children are found by name: "ItemName",
// "ItemDescription", "Price", "ItemImage" and "Adding" ("-", "+", the
// basket button at index 2, the quantity field).
class ComputerScreen {
 public:
  ComputerScreen() = delete;

  static ComputerParts Build(const Node& panelComputer, const std::vector<ScreenPage>& pages,
                             const Node& playerContainer);
};

}  // namespace content
