#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace engine {

// A value in [min, max], dragged by the player.
class Slider final : public Component {
  ENGINE_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  bool interactable = true;
  // Fired with the new value whenever it changes, also from code.
  Event<float> onValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  bool WholeNumbers() const { return wholeNumbers_; }
  // Changing the range or rounding re-clamps the value (and notifies if
  // that moves it).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetWholeNumbers(bool whole);

  float Value() const { return value_; }
  // Clamps to the range (rounded to whole numbers if asked) and fires
  // onValueChanged only if the value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a fraction of the range (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

 private:
  float Clamped(float value) const;
  void Assign(float value, bool notify);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace engine
