#pragma once

#include <cstdint>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A picture (or a plain coloured rectangle without a sprite), optionally
// drawn only partly filled, as a progress bar.
class Image final : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from
  // the bottom, 1 from the top; radial: the starting edge, counted clockwise.
  int32_t fillOrigin = 0;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount_; }
  // Clamped to [0, 1]; not a number counts as 0.
  void SetFillAmount(float amount);

  // Sizes the rectangle to the sprite's natural size, anchors gathered at
  // their lower corner. Needs a RectTransform on the object.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
