#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace content {

// How an ordered item reaches the shop.
enum class Delivery : uint8_t {
  SmallBox,    // goods in a small box, unpacked onto shelves
  BigBox,      // one piece of furniture in a big box
  InsideRoom,  // furniture set straight into the shop room
};

// The primitive compositions goods and furniture are drawn with.
enum class GoodsShape : uint8_t { Bag, Box, Can, Bottle, Carton, Jar, Fruit, Bread, Cup, Tube };
enum class FurnitureShape : uint8_t { Shelf, Rack, Fridge, BigFridge, Freezer, Plant, Cashier };

struct CatalogModel {
  // Name of the model template; a piece of furniture is known by it in the
  // saved world records, so it is unique in the catalog.
  std::string name;
  bool isFurniture = false;
  GoodsShape goods = GoodsShape::Box;
  FurnitureShape furniture = FurnitureShape::Shelf;
  engine::Color color = engine::Color::White();
  engine::Color accent = engine::Color::White();
};

// One entry of a catalog page, as the catalog file gives it.
struct CatalogEntry {
  std::string name;
  std::string description;
  float price = 0;
  int32_t level = 1;
  // Name of the entry's icon sprite: the item's key in every saved record,
  // unique in the catalog.
  std::string icon;
  Delivery delivery = Delivery::SmallBox;
  // No quantity controls: the basket button orders exactly one unit.
  bool addToBasket = false;
  CatalogModel model;
};

struct CatalogPage {
  std::string name;
  std::vector<CatalogEntry> entries;
};

struct CatalogData {
  // Where it was read from, for messages.
  std::string file;
  std::vector<CatalogPage> pages;

  size_t EntryCount() const {
    size_t n = 0;
    for (const auto& page : pages) n += page.entries.size();
    return n;
  }
};

// The words the catalog file uses.
std::string_view DeliveryWord(Delivery delivery);
std::string_view GoodsShapeWord(GoodsShape shape);
std::string_view FurnitureShapeWord(FurnitureShape shape);

}  // namespace content
