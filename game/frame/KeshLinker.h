/*
 * A plain holder of button references: it has no methods, so nothing here sets, shows, hides or
 * listens to a button, and whoever uses one does that through the field. The class gives the
 * fields no target itself, so test a reference before using it, as KeshUI does with its panels.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// The buttons of the on-screen interface, wired by the content.
class KeshLinker : public engine::Component {
  ENGINE_COMPONENT(KeshLinker)
 public:
  engine::Ref<engine::Button> BtnInteract;
  engine::Ref<engine::Button> TurnOff;
  engine::Ref<engine::Button> Shop;
  engine::Ref<engine::Button> Customization;
  engine::Ref<engine::Button> LeaveCash;
  engine::Ref<engine::Button> SettingBtn;
  engine::Ref<engine::Button> TutorialBtn;
  engine::Ref<engine::Button> ActiveEraser;
  engine::Ref<engine::Button> EmptyHand;
  engine::Ref<engine::Button> SoundBtn;
  engine::Ref<engine::Button> PickUp;
  engine::Ref<engine::Button> DataPrompt;
  engine::Ref<engine::Button> DropBtn;
  engine::Ref<engine::Button> UnpackItem;
  engine::Ref<engine::Button> RotateLeft;
  engine::Ref<engine::Button> RotateRight;
  engine::Ref<engine::Button> PlaceBtn;
  engine::Ref<engine::Button> MoveBtn;
  engine::Ref<engine::Button> FillShelfBtn;
  engine::Ref<engine::Button> ChangePriceBtn;
};
