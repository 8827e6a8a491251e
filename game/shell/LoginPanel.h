#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

// The first-launch shop-name panel. Confirming names the shop "超市", lets
// the player move and, unless blocked, opens the tutorial. The panel itself
// is closed by its authored button bindings.
class LoginPanel : public engine::Component {
  ENGINE_COMPONENT(LoginPanel)
 public:
  // The panel's confirm button: the first button below it, found on waking.
  engine::Ref<engine::Button> BtnVerifie;

  void NextTutorial();

 protected:
  void Wake() override;
};
