/*
 * Writes the slider's normalised value to the label as a rounded percentage at each late update,
 * 0.754 giving "75%", and only when the text changes.
 */
#include "content/builder/SliderReadout.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace content {

void SliderReadout::LateUpdate() {
  auto* label = GetComponent<engine::Text>();
  const engine::Slider* s = slider.Get();
  if (!label || !s) return;
  std::string shown = std::to_string(static_cast<int>(std::lround(s->NormalizedValue() * 100))) + "%";
  if (label->text != shown) label->text = std::move(shown);
}

}  // namespace content
