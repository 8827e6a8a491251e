#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Showing and hiding the player's buttons and panels, tolerating ones the
// scene does not have.
namespace Visibility {

inline void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

inline void Show(engine::Component* component, bool shown) {
  if (component) component->GetGameObject()->SetActive(shown);
}

template <class T>
void Show(const engine::Ref<T>& target, bool shown) {
  Show(target.Get(), shown);
}

}  // namespace Visibility
