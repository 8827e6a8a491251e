#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/CloneContext.h"
#include "engine/core/EngineObject.h"

namespace engine {

// Weak handle to a scene object or component. Reads as empty once the
// target has been destroyed (after the deferred destroy has run). When the
// component holding it is copied as part of a template, a reference into
// the copied hierarchy is remapped to the copy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : block_(target ? static_cast<const EngineObject*>(target)->Handle() : nullptr) {}
  Ref(T& target) : Ref(&target) {}

  Ref(const Ref& other) : block_(CloneContext::Remap(other.block_)) {}
  Ref& operator=(const Ref& other) {
    block_ = CloneContext::Remap(other.block_);
    return *this;
  }
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    static_assert(std::is_base_of_v<EngineObject, T>, "Ref targets are scene objects or components");
    return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  void Reset() { block_.reset(); }

 private:
  std::shared_ptr<HandleBlock> block_;
};

// Ref to a component or object, deduced: MakeRef(this).
template <class T>
Ref<T> MakeRef(T* target) {
  return Ref<T>(target);
}

}  // namespace engine
