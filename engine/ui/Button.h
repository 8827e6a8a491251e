#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace engine {

// A pressable widget. The window build calls Click() when a press lands on
// it; bots and tests call the same.
class Button final : public Component {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  Event<> onClick;

  // Runs the click listeners only when the button can be pressed: its
  // object is active in the hierarchy, the component enabled and the button
  // interactable. Returns whether it acted. (Logic tests need no canvas;
  // the window only reaches buttons it draws, which are under one.)
  bool Click();
  bool CanBeClicked() const;
  // Runs the listeners without that check.
  void Invoke() { onClick.Invoke(); }
};

}  // namespace engine
