#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;

// A named scene object with one transform, a layer (0-31), an active flag
// and its components. Owned by its scene; reached elsewhere through Ref.
class GameObject final : public EngineObject {
 public:
  std::string name;
  std::string tag;
  // Part of the fixed scene (floors, walls): the navigation mesh is built from these.
  bool isStatic = false;

  ~GameObject() override;

  // A new active object in the running scene (or the scene being built).
  static GameObject* Create(std::string name = "GameObject");
  static GameObject* Create(std::string name, Transform* parent);

  Transform* GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }

  int Layer() const { return layer_; }
  void SetLayer(int layer);
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, self included; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self, then each parent in turn.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls the method on every component of this object that knows it.
  bool SendMessage(std::string_view method, std::string_view argument = {});

  int ChildCount() const;
  GameObject* ChildObject(int index) const;
  GameObject* ParentObject() const;

  // Calls fn for this object and every descendant, depth first.
  template <class Fn>
  void ForEachInHierarchy(Fn&& fn) const;

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend class ComponentIndex;
  GameObject(std::string objectName, Scene* scene);
  GameObject(const GameObject& other, Scene* scene);

  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy(bool parentActive);
  void CollectActivityChange(bool parentActive, std::vector<Ref<GameObject>>& changed);
  // Called as the object joins the end of its siblings (or of the roots),
  // and on each of a reordered list in its new order.
  void PlacedLast();

  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  uint64_t siblingKey_ = 0;  // rises along its list of siblings (or roots)
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class Fn>
void GameObject::ForEachInHierarchy(Fn&& fn) const {
  fn(const_cast<GameObject*>(this));
  for (int i = 0; i < ChildCount(); ++i) ChildObject(i)->ForEachInHierarchy(fn);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < ChildCount(); ++i)
    if (T* t = ChildObject(i)->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInHierarchy([&](GameObject* go) {
    if (!includeInactive && !go->ActiveInHierarchy()) return;
    for (auto& c : go->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* go = this; go; go = go->ParentObject())
    if (T* found = go->GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace engine

#include "engine/core/Transform.h"
