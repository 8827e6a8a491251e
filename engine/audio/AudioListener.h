#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks where the player hears from (the camera). Data only.
class AudioListener final : public Component {
  ENGINE_COMPONENT(AudioListener)
};

}  // namespace engine
