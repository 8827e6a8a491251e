#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace content {

// Shows a slider's setting on this object's label, as a share of its range
// ("75%"), so a setting can be read and not only guessed from the knob.
class SliderReadout : public engine::Component {
  ENGINE_COMPONENT(SliderReadout)
 public:
  engine::Ref<engine::Slider> slider;

 protected:
  void LateUpdate() override;
};

}  // namespace content
