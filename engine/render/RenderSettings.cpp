/*
 * Holds one Settings value in a subsystem of each engine and passes every static getter and setter
 * through Current(), which picks the value to use.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

struct Settings {
  float renderScale = 1;
  Color ambient{0.4f, 0.4f, 0.42f, 1};
  std::optional<RenderQuality> quality;
};

class RenderSettingsState final : public Subsystem {
 public:
  explicit RenderSettingsState(Engine&) {}
  Settings settings;
};

// Chosen anew on each call, so what is set while no engine is current stays in the process-wide
// copy and is not carried over.
Settings& Current() {
  if (Engine::HasCurrent()) return Engine::Current().GetSubsystem<RenderSettingsState>().settings;
  static Settings processWide;
  return processWide;
}

}  // namespace

void RenderSettings::SetRenderScale(float scale) {
  // NaN compares false with both limits, so clamping is no guard against it.
  if (std::isnan(scale)) return;
  Current().renderScale = Mathf::Clamp(scale, MinRenderScale, MaxRenderScale);
}

float RenderSettings::RenderScale() { return Current().renderScale; }

void RenderSettings::SetQuality(std::optional<RenderQuality> quality) { Current().quality = quality; }
std::optional<RenderQuality> RenderSettings::Quality() { return Current().quality; }

void RenderSettings::SetAmbientLight(const Color& color) { Current().ambient = color; }
Color RenderSettings::AmbientLight() { return Current().ambient; }

}  // namespace engine
