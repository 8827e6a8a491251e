/*
 * Plays a random clip from a pool for each game event, and one fixed click sound for buttons.
 */
#include "game/shell/KeshAudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"

void KeshAudioManager::SoundPlay(const Pool& sd) {
  // An empty pool stays silent and leaves no index to draw; an empty slot that is drawn also plays
  // nothing.
  if (sd.empty()) return;
  const int32_t index = engine::Random::Range(0, static_cast<int32_t>(sd.size()));
  if (engine::AudioSource* source = sd[static_cast<size_t>(index)].Get()) source->Play();
}

void KeshAudioManager::StartCash() { SoundPlay(SoundCash); }
void KeshAudioManager::EarnCash() { SoundPlay(SoundEarn); }
void KeshAudioManager::StartItemPut() { SoundPlay(SoundItemPut); }
void KeshAudioManager::StartBigBox() { SoundPlay(SoundBigBox); }

void KeshAudioManager::PlayClick() {
  if (ClickSound) ClickSound->Play();
}

void KeshAudioManager::Start() {
  // Only the buttons that exist now; hidden ones too, so a panel opened
  // later still clicks.
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(true)) {
    // The listener holds its own copy of the reference, so changing ClickSound later does not
    // alter buttons already bound.
    button->onClick.AddListener([click = ClickSound] {
      if (click) click->Play();
    });
  }
}
