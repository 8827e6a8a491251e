#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

// Root of an interface tree. Widgets are shown only under an enabled canvas
// on an active object. An overlay canvas covers the screen with a layout of
// `referenceResolution` units, scaled uniformly until it fits the window;
// the spare length of the other side widens the canvas, and each element
// keeps its distance to its anchors (an element anchored to the top right
// stays in the window's top right corner). A world canvas is a flat panel
// in the scene (a label on a box) sized by its own RectTransform.
class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  static constexpr Vector2 DefaultReferenceResolution() { return {1920, 1080}; }

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Vector2 referenceResolution = DefaultReferenceResolution();
  // Overlay canvases with a higher order draw on top.
  int32_t sortingOrder = 0;
  // A first-person screen: while it is shown and no Dialog is open, a
  // window build turns the view with the mouse (the pointer is captured).
  bool mouseLook = false;

  bool IsOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }

  // The nearest canvas on the object or its parents, enabled or not.
  static Canvas* Of(const GameObject& object);
};

}  // namespace engine
