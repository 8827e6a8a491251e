#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Event.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A scrolling list view: `content` moves inside `viewport`. The scroll
// position is kept as fractions: vertical 0 is the bottom, 1 the top;
// horizontal 0 is the left, 1 the right. Both are clamped to [0, 1].
class ScrollRect final : public Component {
  ENGINE_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's own rectangle
  bool horizontal = false;
  bool vertical = true;
  // Interface units scrolled per wheel step.
  float scrollSensitivity = 40;
  // Fired with (horizontal, vertical) whenever the position changes.
  Event<Vector2> onValueChanged;

  float VerticalNormalizedPosition() const { return position_.y; }
  float HorizontalNormalizedPosition() const { return position_.x; }
  Vector2 NormalizedPosition() const { return position_; }
  // Clamps, moves the content to match and notifies if the position changed.
  void SetVerticalNormalizedPosition(float value);
  void SetHorizontalNormalizedPosition(float value);
  void SetNormalizedPosition(const Vector2& value);

  // Scrolls by wheel steps (positive: towards the top), in proportion to how
  // much of the content is hidden.
  void Scroll(float wheelSteps);
  // Moves the content with a finger dragged `delta` interface units over
  // it (y up): the list follows the finger.
  void Drag(const Vector2& delta);

  // Moves the content to show the stored position; needs content and a
  // viewport (or a RectTransform on this object).
  void ApplyToContent();

 private:
  Vector2 position_{0, 1};
};

}  // namespace engine
