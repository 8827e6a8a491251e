#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/builder/Node.h"
#include "game/customize/Mode.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace content {

// A keypad key and the text it types.
using Key = std::pair<engine::Button*, std::string>;

// Everything on the shop's screen the components are wired to.
struct HudParts {
  Node canvas;

  // Status.
  engine::Text* nameStore = nullptr;
  engine::Text* cashValue = nullptr;
  engine::Text* storeLevel = nullptr;
  engine::Image* levelFill = nullptr;
  Node notificationTemplate;
  // The aim's one-line hint and the next step (written by the player's AimHint).
  engine::Text* aimHint = nullptr;
  engine::Text* goalHint = nullptr;
  Node loadImage;
  std::vector<Node> outline;

  // The action and menu buttons.
  engine::Button* btnInteract = nullptr;
  engine::Button* turnOff = nullptr;  // on the computer screen, set by its builder
  engine::Button* leaveCash = nullptr;
  engine::Button* settingBtn = nullptr;
  engine::Button* tutorialBtn = nullptr;
  engine::Button* activeEraser = nullptr;
  engine::Button* emptyHand = nullptr;
  engine::Button* soundBtn = nullptr;
  engine::Button* pickUp = nullptr;
  engine::Button* dataPrompt = nullptr;
  engine::Button* dropBtn = nullptr;
  engine::Button* unpackItem = nullptr;
  engine::Button* rotateLeft = nullptr;
  engine::Button* rotateRight = nullptr;
  engine::Button* placeBtn = nullptr;
  engine::Button* moveBtn = nullptr;
  engine::Button* fillShelfBtn = nullptr;
  engine::Button* changePriceBtn = nullptr;

  // Panels.
  Node panelLoginName;
  Node panelComputer;
  Node panelSettings;
  Node panelTutorial0;
  Node panelTutorial1;
  Node panelGhost;
  Node panelColorize;
  Node panelPrices;
  Node panelController;
  Node panelJoystick;
  Node carPrice;
  Node carPrice2;

  // Settings and colour sliders with the setting each edits.
  std::vector<std::pair<engine::Slider*, Morvane::Enum::Mode>> sliders;
  engine::Slider* colorR = nullptr;
  engine::Slider* colorG = nullptr;
  engine::Slider* colorB = nullptr;
  engine::Button* colorBack = nullptr;

  // The price panel's keypad (types into its input field).
  std::vector<Key> priceKeys;
  engine::Button* priceClear = nullptr;

  // The checkout: the card terminal, its keypad, and the receipt.
  Node bankInput;
  std::vector<Key> terminalKeys;
  engine::Button* terminalClear = nullptr;
  engine::Text* terminalDue = nullptr;  // the total to type, on the terminal's screen
  engine::Button* checkValue = nullptr;  // "Conferm" under carPrice2
  Node receiptList;                      // first child: the hidden row template
  engine::Text* receiptTotal = nullptr;
};

// The shop's screen on the 1920×1080 reference layout: status bar,
// notifications, the on-screen controls and action buttons, and the
// dialogs (shop name, tutorial, settings, colour, prices, checkout). The
// computer screen's contents are built into `panelComputer` separately.
// Dialogs start hidden; the loading picture starts shown, on top.
class Hud {
 public:
  Hud() = delete;

  static HudParts Build();
  // The receipt lives on a small screen on the counter, not on the overlay.
  static void BuildReceipt(HudParts& hud, const Node& parent);
  // Puts the loading picture last, so it covers everything built before.
  static void BringLoadingToFront(const HudParts& hud);
};

}  // namespace content
