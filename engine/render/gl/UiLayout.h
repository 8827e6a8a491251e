#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class Canvas;
class Dialog;
class Engine;
class GameObject;
class Image;
class InputField;
class ScrollRect;
class Slider;
class Text;
class TouchLookArea;
class TouchStick;
}  // namespace engine

namespace engine::gl {

// How an overlay canvas sits in the window: its reference layout scaled
// uniformly until it fits, and the canvas widened (or heightened) to the
// window's shape, so the window's edges are the canvas's edges. Canvas
// units have y up from the lower left; pixels have y down from the upper
// left.
struct CanvasView {
  Vector2 reference{1920, 1080};
  Vector2 size{1920, 1080};  // the canvas in the window, canvas units
  float scale = 1;           // pixels per canvas unit

  static CanvasView Fit(const Vector2& reference, float windowWidth, float windowHeight);
  // How much larger than the reference the canvas is.
  Vector2 Growth() const { return size - reference; }
  Vector2 ToPixels(const Vector2& canvasPoint) const {
    return {canvasPoint.x * scale, (size.y - canvasPoint.y) * scale};
  }
  Vector2 ToCanvas(const Vector2& pixel) const { return {pixel.x / scale, size.y - pixel.y / scale}; }
  // The point of the reference layout under a pixel, with the window's
  // middle on the reference's middle: what the game reads as the pointer
  // (it places its widgets on the reference layout).
  Vector2 ToReference(const Vector2& pixel) const { return ToCanvas(pixel) - Growth() * 0.5f; }
};

// One shown object of an interface tree, in drawing order, with the widgets
// it carries. Pointers are valid until the scene changes: lay out again
// before using them later.
struct UiNode {
  GameObject* object = nullptr;
  size_t canvasIndex = 0;
  Rect rect;           // canvas units
  Vector2 scale{1, 1};  // canvas units per local unit (text size)
  bool clipped = false;
  Rect clip;  // canvas units, when clipped (inside a scroll view)
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  InputField* input = nullptr;
  Slider* slider = nullptr;
  ScrollRect* scroll = nullptr;
  Dialog* dialog = nullptr;
  TouchStick* stick = nullptr;
  TouchLookArea* lookArea = nullptr;
  // A placeholder that its input field hides while the field has text.
  bool hiddenPlaceholder = false;
  // A slider's own track and handle, drawn over its subtree, for sliders
  // that have no "Fill" or "Handle" child to show their value.
  bool sliderOverlay = false;
  // A child "Fill" or "Handle" of a slider: shown filled to the value, or
  // moved to the value (its rectangle here is where it is drawn).
  enum class SliderPart : uint8_t { None, Fill, Handle };
  SliderPart sliderPart = SliderPart::None;
  Slider* partOf = nullptr;

  bool Contains(const Vector2& canvasPoint) const;
  // Catches presses: a raycast-target graphic, or a button, input field,
  // slider or touch control (which catch on their own rectangle even
  // without a graphic).
  bool CatchesPresses() const;
};

struct UiCanvas {
  const Canvas* canvas = nullptr;
  // Overlay: the canvas fitted into the window. World: canvas units as
  // they are (y flipped), to be placed in the scene by the canvas's object.
  CanvasView view;
};

// The shown overlay interface of the running scenes, laid out for a window:
// canvases by sorting order (hierarchy order among equals), each tree in
// sibling order, so later nodes draw on top.
class UiLayout {
 public:
  void Build(Engine& engine, float windowWidth, float windowHeight);
  // The shown world-space canvases instead (labels in the scene).
  void BuildWorld(Engine& engine);

  const std::vector<UiNode>& Nodes() const { return nodes_; }
  const std::vector<UiCanvas>& Canvases() const { return canvases_; }
  const CanvasView& ViewOf(const UiNode& node) const { return canvases_[node.canvasIndex].view; }
  float WindowWidth() const { return width_; }
  float WindowHeight() const { return height_; }

  // The topmost node that catches a press at this window pixel, or null.
  const UiNode* HitTest(const Vector2& pixel) const;
  // The node of an object, or null when it is not shown.
  const UiNode* NodeOf(const GameObject& object) const;
  // The dialog that takes the keys: the last shown one, or null.
  Dialog* TopDialog() const;
  // A shown canvas asks for mouse look (and no dialog is open over it).
  bool WantsMouseLook() const;

 private:
  struct Walk;
  void BuildFor(Engine& engine, bool world, float windowWidth, float windowHeight);
  // `slider`: the node of the slider this object is a direct child of.
  void Visit(GameObject& object, const RectTransform::Placement& placement, bool clipped, const Rect& clip,
             Walk& walk, const UiNode* slider = nullptr);

  std::vector<UiNode> nodes_;
  std::vector<UiCanvas> canvases_;
  float width_ = 0, height_ = 0;
};

}  // namespace engine::gl
