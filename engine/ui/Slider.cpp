/*
 * Each new value passes through Clamped and then Assign, which ignores a result equal to the
 * stored one. The range and rounding setters send the current value along the same path after
 * changing their field, so it is judged by the new limits.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float Slider::Clamped(float value) const {
  if (std::isnan(value)) value = minValue_;
  // Sorting the bounds lets a reversed range work: a minimum of 10 and a maximum of 0 clamp to
  // 0..10.
  float lo = Mathf::Min(minValue_, maxValue_);
  float hi = Mathf::Max(minValue_, maxValue_);
  float v = Mathf::Clamp(value, lo, hi);
  return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Assign(float value, bool notify) {
  float v = Clamped(value);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Assign(value, true); }
void Slider::SetValueWithoutNotify(float value) { Assign(value, false); }

void Slider::SetMinValue(float value) {
  if (value == minValue_) return;
  minValue_ = value;
  Assign(value_, true);
}

void Slider::SetMaxValue(float value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  Assign(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  if (whole == wholeNumbers_) return;
  wholeNumbers_ = whole;
  Assign(value_, true);
}

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue_, maxValue_, value_); }

void Slider::SetNormalizedValue(float fraction) {
  // In a range of 10 to 30, a fraction of 0.25 gives 15.
  SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(fraction));
}

}  // namespace engine
