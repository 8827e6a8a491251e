/*
 * Links a component to the physics world. Enabling registers the collider, and from then on a
 * non-null state_ marks it as registered and leads to the world that must hear of changes, removal
 * and destruction. Shape queries don't use that state: they rebuild the geometry from the current
 * transform, with the derived class supplying the dimensions.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

Collider::Collider(const Collider& other) : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  if (state_) state_->world->ForgetCollider(*this);
}

void Collider::SetCenter(const Vector3& center) {
  center_ = center;
  GeometryChanged();
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  GeometryChanged();
}

ColliderGeometry Collider::Geometry() const {
  ColliderGeometry g;
  const Transform* t = GetTransform();
  g.center = t->TransformPoint(center_);
  g.rotation = t->Rotation();
  // Runs last so that a derived class can replace the centre or rotation set above, as
  // CharacterBody does to stay upright.
  FillGeometry(g, t->LossyScale());
  return g;
}

engine::Bounds Collider::Bounds() const { return detail::GeometryBounds(Geometry()); }

Vector3 Collider::ClosestPoint(const Vector3& point) const { return detail::GeometryClosestPoint(Geometry(), point); }

Rigidbody* Collider::AttachedRigidbody() const {
  // A registered collider answers from the body recorded in its state; only an unregistered one
  // searches its own object and then the parents, nearest first.
  if (state_) return state_->body ? state_->body->rigidbody : nullptr;
  for (const GameObject* go = GetGameObject(); go; go = go->ParentObject())
    if (auto* rb = go->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::OnEnable() { Engine::Current().GetSubsystem<PhysicsWorld>().Impl().AddCollider(*this); }

void Collider::OnDisable() {
  if (state_) state_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (state_) state_->world->RemoveCollider(*this);
}

void Collider::GeometryChanged() {
  if (state_) state_->world->ColliderChanged(*this);
}

}  // namespace engine
