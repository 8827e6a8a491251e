/*
 * Start reads the stored value once into ModeTake, shows its icon and binds the click. Each click
 * stores the opposite value and draws the icon from what the store then returns.
 */
#include "game/shell/KeshVolumeData.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/KeshBackend.h"

void KeshVolumeData::Start() {
  ModeTake = KeshBackend::GetVolume(Mode);
  ShowIcon(ModeTake);
  engine::GameObject* self = GetGameObject();
  engine::Button* button = self->GetComponent<engine::Button>();
  if (!button) button = self->AddComponent<engine::Button>();
  button->onClick.AddListener([self = engine::MakeRef(this)] {
    if (self) self->TakeAction();
  });
}

void KeshVolumeData::TakeAction() {
  // A stored value other than 0 or 1 leaves the switch stuck, as stored.
  if (ModeTake == 0.0f) {
    KeshBackend::SetVolume(1, Mode);
    ShowIcon(KeshBackend::GetVolume(Mode));
    ModeTake = 1;
  } else if (ModeTake == 1.0f) {
    KeshBackend::SetVolume(0, Mode);
    ShowIcon(KeshBackend::GetVolume(Mode));
    ModeTake = 0;
  }
}

void KeshVolumeData::ShowIcon(float value) {
  engine::Transform* transform = GetTransform();
  // Without a child there is no icon to change. A first child without an image yields null, which
  // ChangeSpriteModeFromFloat ignores.
  if (transform->ChildCount() == 0) return;
  engine::Image* image = transform->GetChild(0)->GetGameObject()->GetComponent<engine::Image>();
  KeshBackend::ChangeSpriteModeFromFloat(ActiveIcon, InactiveIcon, image, value);
}
