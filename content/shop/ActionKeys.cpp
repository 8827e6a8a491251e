/*
 * Puts a key label in front of a button's caption, either one given by the caller or one looked up
 * by the button's object name.
 */
#include "content/shop/ActionKeys.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace content {

engine::Button* WithKey(engine::Button* button, std::string_view keyLabel) {
  if (auto* caption = button->GetGameObject()->GetComponentInChildren<engine::Text>(true)) {
    caption->keyPrefix = std::string(keyLabel) + ' ';
    // Prepends on each call, so label a button once; twice gives "E E 拆箱".
    caption->text = caption->keyPrefix + caption->text;
  }
  return button;
}

engine::Button* WithActionKey(engine::Button* button) {
  for (const ActionKey& k : ActionKeys)
    if (button->GetGameObject()->name == k.button) return WithKey(button, k.label);
  return button;
}

}  // namespace content
