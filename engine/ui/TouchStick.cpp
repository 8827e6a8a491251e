/*
 * Turns a finger's offset into a deflection and places the knob, both returning to zero on
 * release.
 */
#include "engine/ui/TouchStick.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TouchStick::Hold(const Vector2& offset) {
  held_ = true;
  // The floor keeps 1 / r finite for a zero or negative radius.
  const float r = std::max(radius, 1e-3f);
  const bool finite = std::isfinite(offset.x) && std::isfinite(offset.y);
  const Vector2 reach = finite ? Vector2::ClampMagnitude(offset, r) : Vector2{};
  // The knob still follows the finger inside the dead zone; only the deflection is zeroed.
  deflection_ = reach.Magnitude() <= deadZone * r ? Vector2{} : reach * (1 / r);
  if (RectTransform* k = knob.Get()) k->SetAnchoredPosition(reach);
}

void TouchStick::Release() {
  held_ = false;
  deflection_ = {};
  if (RectTransform* k = knob.Get()) k->SetAnchoredPosition({});
}

}  // namespace engine
