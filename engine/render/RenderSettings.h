#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Color.h"

namespace engine {

// How the 3D view is drawn. Low keeps a software renderer on two cores
// smooth: light is worked out per vertex (the fixed scenery's once, with its
// shadows and occlusion), and moving things cast soft round shadows. High
// lights every pixel, casts real shadows from the sun and draws the
// surfaces' patterns in finer detail.
enum class RenderQuality : uint8_t { Low, High };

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

  // The quality asked for; none lets the window choose (low on a software
  // renderer, high on a graphics card).
  static void SetQuality(std::optional<RenderQuality> quality);
  static std::optional<RenderQuality> Quality();

  static void SetAmbientLight(const Color& color);
  static Color AmbientLight();
};

}  // namespace engine
