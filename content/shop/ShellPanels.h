#pragma once

#include "content/shop/Hud.h"

class KeshController;

namespace content {

// The shop's settings and welcome dialogs: the settings panel (the four
// sliders, the click-sound switch and a music button), the colour panel
// (three tint sliders and its back button), the first-launch shop-name
// panel and the two tutorial pages, the second a carousel of the desktop
// controls. They fill the matching fields of the HUD.
class ShellPanels {
 public:
  ShellPanels() = delete;

  // Carousel cards of the controls page, in order.
  static constexpr int TutorialCards = 4;

  static void Build(HudParts& hud);
  // What needs the game manager and the sound manager, built after them:
  // the settings' music button and the follower of the click-sound switch.
  static void Wire(const HudParts& hud, KeshController* controller);
};

}  // namespace content
