#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// The first component of type T in the running and persistent scenes, in
// hierarchy order; inactive objects only when asked.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Current().AnyObject([&](GameObject* go) {
    if (!includeInactive && !go->ActiveInHierarchy()) return false;
    found = go->GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Current().ForEachObject([&](GameObject* go) {
    if (!includeInactive && !go->ActiveInHierarchy()) return;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  });
  return out;
}

// The first active object with this name, or null.
GameObject* FindObject(std::string_view name);

}  // namespace engine
