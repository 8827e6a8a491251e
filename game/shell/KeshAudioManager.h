#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

// Pools of interchangeable sound effects, one drawn at random per play, and
// the click sound of every interface button.
class KeshAudioManager : public engine::Component {
  ENGINE_COMPONENT(KeshAudioManager)
 public:
  using Pool = std::vector<engine::Ref<engine::AudioSource>>;

  Pool SoundCash;
  Pool SoundEarn;
  Pool SoundItemPut;
  Pool SoundBigBox;
  engine::Ref<engine::AudioSource> ClickSound;

  // Plays one source of the pool, chosen uniformly. An empty pool (or a
  // destroyed source) plays nothing.
  static void SoundPlay(const Pool& sd);
  void StartCash();
  void EarnCash();
  void StartItemPut();
  void StartBigBox();

  // Plays the scene's click sound; for player actions that start with it.
  void PlayClick();

 protected:
  void Start() override;
};
