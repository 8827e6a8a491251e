#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"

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

// The answer is kept until the scene next changes (see SceneVersion).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  struct Answer {
    uint64_t version = 0;
    std::vector<T*> found;
  };
  static Answer answers[2];
  Answer& answer = answers[includeInactive ? 1 : 0];
  if (answer.version != SceneVersion()) {
    answer.found.clear();
    Engine::Current().ForEachObject([&](GameObject* go) {
      if (!includeInactive && !go->ActiveInHierarchy()) return;
      for (T* t : go->GetComponents<T>()) answer.found.push_back(t);
    });
    answer.version = SceneVersion();
  }
  return answer.found;
}

// The first active object with this name, or null.
GameObject* FindObject(std::string_view name);

}  // namespace engine
