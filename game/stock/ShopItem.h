#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

// One catalog entry, authored on a catalog page (ComputerButtons::Items).
struct ShopItem {
  std::string NameItem;
  std::string DescriptionItem;
  // Cost of one unit when ordering, and the market price the goods carry.
  float PriceItem = 0;
  // Store level the entry needs before it can be ordered.
  int32_t Level = 1;
  // Model of one unit: goods for boxed items, furniture otherwise. Its name
  // identifies a piece of furniture in the world records.
  engine::Ref<engine::GameObject> OBJ;
  // Its name is the item's icon key in every saved record.
  engine::Sprite ImageIcon;
  // No quantity controls: the basket button orders exactly one unit.
  bool AddToBasket = false;
  bool IsBigBox = false;
  bool ShouldPlaceInside = false;
};
