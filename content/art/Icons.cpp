/*
 * Keeps a table of icon styles by name and draws any style into raw pixels without image files.
 * Make stores a style and hands back a sprite that carries just the name and size; the picture
 * itself is made separately, by looking the style up with Find and passing it to Rasterize.
 * Rasterize turns the glyph into a list of simple marks in a unit square and tests each pixel's
 * centre against them. The table is shared by the whole program and entries are never removed.
 */
#include "content/art/Icons.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace content {

namespace {

// The table lives inside the function so that it is built on first use, which lets even the
// initialiser of a static object elsewhere register an icon. The transparent comparison
// (std::less<>) allows a lookup by string_view without making a string first.
std::map<std::string, IconStyle, std::less<>>& Registry() {
  static std::map<std::string, IconStyle, std::less<>> registry;
  return registry;
}

// Which colour a mark is painted in. Main and Accent come straight from the style; Light has no
// field there and is mixed from the main colour in Rasterize.
enum class Ink : uint8_t { Main, Accent, Light };

// One shape of a glyph, in the unit square with y up.
struct Mark {
  enum class Kind : uint8_t { Rect, Circle, Ring } kind;
  float a, b, c, d;  // rect: x0, y0, x1, y1; circle and ring: cx, cy, radius, (ring) width
  Ink ink;
};

using K = Mark::Kind;

// Lists a glyph's marks from back to front: a later mark paints over an earlier one, so reordering
// a list can hide details. In the can, for example, the light and accent bands show only because
// they follow the body.
std::vector<Mark> GlyphMarks(IconGlyph glyph) {
  switch (glyph) {
    case IconGlyph::Bag:
      return {{K::Rect, 0.28f, 0.18f, 0.72f, 0.76f, Ink::Main}, {K::Rect, 0.26f, 0.74f, 0.74f, 0.82f, Ink::Accent},
              {K::Rect, 0.34f, 0.38f, 0.66f, 0.56f, Ink::Light}};
    case IconGlyph::Box:
      return {{K::Rect, 0.22f, 0.24f, 0.78f, 0.72f, Ink::Main}, {K::Rect, 0.22f, 0.44f, 0.78f, 0.52f, Ink::Accent}};
    case IconGlyph::Can:
      return {{K::Rect, 0.34f, 0.18f, 0.66f, 0.8f, Ink::Main}, {K::Rect, 0.34f, 0.74f, 0.66f, 0.8f, Ink::Light},
              {K::Rect, 0.34f, 0.42f, 0.66f, 0.56f, Ink::Accent}};
    case IconGlyph::Bottle:
      return {{K::Rect, 0.37f, 0.14f, 0.63f, 0.6f, Ink::Main}, {K::Rect, 0.44f, 0.6f, 0.56f, 0.78f, Ink::Main},
              {K::Rect, 0.42f, 0.78f, 0.58f, 0.86f, Ink::Accent}, {K::Rect, 0.37f, 0.3f, 0.63f, 0.44f, Ink::Light}};
    case IconGlyph::Carton:
      return {{K::Rect, 0.32f, 0.16f, 0.68f, 0.66f, Ink::Main}, {K::Rect, 0.36f, 0.66f, 0.64f, 0.8f, Ink::Main},
              {K::Rect, 0.32f, 0.34f, 0.68f, 0.48f, Ink::Accent}};
    case IconGlyph::Jar:
      return {{K::Rect, 0.3f, 0.18f, 0.7f, 0.66f, Ink::Main}, {K::Rect, 0.28f, 0.66f, 0.72f, 0.76f, Ink::Accent},
              {K::Circle, 0.5f, 0.42f, 0.1f, 0, Ink::Light}};
    case IconGlyph::Fruit:
      return {{K::Circle, 0.5f, 0.44f, 0.27f, 0, Ink::Main}, {K::Rect, 0.48f, 0.68f, 0.53f, 0.82f, Ink::Accent},
              {K::Circle, 0.6f, 0.76f, 0.06f, 0, Ink::Accent}};
    case IconGlyph::Bread:
      return {{K::Rect, 0.2f, 0.26f, 0.8f, 0.56f, Ink::Main}, {K::Circle, 0.36f, 0.56f, 0.16f, 0, Ink::Main},
              {K::Circle, 0.64f, 0.56f, 0.16f, 0, Ink::Main}, {K::Rect, 0.3f, 0.38f, 0.7f, 0.44f, Ink::Accent}};
    case IconGlyph::Cup:
      return {{K::Rect, 0.32f, 0.2f, 0.68f, 0.64f, Ink::Main}, {K::Rect, 0.28f, 0.64f, 0.72f, 0.72f, Ink::Accent},
              {K::Circle, 0.5f, 0.78f, 0.1f, 0, Ink::Light}};
    case IconGlyph::Tube:
      return {{K::Rect, 0.16f, 0.4f, 0.74f, 0.6f, Ink::Main}, {K::Rect, 0.74f, 0.44f, 0.84f, 0.56f, Ink::Accent},
              {K::Rect, 0.3f, 0.46f, 0.58f, 0.54f, Ink::Accent}};
    // The boards come after the two posts, so their colour crosses the posts where they meet.
    case IconGlyph::Shelf:
      return {{K::Rect, 0.18f, 0.12f, 0.24f, 0.88f, Ink::Main}, {K::Rect, 0.76f, 0.12f, 0.82f, 0.88f, Ink::Main},
              {K::Rect, 0.18f, 0.14f, 0.82f, 0.2f, Ink::Accent}, {K::Rect, 0.18f, 0.38f, 0.82f, 0.44f, Ink::Accent},
              {K::Rect, 0.18f, 0.62f, 0.82f, 0.68f, Ink::Accent}, {K::Rect, 0.18f, 0.84f, 0.82f, 0.88f, Ink::Accent}};
    case IconGlyph::Rack:
      return {{K::Rect, 0.16f, 0.1f, 0.2f, 0.9f, Ink::Accent}, {K::Rect, 0.8f, 0.1f, 0.84f, 0.9f, Ink::Accent},
              {K::Rect, 0.16f, 0.14f, 0.84f, 0.18f, Ink::Main}, {K::Rect, 0.16f, 0.32f, 0.84f, 0.36f, Ink::Main},
              {K::Rect, 0.16f, 0.5f, 0.84f, 0.54f, Ink::Main}, {K::Rect, 0.16f, 0.68f, 0.84f, 0.72f, Ink::Main},
              {K::Rect, 0.16f, 0.86f, 0.84f, 0.9f, Ink::Main}};
    case IconGlyph::Fridge:
      return {{K::Rect, 0.28f, 0.08f, 0.72f, 0.92f, Ink::Main}, {K::Rect, 0.33f, 0.14f, 0.67f, 0.86f, Ink::Accent},
              {K::Rect, 0.6f, 0.4f, 0.64f, 0.6f, Ink::Light}};
    case IconGlyph::Freezer:
      return {{K::Rect, 0.12f, 0.24f, 0.88f, 0.62f, Ink::Main}, {K::Rect, 0.16f, 0.56f, 0.84f, 0.66f, Ink::Accent},
              {K::Rect, 0.42f, 0.44f, 0.58f, 0.48f, Ink::Light}};
    case IconGlyph::Plant:
      return {{K::Rect, 0.36f, 0.12f, 0.64f, 0.36f, Ink::Accent}, {K::Circle, 0.5f, 0.56f, 0.2f, 0, Ink::Main},
              {K::Circle, 0.36f, 0.66f, 0.13f, 0, Ink::Main}, {K::Circle, 0.64f, 0.68f, 0.13f, 0, Ink::Main}};
    // The ring covers distances 0.11 to 0.21 from (0.5, 0.56). Its lower part merges with the
    // body, which has the same colour and ends at y 0.52, so what shows is an arch rising to y
    // 0.77.
    case IconGlyph::Lock:
      return {{K::Rect, 0.3f, 0.18f, 0.7f, 0.52f, Ink::Main}, {K::Ring, 0.5f, 0.56f, 0.16f, 0.05f, Ink::Main},
              {K::Circle, 0.5f, 0.36f, 0.05f, 0, Ink::Accent}};
    case IconGlyph::Coin:
      return {{K::Circle, 0.5f, 0.5f, 0.32f, 0, Ink::Main}, {K::Ring, 0.5f, 0.5f, 0.24f, 0.03f, Ink::Accent}};
    // The ring ends 0.32 from the centre while the two crossed bars reach 0.36, so four teeth
    // stick out by 0.04. The light circle comes last to cover the crossing of the bars.
    case IconGlyph::Gear:
      return {{K::Ring, 0.5f, 0.5f, 0.22f, 0.1f, Ink::Main}, {K::Rect, 0.45f, 0.14f, 0.55f, 0.86f, Ink::Main},
              {K::Rect, 0.14f, 0.45f, 0.86f, 0.55f, Ink::Main}, {K::Circle, 0.5f, 0.5f, 0.1f, 0, Ink::Light}};
    case IconGlyph::Note:
      return {{K::Circle, 0.38f, 0.3f, 0.12f, 0, Ink::Main}, {K::Rect, 0.46f, 0.3f, 0.5f, 0.8f, Ink::Main},
              {K::Rect, 0.46f, 0.7f, 0.7f, 0.8f, Ink::Main}};
    case IconGlyph::Book:
      return {{K::Rect, 0.2f, 0.22f, 0.48f, 0.78f, Ink::Main}, {K::Rect, 0.52f, 0.22f, 0.8f, 0.78f, Ink::Main},
              {K::Rect, 0.48f, 0.22f, 0.52f, 0.78f, Ink::Accent}};
    case IconGlyph::Hand:
      return {{K::Circle, 0.5f, 0.4f, 0.2f, 0, Ink::Main}, {K::Rect, 0.32f, 0.46f, 0.4f, 0.8f, Ink::Main},
              {K::Rect, 0.44f, 0.5f, 0.52f, 0.86f, Ink::Main}, {K::Rect, 0.56f, 0.48f, 0.64f, 0.82f, Ink::Main}};
    case IconGlyph::Eraser:
      return {{K::Rect, 0.2f, 0.36f, 0.62f, 0.64f, Ink::Main}, {K::Rect, 0.62f, 0.36f, 0.8f, 0.64f, Ink::Accent}};
    case IconGlyph::Cart:
      return {{K::Rect, 0.2f, 0.4f, 0.78f, 0.7f, Ink::Main}, {K::Circle, 0.32f, 0.28f, 0.07f, 0, Ink::Accent},
              {K::Circle, 0.68f, 0.28f, 0.07f, 0, Ink::Accent}};
    case IconGlyph::Arrow:
      return {{K::Rect, 0.2f, 0.44f, 0.62f, 0.56f, Ink::Main}, {K::Circle, 0.68f, 0.5f, 0.14f, 0, Ink::Main}};
    // The four dots sit 0.36 from the centre, up, down, left and right, well inside the rim ring,
    // which starts at 0.43.
    case IconGlyph::Stick:
      return {{K::Circle, 0.5f, 0.5f, 0.46f, 0, Ink::Accent}, {K::Ring, 0.5f, 0.5f, 0.45f, 0.02f, Ink::Main},
              {K::Circle, 0.5f, 0.86f, 0.035f, 0, Ink::Main}, {K::Circle, 0.5f, 0.14f, 0.035f, 0, Ink::Main},
              {K::Circle, 0.14f, 0.5f, 0.035f, 0, Ink::Main}, {K::Circle, 0.86f, 0.5f, 0.035f, 0, Ink::Main}};
    case IconGlyph::Knob:
      return {{K::Circle, 0.5f, 0.5f, 0.46f, 0, Ink::Main}, {K::Ring, 0.5f, 0.5f, 0.3f, 0.04f, Ink::Accent}};
  }
  // Reached only by a value outside the enum; with no marks the icon is a plain background tile.
  return {};
}

// Tells whether a point lies in a mark. Edges count as inside, so marks that share an edge, such
// as the bottle's body and neck at y 0.6, leave no gap between them.
bool Covers(const Mark& m, float x, float y) {
  switch (m.kind) {
    case K::Rect: return x >= m.a && x <= m.c && y >= m.b && y <= m.d;
    case K::Circle: return (x - m.a) * (x - m.a) + (y - m.b) * (y - m.b) <= m.c * m.c;
    case K::Ring: {
      float r = std::sqrt((x - m.a) * (x - m.a) + (y - m.b) * (y - m.b));
      // The width counts to both sides of the radius, so the drawn band is twice as thick: radius
      // 0.24 with width 0.03 covers 0.21 to 0.27.
      return std::fabs(r - m.c) <= m.d;
    }
  }
  return false;
}

// Turns a colour channel into a byte, limiting it to 0..1 first so that the cast cannot wrap
// around. It rounds to the nearest value: 0.5 gives 127.5 and so 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

engine::Sprite Icons::Make(std::string name, const IconStyle& style) {
  // The name has to be stored before it is moved into the sprite below, or the style would land
  // under an emptied key.
  Registry()[name] = style;
  engine::Sprite sprite;
  sprite.name = std::move(name);
  sprite.size = NaturalSize;
  return sprite;
}

// Returns null for an unknown name. The pointer stays valid when more icons are added, since map
// entries do not move, but registering the same name again changes the style it points to.
const IconStyle* Icons::Find(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : &it->second;
}

// The names come out in sorted order, whatever the order of registration, because the map is
// ordered by key.
std::vector<std::string> Icons::Names() {
  std::vector<std::string> names;
  for (const auto& [name, style] : Registry()) names.push_back(name);
  return names;
}

std::vector<uint8_t> Icons::Rasterize(const IconStyle& style, int32_t size) {
  // A zero or negative size becomes one pixel, which keeps the buffer from being empty and the
  // divisions below from dividing by zero.
  size = std::max<int32_t>(size, 1);
  // Every byte starts at zero, so pixels skipped outside the rounded tile stay fully transparent.
  // The sides are widened before multiplying so that a large size does not overflow 32 bits.
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  const auto marks = GlyphMarks(style.glyph);
  const engine::Color light = engine::Color::Lerp(style.main, engine::Color::White(), 0.7f);
  const float corner = 0.12f;
  for (int32_t row = 0; row < size; ++row) {
    for (int32_t col = 0; col < size; ++col) {
      const float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(size);
      // Rows run downwards while glyphs have y upwards, hence the flip: at size 32, row 0 samples
      // y 0.984. The added half puts the sample in the middle of the pixel.
      const float y = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size);
      // Rounded background tile.
      const float dx = std::max({corner - x, 0.0f, x - (1 - corner)});
      const float dy = std::max({corner - y, 0.0f, y - (1 - corner)});
      // The two distances are measured from an inner square that leaves 0.12 on each side, and are
      // zero within it. At size 32 the corner pixel is 0.104 out both ways, and 0.0218 exceeds
      // 0.0144, so it is cut; a pixel halfway along an edge gives 0.0109 and stays.
      if (dx * dx + dy * dy > corner * corner) continue;
      engine::Color c = style.background;
      // The last mark that covers the point wins outright. Colours replace one another without
      // blending, alpha included, so a see-through ink would also make the tile see-through there.
      for (const Mark& m : marks)
        if (Covers(m, x, y)) c = m.ink == Ink::Main ? style.main : m.ink == Ink::Accent ? style.accent : light;
      uint8_t* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(col)) * 4];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
      p[3] = Byte(c.a);
    }
  }
  return pixels;
}

}  // namespace content
