#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A light. A directional light shines along its object's forward axis; a
// point light from its position out to `range`.
class Light final : public Component {
  ENGINE_COMPONENT(Light)
 public:
  enum class Type { Directional, Point };

  Type type = Type::Directional;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
  bool castShadows = false;
};

}  // namespace engine
