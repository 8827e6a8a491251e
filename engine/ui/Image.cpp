/*
 * Holds the fill within 0 to 1, with NaN as 0, and fits the rectangle to the sprite.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  // Both anchors meet at anchorMin, so sizeDelta alone gives the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite.size;
}

}  // namespace engine
