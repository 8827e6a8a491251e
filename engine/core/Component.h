#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The per-frame hooks a component class has of its own.
struct UpdateHooks {
  bool fixedUpdate = false, update = false, lateUpdate = false;
};

// Every concrete component declares itself with this, so template copies can
// clone it through its copy constructor, and the frame calls only the
// per-frame hooks the class overrides (a hook it inherits from Component
// does nothing, so calling it would cost a frame for nothing).
#define ENGINE_COMPONENT(Type)                                                                    \
 public:                                                                                          \
  std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); } \
  const char* TypeName() const override { return #Type; }                                         \
  ::engine::UpdateHooks DeclaredHooks() const override {                                          \
    return {!std::is_same_v<decltype(&Type::FixedUpdate), ::engine::Component::Hook>,             \
            !std::is_same_v<decltype(&Type::Update), ::engine::Component::Hook>,                  \
            !std::is_same_v<decltype(&Type::LateUpdate), ::engine::Component::Hook>};             \
  }

// A piece of behaviour or data on a scene object. Hooks are called by the
// engine in the frame order written in docs/architecture.md.
class Component : public EngineObject {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;
  virtual UpdateHooks DeclaredHooks() const = 0;
  // The type of a per-frame hook a class inherits unchanged.
  using Hook = void (Component::*)();

  GameObject* GetGameObject() const { return gameObject_; }
  Transform* GetTransform() const;
  const std::string& Name() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }
  bool HasWoken() const { return woken_; }

  // Frame tasks owned by this component. A task runs synchronously up to its
  // first wait; it ends when the object is deactivated or destroyed.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();

  // Delayed and repeated calls, cancelled when the component is destroyed.
  void Invoke(std::function<void()> call, float delay, std::string name = {});
  void InvokeRepeating(std::function<void()> call, float delay, float rate, std::string name = {});
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name = {}) const;

  // A message sent by method name to this component's object; return true
  // when the method exists here.
  virtual bool OnMessage(std::string_view method, std::string_view argument) { return false; }

  // Out of the per-frame walks: Update, LateUpdate and FixedUpdate are not
  // called until ResumeUpdates. For a component with nothing to do until
  // something happens, so that waiting costs no frame anything. Either may
  // be called at any time, from any hook; a component resumed during a walk
  // is called in it if its turn has not passed yet.
  void SuspendUpdates();
  void ResumeUpdates();
  bool UpdatesSuspended() const { return suspended_; }

 protected:
  virtual void Wake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics events, delivered also to disabled components.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class ComponentIndex;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool suspended_ = false;
  UpdateHooks hooks_;       // as declared, read when registered
  uint64_t updateOrder_ = 0;  // registration order: the order of the walks
  int32_t indexClass_ = -1;   // in the engine's ComponentIndex, while live
  uint32_t indexSlot_ = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

inline Transform* Component::GetTransform() const { return gameObject_->GetTransform(); }

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
