#include "game/shell/KeshAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/ui/Button.h"
#include "game/frame/KeshBackend.h"
#include "game/shell/VolumeMode.h"

void KeshAudio::Start() {
  if (MusicBg) MusicBg->Play();
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(true)) {
    button->onClick.AddListener([click = SoundClick] {
      if (click) click->Play();
    });
  }
}

void KeshAudio::LateUpdate() {
  // Every frame, so a switch anywhere in the interface is heard next frame.
  if (MusicBg) MusicBg->SetVolume(KeshBackend::GetVolume(VolumeMode::music));
  if (SoundClick) SoundClick->SetVolume(KeshBackend::GetVolume(VolumeMode::sound));
}
