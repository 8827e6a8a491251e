#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

// The panels of the shop's interface, wired by the content.
class KeshUI : public engine::Component {
  ENGINE_COMPONENT(KeshUI)
 public:
  engine::Ref<engine::GameObject> PanelLoginName;
  engine::Ref<engine::GameObject> PanelComputer;
  engine::Ref<engine::GameObject> PanelSettings;
  engine::Ref<engine::GameObject> PanelTutorial0;
  engine::Ref<engine::GameObject> PanelTutorial1;
  engine::Ref<engine::GameObject> PanelGhost;
  engine::Ref<engine::GameObject> PanelColorize;
  engine::Ref<engine::GameObject> PanelPrices;
  engine::Ref<engine::GameObject> PanelController;
  engine::Ref<engine::GameObject> PanelJoystick;
  engine::Ref<engine::GameObject> carPrice;
  engine::Ref<engine::GameObject> carPrice2;

  // false: shows tutorial page 1 at once. true: page 0 for two seconds,
  // then page 1.
  void SetTutorialFirstTime(bool mode);

 private:
  engine::Task TutorialPages();
};
