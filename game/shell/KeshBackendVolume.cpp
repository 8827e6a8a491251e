/*
 * Keeps each volume switch as a float in the preferences under its own key, and turns such a value
 * into one of two sprites. A mode without a key reads as 0 and stores nothing.
 */
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/frame/KeshBackend.h"
#include "game/shell/VolumeMode.h"

namespace {

// The key of each volume switch; null for a value outside the enumeration.
const std::string* VolumeKey(VolumeMode mode) {
  switch (mode) {
    case VolumeMode::music:
      return &KeshBackend::MusicId;
    case VolumeMode::sound:
      return &KeshBackend::SoundID;
    case VolumeMode::effect:
      return &KeshBackend::Effectid;
  }
  return nullptr;
}

}  // namespace

float KeshBackend::GetVolume(VolumeMode mode) {
  const std::string* key = VolumeKey(mode);
  return key ? engine::Prefs::Get().GetFloat(*key) : 0.0f;
}

void KeshBackend::SetVolume(float value, VolumeMode mode) {
  if (const std::string* key = VolumeKey(mode)) engine::Prefs::Get().SetFloat(*key, value);
}

void KeshBackend::ChangeSpriteModeFromFloat(const engine::Sprite& active, const engine::Sprite& inactive,
                                            engine::Image* manager, float value) {
  if (!manager) return;
  // Both compares are exact, so a value between the two states, such as 0.5, leaves the sprite as
  // it was.
  if (value == 0.0f)
    manager->sprite = inactive;
  else if (value == 1.0f)
    manager->sprite = active;
}
