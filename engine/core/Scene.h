#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Owns the scene objects of one loaded scene. The hierarchy order (roots in
// creation order, children in sibling order) is the order finds walk.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  // True while content code is still building it: nothing wakes yet.
  bool IsBuilding() const { return building_; }

  GameObject* CreateObject(std::string name);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }

  // Depth first from the roots until fn returns true; returns whether it did.
  template <class Fn>
  bool AnyObject(Fn&& fn) const {
    auto roots = roots_;
    for (GameObject* root : roots)
      if (AnyFrom(root, fn)) return true;
    return false;
  }

  // Every object, depth first from the roots.
  template <class Fn>
  void ForEachObject(Fn&& fn) const {
    auto roots = roots_;  // fn may create objects
    for (GameObject* root : roots) ForEachFrom(root, fn);
  }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  template <class Fn>
  static void ForEachFrom(GameObject* go, Fn& fn);
  template <class Fn>
  static bool AnyFrom(GameObject* go, Fn& fn);

  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject* object);
  // Moves objects whose destroy has run into `graveyard`.
  void RemoveDead(std::vector<std::unique_ptr<GameObject>>& graveyard);

  std::string name_;
  int buildIndex_;
  bool building_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<GameObject*> roots_;                    // parentless objects, in root order
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class Fn>
void Scene::ForEachFrom(GameObject* go, Fn& fn) {
  fn(go);
  for (int i = 0; i < go->ChildCount(); ++i) ForEachFrom(go->ChildObject(i), fn);
}
template <class Fn>
bool Scene::AnyFrom(GameObject* go, Fn& fn) {
  if (fn(go)) return true;
  for (int i = 0; i < go->ChildCount(); ++i)
    if (AnyFrom(go->ChildObject(i), fn)) return true;
  return false;
}
}  // namespace engine
