#pragma once

#include <string_view>
#include <vector>

#include "game/stock/ShopItem.h"

class ComputerController;

// Lookups over the catalog of the shop computer: every page of COMP in
// order, and within a page its Items in order. The "All" forms return every
// match (restoring creates one object per match); the "First" forms stop at
// the first, so of two entries sharing an icon the earlier page wins.
// Results point into the pages' Items and stay valid while the catalog is
// not edited. A missing computer, page or template matches nothing.
class Catalog {
 public:
  Catalog() = delete;

  // By item name and icon name (small and big boxes).
  static std::vector<const ShopItem*> AllByNameAndIcon(const ComputerController* computer, std::string_view itemName,
                                                       std::string_view iconName);
  static const ShopItem* FirstByNameAndIcon(const ComputerController* computer, std::string_view itemName,
                                            std::string_view iconName);

  // By the name of the entry's model (OBJ) and icon name (furniture).
  static std::vector<const ShopItem*> AllByTemplateAndIcon(const ComputerController* computer,
                                                           std::string_view templateName, std::string_view iconName);
  static const ShopItem* FirstByTemplateAndIcon(const ComputerController* computer, std::string_view templateName,
                                                std::string_view iconName);

  // By icon name alone (shelf slots, an item's picture).
  static std::vector<const ShopItem*> AllByIcon(const ComputerController* computer, std::string_view iconName);
  static const ShopItem* FirstByIcon(const ComputerController* computer, std::string_view iconName);
};
