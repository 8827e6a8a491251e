#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"
#include "game/shell/VolumeMode.h"

// An on/off button for one of the stored volume values, with an icon for
// each state on its first child.
class KeshVolumeData : public engine::Component {
  ENGINE_COMPONENT(KeshVolumeData)
 public:
  // Shown while the volume is 1.
  engine::Sprite ActiveIcon;
  // Shown while the volume is 0.
  engine::Sprite InactiveIcon;
  VolumeMode Mode = VolumeMode::music;
  // The switch's current value, 0 or 1.
  float ModeTake = 0;

  // The switch's click action: flips 0 and 1 and stores the new value.
  void TakeAction();

 protected:
  void Start() override;

 private:
  void ShowIcon(float value);
};
