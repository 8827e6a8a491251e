#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/UiListDrawer.h"

namespace engine::gl {

class SpriteAtlas;
class UiFonts;
class UiPainter;

// The printed labels of goods: each painted once, with the interface's
// fonts and icons, into a layer of one texture array (the goods' colour,
// their icon, their name on a white field), from which the 3D view draws
// the label faces. Needs a current OpenGL context for its whole life.
class LabelAtlas {
 public:
  static constexpr int Width = 256, Height = 128, MaxLayers = 96;

  LabelAtlas();
  ~LabelAtlas();
  LabelAtlas(const LabelAtlas&) = delete;
  LabelAtlas& operator=(const LabelAtlas&) = delete;

  // The layer of a label, or -1 until it is painted (asking paints it in a
  // coming frame; once every layer is used, -1 for good).
  int Layer(const std::string& text, const std::string& icon, const Color& background);
  // The characters the labels asked for need, for the font atlas.
  void RequireGlyphs(UiFonts& fonts) const;
  // Paints the labels asked for. The fonts must hold their characters.
  void Paint(const UiPainter& painter, SpriteAtlas& sprites);
  GLuint Texture() const { return texture_; }
  int Painted() const { return painted_; }

 private:
  struct Request {
    std::string text, icon;
    Color background;
    int layer;
    std::string key;
  };
  struct Slot {
    int layer;
    bool painted;
  };
  std::unordered_map<std::string, Slot> layers_;
  std::vector<Request> pending_;
  UiListDrawer drawer_;
  GLuint texture_ = 0, scratch_ = 0, framebuffer_ = 0;  // each label painted in the scratch
  int painted_ = 0;
};

}  // namespace engine::gl
