#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class InputField;

// A panel that has the player's attention while it is shown. A window
// build frees the mouse pointer for clicking while any dialog is up; the
// last shown one in drawing order takes the keys: Enter presses `confirm`,
// Esc presses `close`, and typed digits, '.' and Backspace edit `field`.
// Each of the three may be empty (a dialog the rules keep open has no
// `close`).
class Dialog final : public Component {
  ENGINE_COMPONENT(Dialog)
 public:
  Ref<Button> confirm;
  Ref<Button> close;
  Ref<InputField> field;
};

}  // namespace engine
