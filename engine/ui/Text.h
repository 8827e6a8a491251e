#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  // The start of `text` that names the key pressing what it labels ("E " of
  // "E 拆箱"): a touch screen has no keys, so its players see the rest.
  std::string keyPrefix;

  Text() { color = Color(0.19607843f, 0.19607843f, 0.19607843f, 1); }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  // What the player is shown: `text`, without its key on a touch screen.
  std::string_view Shown() const;
};

}  // namespace engine
