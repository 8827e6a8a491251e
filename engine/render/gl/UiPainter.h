#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Text.h"

struct ImDrawList;
struct ImFont;

namespace engine::gl {

class SpriteAtlas;
class UiFonts;

// Where the mouse is, for hover and press looks of buttons.
struct UiPointer {
  Vector2 pixel;
  bool inside = false;
  const Button* pressed = nullptr;
};

// Draws a laid-out interface with ImGui's draw lists: images (plain, icon
// or texture, with fill fraction), texts, input fields with a caret,
// sliders and the look of buttons by state.
class UiPainter {
 public:
  // Sprites found in the atlas are drawn from it, others as generated icons.
  UiPainter(UiFonts& fonts, SpriteAtlas* atlas = nullptr) : fonts_(fonts), atlas_(atlas) {}

  // Notes every character the layout will draw, so the atlas can be rebuilt
  // before painting.
  void RequireGlyphs(const UiLayout& layout) const;
  // Paints every node, or only those of one canvas of the layout.
  static constexpr size_t AllCanvases = static_cast<size_t>(-1);
  // `screenScale`: screen pixels per unit of the list, to pick the baked
  // font size that fits (labels in the scene are painted in canvas units).
  void Paint(ImDrawList& list, const UiLayout& layout, const UiPointer& pointer, double seconds,
             size_t canvasIndex = AllCanvases, float screenScale = 1) const;

  // Text inside a pixel rectangle (y down), wrapped at its width, aligned
  // as Text aligns. Returns the pixel position just after the last
  // character (where a caret goes).
  Vector2 DrawText(ImDrawList& list, std::string_view text, float pixelSize, const Rect& pixelRect, TextAnchor anchor,
                   const Color& color) const;

  // Lines of a text as DrawText places them.
  struct TextLines {
    struct Line {
      const char* begin;
      const char* end;
      Vector2 origin;  // upper left, pixels
      float width;
    };
    ImFont* font = nullptr;
    float size = 0;
    std::vector<Line> lines;
    Vector2 caret;  // just after the last character
  };
  TextLines LayOutText(std::string_view text, float pixelSize, const Rect& pixelRect, TextAnchor anchor) const;

  // The colour and letter of the icon drawn for a sprite without a texture.
  static Color IconColor(std::string_view spriteName);
  static uint32_t IconLetter(std::string_view spriteName);

 private:
  void PaintImage(ImDrawList& list, const UiNode& node, const Rect& px, const Color& tint) const;
  // How an image is filled, which a slider's "Fill" takes from the slider.
  struct Fill {
    bool filled;
    int method;  // Image::FillMethod
    int origin;
    float amount;
  };
  void PaintWhole(ImDrawList& list, const Image& image, const Rect& area, const Color& color,
                  const Color& iconColor) const;
  void PaintSlider(ImDrawList& list, const UiNode& node, const Rect& px) const;

  UiFonts& fonts_;
  SpriteAtlas* atlas_;
  mutable float screenScale_ = 1;  // during Paint
};

}  // namespace engine::gl
