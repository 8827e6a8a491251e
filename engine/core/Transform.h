#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class Space { Self, World };

// Told when a watched transform moves, turns, scales or changes parent,
// itself or through any parent, and when its object's layer changes. Called
// inside the change: note what needs doing and do it later, leaving the
// hierarchy and every watch list alone.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;
  virtual void LayerChanged() {}

 protected:
  ~TransformWatcher() = default;
};

// Placement of a scene object: local position, rotation and scale relative
// to the parent, and the ordered list of children. Every object has exactly
// one, created with it.
class Transform final : public Component {
  ENGINE_COMPONENT(Transform)
 public:
  Transform() = default;
  Transform(const Transform& other);  // copies the placement, not the links

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());

  Transform* Parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values stay.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // A direct child by name, or a path of names separated by "/".
  Transform* Find(std::string_view nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* ancestor) const;

  // Counts changes of this transform or any ancestor.
  uint64_t Version() const;
  // Counts changes of this transform's own placement and parent only.
  uint64_t OwnVersion() const { return ownVersion_; }
  // Counts the changes of every transform so far.
  static uint64_t Changes();

  // Physics and navigation learn of moves this way instead of looking at
  // every transform each frame. A watcher unwatches before it goes.
  void Watch(TransformWatcher& watcher);
  void Unwatch(TransformWatcher& watcher);

 private:
  friend class GameObject;
  friend class Engine;

  // Every change of the placement goes through here.
  void Changed();
  void NotifyMoved();
  void NotifyLayer();
  // Keeps the count of watchers below each ancestor, and each ancestor's
  // list of the children with watchers at or below them.
  void CountWatchers(int32_t delta);
  // Out of its parent's children, its watchers out of the ancestors' counts.
  void LeaveParent();
  void WatchedChildChanged(Transform& child);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t ownVersion_ = 0;
  std::vector<TransformWatcher*> watchers_;
  int32_t watchedBelow_ = 0;  // watchers of this transform and its descendants
  std::vector<Transform*> watchedChildren_;  // the children whose watchedBelow_ is above 0
};

}  // namespace engine
