#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/customize/Mode.h"

// On a settings or colour slider: shows the stored value when the slider
// starts and stores every change at once.
class SliderMods : public engine::Component {
  ENGINE_COMPONENT(SliderMods)
 public:
  // The settings sliders default to the middle of their range.
  static constexpr float DefaultValue = 0.5f;

  Morvane::Enum::Mode Manager = Morvane::Enum::Mode::Resolution;

  // Puts the stored value into the slider, first writing the default under
  // a settings key that holds 0 (or nothing). Colour keys are never written.
  void Init();
  // Stores the slider's new value and applies its effect.
  void ValueMoved(float value);

  // The storage key of a mode; "" for a value outside the enumeration.
  static std::string KeyOf(Morvane::Enum::Mode mode);

 protected:
  void Start() override;
};
