/*
 * Keeps placements relative to the parent and works out world values by walking up the parents at
 * each call, with no cached result. Setters store local values, then Changed stamps a new version
 * from one shared counter and tells the watchers at or below the transform. Each transform counts
 * the watchers in its subtree and lists the children that have some, so a notification skips
 * branches nobody watches. Reparenting moves those counts from the old ancestors to the new ones
 * before the change is announced.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Scenes live on the main thread only.
uint64_t versionCounter = 0;
// The first number handed out is 1, so an ownVersion_ of 0 belongs to a default-constructed
// transform that has not changed yet.
uint64_t NextVersion() { return ++versionCounter; }

Vector3 DivideScale(const Vector3& v, const Vector3& s) {
  // A zero scale gives 0 instead of infinity or NaN, so a point on a flattened axis maps back to
  // local 0.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      ownVersion_(NextVersion()) {}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = Quaternion::Normalize(q);
  Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Changed();
}

void Transform::Changed() {
  // Stamped before the notification, so a watcher that reads Version inside its callback already
  // sees the new number.
  ownVersion_ = NextVersion();
  if (watchedBelow_ > 0) NotifyMoved();
}

void Transform::NotifyMoved() {
  for (TransformWatcher* w : watchers_) w->TransformChanged();
  for (Transform* child : watchedChildren_) child->NotifyMoved();
}

void Transform::NotifyLayer() {
  for (TransformWatcher* w : watchers_) w->LayerChanged();
}

// Duplicates are not filtered: a watcher added twice is told twice and needs two Unwatch calls.
void Transform::Watch(TransformWatcher& watcher) {
  watchers_.push_back(&watcher);
  CountWatchers(1);
}

void Transform::Unwatch(TransformWatcher& watcher) {
  auto it = std::find(watchers_.begin(), watchers_.end(), &watcher);
  // An unknown watcher must leave the counts alone, or they would no longer match the watcher
  // lists.
  if (it == watchers_.end()) return;
  watchers_.erase(it);
  CountWatchers(-1);
}

void Transform::LeaveParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  if (watchedBelow_) {
    std::erase(parent_->watchedChildren_, this);
    // This transform keeps its own watchedBelow_, which SetParent then adds to the new ancestors.
    parent_->CountWatchers(-watchedBelow_);
  }
  parent_ = nullptr;
}

void Transform::CountWatchers(int32_t delta) {
  for (Transform* t = this; t; t = t->parent_) {
    const bool was = t->watchedBelow_ > 0;
    t->watchedBelow_ += delta;
    // The parent's list changes only when the count crosses zero: 0 to 1 adds t, 2 to 1 does
    // nothing, 1 to 0 removes it.
    if (t->parent_ && was != (t->watchedBelow_ > 0)) t->parent_->WatchedChildChanged(*t);
  }
}

// A box of goods moved by its body tells the few parts that listen, without
// looking at each of its dozens of parts that do not.
void Transform::WatchedChildChanged(Transform& child) {
  if (child.watchedBelow_ > 0)
    watchedChildren_.push_back(&child);
  else
    std::erase(watchedChildren_, &child);
}

// Scales, rotates, then moves, and repeats this in the parent. With local position (1, 0, 0),
// scale 2 and no rotation, the point (3, 0, 0) becomes (7, 0, 0) in the parent's space.
Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down, in the opposite order: (7, 0, 0) less the position is
// (6, 0, 0), and divided by scale 2 it is (3, 0, 0) again.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return DivideScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left to leave the
  // local part.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // One change for both, so watchers hear of it once.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
  Changed();
}

// Multiplies axis by axis and ignores rotations, so under a turned parent with uneven scale it is
// only an approximation.
Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::Translate(const Vector3& delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion e = Quaternion::Euler(euler);
  // A turn about the object's own axes multiplies on the right and needs no parent; a turn about
  // world axes multiplies the world rotation on the left.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * e);
  else
    SetRotation(e * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  // The axis is brought into world space first, so both cases can apply the turn on the left.
  Vector3 worldAxis = space == Space::Self ? TransformDirection(axis) : axis;
  SetRotation(Quaternion::AngleAxis(angle, worldAxis) * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - Position();
  // A target at this very position gives no direction, and the rotation stays as it is.
  if (dir.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    Log::Error("child index out of range on \"" + Name() + "\": " + std::to_string(index));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name wins. For "arm/hand" the first round finds "arm" and leaves
    // "hand", which the next round looks for among the children of "arm".
    for (Transform* c : at->children_)
      if (c->Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this transform and gives null.
  return at == this ? nullptr : const_cast<Transform*>(at);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

uint64_t Transform::Changes() { return versionCounter; }

// Stamps come from one rising counter, so a new change anywhere up the chain exceeds all earlier
// stamps and raises this maximum.
uint64_t Transform::Version() const {
  uint64_t v = ownVersion_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->ownVersion_);
  return v;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = GetGameObject()->GetScene()->roots_;
  auto it = std::find(roots.begin(), roots.end(), GetGameObject());
  return static_cast<int>(it - roots.begin());
}

namespace {
template <class T>
void MoveInList(std::vector<T*>& list, T* item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase: in a list of five the highest index is 4, which is also where the
  // huge index of SetAsLastSibling ends up.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    MoveInList(parent_->children_, this, index);
    // Goes through the whole list in its new order, since moving one item can shift the others
    // too.
    for (Transform* sibling : parent_->children_) sibling->GetGameObject()->PlacedLast();
  } else {
    auto& roots = GetGameObject()->GetScene()->roots_;
    MoveInList(roots, GetGameObject(), index);
    for (GameObject* root : roots) root->PlacedLast();
  }
  Engine::Current().index_.TouchHierarchy(GetGameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Also refuses the transform itself as parent. A cycle would make the walks up the parents
  // endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("cannot parent \"" + Name() + "\" under its own descendant");
    return;
  }
  GameObject* go = GetGameObject();
  // World values depend on the old parent, so they are taken before the links change.
  const Vector3 wp = Position();
  const Quaternion wr = Rotation();
  const Vector3 ws = LossyScale();

  if (parent_) {
    LeaveParent();
  } else {
    // A copy made under a parent joined the roots last a moment ago.
    auto& roots = go->scene_->roots_;
    // For a reverse iterator, base() points one past its element; stepping on first gives the
    // forward iterator to the element itself.
    if (auto it = std::find(roots.rbegin(), roots.rend(), go); it != roots.rend()) roots.erase(std::next(it).base());
  }

  parent_ = parent;
  if (parent_ && watchedBelow_) {
    // The count of this subtree has not changed, so it is listed here directly and counting starts
    // at the parent.
    parent_->watchedChildren_.push_back(this);
    parent_->CountWatchers(watchedBelow_);
  }
  if (parent_) {
    parent_->children_.push_back(this);
    go->PlacedLast();
    Scene* target = parent_->GetGameObject()->scene_;
    if (target != go->scene_) Engine::Current().MoveToScene(go, target);
  } else {
    go->scene_->roots_.push_back(go);
    go->PlacedLast();
  }
  Engine::Current().index_.TouchHierarchy(go);

  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->Rotation()) * wr) : wr;
    // World scale 6 under a parent of scale 2 becomes local 3; where the parent's scale is 0 it
    // becomes 0.
    localScale_ = parent_ ? DivideScale(ws, parent_->LossyScale()) : ws;
  }
  // Needed even when the local values stay, because a new parent changes the world placement. It
  // comes after relinking, so watchers find the new hierarchy.
  Changed();
  // A root has no parent that could switch it off, hence true.
  go->RefreshActiveInHierarchy(parent_ ? parent_->GetGameObject()->ActiveInHierarchy() : true);
}

}  // namespace engine
