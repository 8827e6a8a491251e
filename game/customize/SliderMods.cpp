/*
 * Ties one slider to one stored float: the mode picks the key, Init loads the value into the
 * slider, and later moves are written back through ValueMoved.
 */
#include "game/customize/SliderMods.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/frame/KeshRef.h"

using Morvane::Enum::Mode;

namespace {

bool IsSetting(Mode mode) {
  return mode == Mode::Resolution || mode == Mode::CashierLook || mode == Mode::LookSensX ||
         mode == Mode::LookSensY;
}

}  // namespace

std::string SliderMods::KeyOf(Mode mode) {
  switch (mode) {
    case Mode::Resolution:
      return KeshRef::ValueResolution;
    case Mode::CashierLook:
      return KeshRef::ValueCashier;
    case Mode::LookSensX:
      return KeshRef::ValueLookX;
    case Mode::LookSensY:
      return KeshRef::ValueLookY;
    case Mode::ColorR:
      return KeshRef::ColorMode + "r";
    case Mode::ColorG:
      return KeshRef::ColorMode + "g";
    case Mode::ColorB:
      return KeshRef::ColorMode + "b";
  }
  // Reached only by a value outside the enumeration; Init and ValueMoved take the empty key as a
  // sign to do nothing.
  return {};
}

void SliderMods::Start() {
  // Runs before the listener is added, so loading the stored value here does not pass through
  // ValueMoved and sets no render scale.
  Init();
  if (engine::Slider* slider = GetComponent<engine::Slider>()) {
    slider->onValueChanged.AddListener([self = engine::MakeRef(this)](float value) {
      if (self) self->ValueMoved(value);
    });
  }
}

void SliderMods::Init() {
  const std::string key = KeyOf(Manager);
  if (key.empty()) return;
  auto& store = engine::Prefs::Get();
  // A setting at exactly 0 reads as never set: sensitivity 0 would freeze the view.
  if (IsSetting(Manager) && store.GetFloat(key) == 0.0f) store.SetFloat(key, DefaultValue);
  if (engine::Slider* slider = GetComponent<engine::Slider>()) slider->SetValue(store.GetFloat(key));
}

void SliderMods::ValueMoved(float value) {
  const std::string key = KeyOf(Manager);
  if (key.empty()) return;
  engine::Prefs::Get().SetFloat(key, value);
  // Shifts the slider value by half: the default 0.5 gives a scale of 1.0, and 0 gives 0.5.
  if (Manager == Mode::Resolution) engine::RenderSettings::SetRenderScale(value + 0.5f);
}
