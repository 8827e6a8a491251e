#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Sprite.h"

namespace content {

// What an icon shows: a simple picture drawn from a few shapes.
enum class IconGlyph : uint8_t {
  Bag, Box, Can, Bottle, Carton, Jar, Fruit, Bread, Cup, Tube,
  Shelf, Rack, Fridge, Freezer, Plant,
  Lock, Coin, Gear, Note, Book, Hand, Eraser, Cart, Arrow,
  Stick, Knob,
};

struct IconStyle {
  IconGlyph glyph = IconGlyph::Box;
  engine::Color background{0.93f, 0.94f, 0.96f, 1};
  engine::Color main = engine::Color::White();
  engine::Color accent = engine::Color::Black();
};

// The generated icons. Each has a unique name, which is how sprites are
// compared and how saved records find their catalog entry again; the
// window build rasterises the registered ones into its atlas.
class Icons {
 public:
  Icons() = delete;

  // Catalog pictures are shown at their natural size, scaled to 0.4.
  static constexpr engine::Vector2 NaturalSize{400, 400};

  // Registers the icon (a second call with the same name replaces its style)
  // and returns its sprite.
  static engine::Sprite Make(std::string name, const IconStyle& style);
  static const IconStyle* Find(std::string_view name);
  static std::vector<std::string> Names();

  // The picture as RGBA bytes, `size` × `size`, rows from the top.
  static std::vector<uint8_t> Rasterize(const IconStyle& style, int32_t size);
};

}  // namespace content
