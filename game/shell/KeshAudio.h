#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

// Background music and a button click, their volumes following the stored
// music and sound switches every frame.
class KeshAudio : public engine::Component {
  ENGINE_COMPONENT(KeshAudio)
 public:
  engine::Ref<engine::AudioSource> MusicBg;
  engine::Ref<engine::AudioSource> SoundClick;

 protected:
  void Start() override;
  void LateUpdate() override;
};
