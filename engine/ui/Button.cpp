/*
 * Click tests CanBeClicked once, before the listeners run, so nothing they change alters its
 * result.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

bool Button::CanBeClicked() const { return interactable && IsActiveAndEnabled(); }

bool Button::Click() {
  if (!CanBeClicked()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
