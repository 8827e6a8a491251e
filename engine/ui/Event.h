#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Ref.h"

namespace engine {

// The listener list of a widget event (click, value changed, end of edit).
//
// Two kinds of listeners are kept apart:
// - authored listeners, set up by content builders: they belong to the
//   widget like its other authored fields, run first, survive
//   RemoveAllListeners() and are copied with the widget; their target is a
//   Ref, so a copy of a template calls the copy of a target inside it;
// - code listeners, added at run time: removed all at once by
//   RemoveAllListeners(), and never copied (a copy starts without them).
//
// Invoking works on a snapshot, so listeners may rebind the event they are
// called from; the change applies from the next invocation.
template <class... Args>
class Event {
 public:
  using Call = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  Event() = default;
  Event(const Event& other) {
    authored_.reserve(other.authored_.size());
    for (const auto& a : other.authored_) authored_.push_back(std::make_shared<const Authored>(*a));
  }
  Event(Event&&) noexcept = default;
  Event& operator=(const Event&) = delete;
  Event& operator=(Event&&) noexcept = default;

  // --- code listeners -------------------------------------------------------
  ListenerId AddListener(Call call) {
    ListenerId id = ++lastId_;
    code_.push_back(std::make_shared<const Code>(Code{id, std::move(call)}));
    return id;
  }
  // Removes one code listener; false when it is not (or no longer) there.
  bool RemoveListener(ListenerId id) {
    for (auto it = code_.begin(); it != code_.end(); ++it)
      if ((*it)->id == id) {
        code_.erase(it);
        return true;
      }
    return false;
  }
  // Removes the code listeners only; authored ones stay.
  void RemoveAllListeners() { code_.clear(); }

  // --- authored listeners ---------------------------------------------------
  // `call` receives the target; it is skipped once the target is gone.
  template <class T>
  void AddAuthoredListener(const Ref<T>& target, std::type_identity_t<std::function<void(T&, Args...)>> call) {
    static_assert(std::is_base_of_v<EngineObject, T>, "targets are scene objects or components");
    authored_.push_back(std::make_shared<const Authored>(Authored{
        Ref<EngineObject>(target.Get()), true,
        [call = std::move(call)](EngineObject* o, Args... args) { call(*static_cast<T*>(o), args...); }}));
  }
  template <class T>
  void AddAuthoredListener(T* target, std::type_identity_t<std::function<void(T&, Args...)>> call) {
    AddAuthoredListener(Ref<T>(target), std::move(call));
  }
  // An authored call that touches no scene object (it must not capture one:
  // captured pointers are not remapped in copies).
  void AddAuthoredListener(Call call) {
    authored_.push_back(std::make_shared<const Authored>(
        Authored{{}, false, [call = std::move(call)](EngineObject*, Args... args) { call(args...); }}));
  }

  int AuthoredCount() const { return static_cast<int>(authored_.size()); }
  int CodeCount() const { return static_cast<int>(code_.size()); }
  int ListenerCount() const { return AuthoredCount() + CodeCount(); }

  // Authored listeners first, each kind in the order added.
  void Invoke(Args... args) {
    auto authored = authored_;
    auto code = code_;
    for (const auto& a : authored) {
      if (!a->hasTarget)
        a->call(nullptr, args...);
      else if (EngineObject* target = a->target.Get())
        a->call(target, args...);
    }
    for (const auto& c : code) c->call(args...);
  }

 private:
  struct Authored {
    Ref<EngineObject> target;  // copying remaps it inside a template copy
    bool hasTarget = false;
    std::function<void(EngineObject*, Args...)> call;
  };
  struct Code {
    ListenerId id;
    Call call;
  };

  std::vector<std::shared_ptr<const Authored>> authored_;
  std::vector<std::shared_ptr<const Code>> code_;
  ListenerId lastId_ = 0;
};

}  // namespace engine
