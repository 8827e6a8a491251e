#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A text label (UTF-8), drawn inside its RectTransform.
class Text final : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  int32_t fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { color = Color(0.19607843f, 0.19607843f, 0.19607843f, 1); }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }
};

}  // namespace engine
