#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The on-screen movement stick of a touch screen. A finger that lands on
// this element's rectangle holds the stick until it lifts; its offset from
// the rectangle's middle, full at `radius` interface units, drives `axisX`
// and `axisY` (-1..1, together no longer than 1), and `knob` is drawn
// where the finger is, no further out than the radius. Offsets inside the
// dead zone (a fraction of the radius) count as the stick at rest, so a
// finger put down on the middle walks nowhere.
class TouchStick final : public Component {
  ENGINE_COMPONENT(TouchStick)
 public:
  std::string axisX = "Horizontal";
  std::string axisY = "Vertical";
  float radius = 110;
  float deadZone = 0.12f;
  Ref<RectTransform> knob;

  // The finger `offset` interface units from the middle (y up).
  void Hold(const Vector2& offset);
  void Release();
  bool Held() const { return held_; }
  // Where the stick points now: zero at rest.
  Vector2 Deflection() const { return deflection_; }

 private:
  bool held_ = false;
  Vector2 deflection_;
};

}  // namespace engine
