/*
 * Makes an icon under a name, finds it again by that name, then rasterizes the same style and
 * checks single pixels. Find relies on Make having run first; an unknown name gives null.
 */
#include <gtest/gtest.h>

#include "content/art/Icons.h"

namespace {

using content::IconGlyph;
using content::Icons;

TEST(IconsTest, AnIconIsFoundByItsNameAndDrawsItsColours) {
  const content::IconStyle style{IconGlyph::Coin, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  const engine::Sprite sprite = Icons::Make("test_icon_coin", style);
  EXPECT_EQ(sprite.name, "test_icon_coin");
  EXPECT_EQ(sprite.size, Icons::NaturalSize);
  ASSERT_NE(Icons::Find("test_icon_coin"), nullptr);
  EXPECT_EQ(Icons::Find("test_icon_coin")->glyph, IconGlyph::Coin);
  EXPECT_EQ(Icons::Find("no_such_icon"), nullptr);

  const int size = 64;
  const auto pixels = Icons::Rasterize(style, size);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size * 4));
  // Four bytes to a pixel, row by row: at(32, 2) starts at (2 * 64 + 32) * 4 = 640.
  auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * size + x) * 4]; };
  // The coin in the middle, the tile's background near its edge, nothing
  // in the rounded-off corner.
  EXPECT_EQ(at(32, 32)[0], 255);
  EXPECT_EQ(at(32, 32)[2], 0);
  EXPECT_EQ(at(32, 2)[2], 255);
  EXPECT_EQ(at(0, 0)[3], 0);
}

}  // namespace
