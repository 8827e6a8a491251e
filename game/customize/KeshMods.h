#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// On the game manager's object: makes the aimed object glow, fading it back
// when the aim leaves, and holds the two delivery box templates.
class KeshMods : public engine::Component {
  ENGINE_COMPONENT(KeshMods)
 public:
  // Share of the remaining distance to the target emission covered per step.
  static constexpr float GlowStep = 0.3f;
  static constexpr engine::Color GlowOff{0, 0, 0, 1};
  static constexpr engine::Color GlowRed{1, 0, 0, 1};
  static constexpr engine::Color GlowGrey{1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3};

  // Every object ever made to glow; all of them fade back every frame.
  std::vector<engine::Ref<engine::GameObject>> modsHighDone;
  // Template of the small delivery box.
  engine::Ref<engine::GameObject> BoxSmall;
  // Template of the big delivery box.
  engine::Ref<engine::GameObject> BoxLarg;

  // Moves the glow of `model` one step towards on (`up`) or off.
  void SetHigh(engine::GameObject* model, bool up);

 protected:
  void Update() override;
};
