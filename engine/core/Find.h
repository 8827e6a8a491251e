#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// The first component of type T in the running and persistent scenes, in
// hierarchy order; inactive objects only when asked.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  static_assert(std::is_base_of_v<Component, T>);
  const auto& found = Engine::Current().FindComponents(KindOf<T>(), includeInactive);
  return found.empty() ? nullptr : static_cast<T*>(found.front());
}

// Every component of type T, in the same order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  static_assert(std::is_base_of_v<Component, T>);
  const auto& found = Engine::Current().FindComponents(KindOf<T>(), includeInactive);
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

// The first active object with this name, or null.
GameObject* FindObject(std::string_view name);

}  // namespace engine
