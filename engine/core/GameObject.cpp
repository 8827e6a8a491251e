/*
 * Implements scene objects: creating them, attaching components, and passing activity changes down
 * the hierarchy. An object stores its own active flag and an effective one, which is true only if
 * its parent is effectively active too. A change first updates the effective flags of the subtree,
 * then has the engine wake or disable the objects that flipped. While the scene is being built,
 * flags still change but nothing is woken from here.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string objectName, Scene* scene) : name(std::move(objectName)), scene_(scene) {
  // The transform goes in first, because activity changes, layer changes and child lookups use
  // transform_ without a null check.
  Attach(std::make_unique<Transform>());
}

// Copies plain fields only. Components, and so transform_, must be attached afterwards, and the
// effective flag starts as if no parent were inactive.
GameObject::GameObject(const GameObject& other, Scene* scene)
    : EngineObject(other),
      name(other.name),
      tag(other.tag),
      isStatic(other.isStatic),
      scene_(scene),
      layer_(other.layer_),
      activeSelf_(other.activeSelf_),
      activeInHierarchy_(other.activeSelf_) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string objectName) {
  return Engine::Current().ActiveScene().CreateObject(std::move(objectName));
}

GameObject* GameObject::Create(std::string objectName, Transform* parent) {
  GameObject* go = Create(std::move(objectName));
  if (parent) go->GetTransform()->SetParent(parent, false);
  return go;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("layer out of range 0..31: " + std::to_string(layer));
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  transform_->NotifyLayer();
}

// The owner and transform_ are set before registering and waking, so hooks that run from there can
// already reach the object.
void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  if (auto* t = dynamic_cast<Transform*>(raw)) transform_ = t;
  components_.push_back(std::move(component));
  Engine::Current().Register(raw);
  if (!scene_->IsBuilding() && activeInHierarchy_) Engine::Current().WakeAndEnable(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* parent = ParentObject();
  // A root counts as having an active parent. Activating an object under an inactive parent sets
  // activeSelf_ but leaves the effective flag false, so nothing wakes.
  RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  // Flags of the whole subtree change first, so that a component woken or
  // disabled below sees its children in their new state.
  std::vector<Ref<GameObject>> changed;
  CollectActivityChange(parentActive, changed);
  if (changed.empty() || scene_->IsBuilding()) return;
  const bool now = activeInHierarchy_;
  for (auto& ref : changed) {
    GameObject* go = ref.Get();
    // The list holds weak references because a hook may also destroy an object still waiting in
    // it; that entry then reads null.
    if (!go || go->activeInHierarchy_ != now) continue;  // a hook changed it again meanwhile
    if (now)
      Engine::Current().ObjectBecameActive(go);
    else
      Engine::Current().ObjectBecameInactive(go);
  }
}

void GameObject::CollectActivityChange(bool parentActive, std::vector<Ref<GameObject>>& changed) {
  const bool now = activeSelf_ && parentActive;
  // An unchanged effective flag means nothing below can change either, so the walk stops. A child
  // with activeSelf_ false is skipped this way when its parent is switched on.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine::Current().index_.Touch(this);
  changed.emplace_back(this);
  for (Transform* child : transform_->Children()) child->GetGameObject()->CollectActivityChange(now, changed);
}

namespace {
// Scenes live on the main thread only.
uint64_t lastSiblingKey = 0;
}  // namespace

// One counter serves all sibling lists, so keys have gaps within a list, but the newest placed is
// always the highest.
void GameObject::PlacedLast() { siblingKey_ = ++lastSiblingKey; }

int GameObject::ChildCount() const { return transform_->ChildCount(); }
GameObject* GameObject::ChildObject(int index) const { return transform_->GetChild(index)->GetGameObject(); }
GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->Parent();
  return p ? p->GetGameObject() : nullptr;
}

bool GameObject::SendMessage(std::string_view method, std::string_view argument) {
  bool handled = false;
  // Indexing stays valid if a handler adds a component and the vector reallocates. The |= does not
  // short-circuit, so components after the first that handles the message get it too.
  for (size_t i = 0; i < components_.size(); ++i) handled |= components_[i]->OnMessage(method, argument);
  return handled;
}

}  // namespace engine
