/*
 * Walks from an object up through its parents to decide visibility: one disabled canvas on the way
 * hides it, and so does reaching the top without meeting a canvas.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

bool IsShown(const GameObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  bool underCanvas = false;
  for (const GameObject* go = &object; go; go = go->ParentObject())
    if (const Canvas* canvas = go->GetComponent<Canvas>()) {
      if (!canvas->IsEnabled()) return false;
      underCanvas = true;
    }
  return underCanvas;
}

bool IsShown(const Component& widget) {
  return widget.IsEnabled() && widget.GetGameObject() && IsShown(*widget.GetGameObject());
}

}  // namespace engine::ui
