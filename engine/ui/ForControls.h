#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

// Shows its object (and everything under it) only to players of one kind
// of controls, as engine::Input::TouchControls says: the on-screen stick
// and look area to touch players, the keys legend to the others. A hidden
// one is neither drawn nor pressed; the game's own showing and hiding of
// the object is untouched.
class ForControls final : public Component {
  ENGINE_COMPONENT(ForControls)
 public:
  enum class Scheme : uint8_t { Touch, Keys };
  Scheme scheme = Scheme::Touch;

  // Whether it shows for the controls the player has now.
  bool ShownNow() const;
};

}  // namespace engine
