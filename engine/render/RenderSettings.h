#pragma once

#include "engine/core/Color.h"

namespace engine {

// Settings of the 3D view for the running engine (each engine starts with
// the defaults; without an engine a process-wide copy is used).
class RenderSettings {
 public:
  RenderSettings() = delete;

  static constexpr float MinRenderScale = 0.1f;
  static constexpr float MaxRenderScale = 2.0f;

  // The 3D view is drawn at window size × scale and stretched to the
  // window. Clamped to [MinRenderScale, MaxRenderScale]; not a number
  // leaves it unchanged. Default 1.
  static void SetRenderScale(float scale);
  static float RenderScale();

  static void SetAmbientLight(const Color& color);
  static Color AmbientLight();
};

}  // namespace engine
