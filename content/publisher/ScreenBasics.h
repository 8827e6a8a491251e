#pragma once

#include <string>

#include "content/builder/Node.h"
#include "engine/core/Color.h"

namespace engine {
class Button;
}

namespace content {

// Pieces the publisher's screens share.
class ScreenBasics {
 public:
  ScreenBasics() = delete;

  static constexpr engine::Color Backdrop{0.07f, 0.08f, 0.1f, 1};

  // The camera and an overlay canvas with a dark backdrop; returns the canvas.
  static Node Screen(const std::string& canvasName, int32_t sortingOrder = 0);
  // A button that hides `target` when pressed (authored, so it survives
  // code rebinding of the same button).
  static void HidesOnClick(engine::Button* button, const Node& target);
  static void ShowsOnClick(engine::Button* button, const Node& target);
};

}  // namespace content
