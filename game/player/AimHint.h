#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class KeshCharacter;

// Two lines of help on the player's screen. The aim line says what the
// look ray is on (a box and how many units it holds, a shelf level and its
// price, the door, the computer) and which keys act on it, quoting the
// captions of the action buttons offered, so it names the keys the buttons
// show. The goal line says what to do next while the shop is new: order,
// unpack, stock, open, serve; it goes once the first sale is booked. Each
// label's parent is shown only while its line has text, and neither shows
// while a panel or the payment terminal is open.
class AimHint : public engine::Component {
  ENGINE_COMPONENT(AimHint)
 public:
  engine::Ref<KeshCharacter> Player;
  engine::Ref<engine::Text> AimLine;
  engine::Ref<engine::Text> GoalLine;

  // Seconds between two looks at the shop for the goal line.
  static constexpr float GoalInterval = 0.5f;

  // What the lines say now (tests read them).
  std::string AimText() const;
  std::string GoalText();

 protected:
  // After the dispatcher has offered this frame's buttons.
  void LateUpdate() override;

 private:
  // A panel or the terminal is open: the lines keep out of its way.
  bool PanelOpen() const;

  float untilGoal_ = 0;
  bool served_ = false;
};
