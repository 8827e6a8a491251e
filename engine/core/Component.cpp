/*
 * Connects a component to the current engine, which holds the tasks, delayed calls and hook lists.
 * The methods here pass the component along as owner, so that stopping or cancelling touches only
 * its own entries. Delayed calls go straight into the engine's invocation list.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::Component(const Component& other) : EngineObject(other), enabled_(other.enabled_) {}

Component::~Component() = default;

// Needs an attached game object, unlike IsActiveAndEnabled, which gives false without one.
const std::string& Component::Name() const { return gameObject_->name; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the engine is told, so it sees the new state.
  enabled_ = enabled;
  Engine::Current().ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy(); }

void Component::SuspendUpdates() {
  if (suspended_) return;
  suspended_ = true;
  if (updateOrder_ != 0) Engine::Current().RemoveFromHookLists(this);
}

void Component::ResumeUpdates() {
  if (!suspended_) return;
  suspended_ = false;
  // A component whose handle no longer has a target is not put back in the lists.
  if (updateOrder_ != 0 && Handle()->target) Engine::Current().AddToHookLists(this);
}

TaskId Component::StartTask(Task task) { return Engine::Current().StartTask(this, std::move(task)); }
void Component::StopTask(TaskId id) { Engine::Current().StopTask(this, id); }
void Component::StopAllTasks() { Engine::Current().StopTasksOf(this); }

void Component::Invoke(std::function<void()> call, float delay, std::string name) {
  auto& e = Engine::Current();
  // Due at the current time plus the delay: 12 for a delay of 2 at time 10. The -1 marks a single
  // call; InvokeRepeating raises negative rates to 0, so a repeating call never carries it.
  e.invocations_.push_back(std::make_unique<Engine::Invocation>(
      Engine::Invocation{this, std::move(call), std::move(name), e.time_ + delay, -1.0f, e.frame_}));
}

void Component::InvokeRepeating(std::function<void()> call, float delay, float rate, std::string name) {
  auto& e = Engine::Current();
  e.invocations_.push_back(std::make_unique<Engine::Invocation>(
      Engine::Invocation{this, std::move(call), std::move(name), e.time_ + delay, rate < 0 ? 0 : rate, e.frame_}));
}

void Component::CancelInvoke() {
  // Entries are only marked and stay in the list, which is why IsInvoking skips cancelled ones.
  for (auto& inv : Engine::Current().invocations_)
    if (inv->owner == this) inv->cancelled = true;
}

void Component::CancelInvoke(std::string_view name) {
  for (auto& inv : Engine::Current().invocations_)
    if (inv->owner == this && inv->name == name) inv->cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
  // An empty name matches any pending call here, whereas CancelInvoke with an empty name matches
  // only calls stored without one.
  for (auto& inv : Engine::Current().invocations_)
    if (inv->owner == this && !inv->cancelled && (name.empty() || inv->name == name)) return true;
  return false;
}

}  // namespace engine
