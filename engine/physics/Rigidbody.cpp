/*
 * Keeps a body's settings and start velocities in plain fields and mirrors them into the physics
 * world while `state_` is set. Each setter stores its value before telling the world, so the world
 * can read the new value from the component. Calls that touch the Bullet body go through `Live()`
 * first, whereas settings only need `state_`.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

// The velocities, the sleep request and `state_` keep their defaults, so a copy never shares the
// original's entry in the world.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      isKinematic_(other.isKinematic_),
      useGravity_(other.useGravity_),
      freezeRotation_(other.freezeRotation_),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_) {}

Rigidbody::~Rigidbody() {
  if (state_) state_->world->ForgetBody(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (kinematic) velocity_ = angularVelocity_ = Vector3::Zero();
  if (state_) state_->world->BodyModeChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (state_) state_->world->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // NaN and infinities become 1, while zero and negatives rise to the minimum: -5 gives 1e-4.
  mass_ = std::isfinite(mass) ? std::max(1e-4f, mass) : 1.0f;
  if (state_) state_->world->BodySettingsChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  if (state_) state_->world->BodySettingsChanged(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(0.0f, angularDrag);
  if (state_) state_->world->BodySettingsChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (state_) state_->world->BodySettingsChanged(*this);
}

// Flushes pending compound changes before handing out the state, so callers must not reach for
// `state_->bullet` without passing through here.
detail::BodyState* Rigidbody::Live() const {
  if (state_) state_->world->FlushCompounds();
  return state_;
}

Vector3 Rigidbody::Velocity() const {
  if (Live()) return detail::FromBt(state_->bullet->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (isKinematic_) return;
  // Stored even when the body is outside the world, where `Velocity()` reads it back.
  velocity_ = velocity;
  if (!Live()) return;
  state_->bullet->setLinearVelocity(detail::ToBt(velocity));
  // A zero velocity does not wake a sleeping body.
  if (velocity.SqrMagnitude() > 0) state_->bullet->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
  if (Live()) return detail::FromBt(state_->bullet->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
  if (isKinematic_) return;
  angularVelocity_ = angularVelocity;
  if (!Live()) return;
  state_->bullet->setAngularVelocity(detail::ToBt(angularVelocity));
  if (angularVelocity.SqrMagnitude() > 0) state_->bullet->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // Unlike a velocity, a force given outside the world is dropped, not held.
  if (!Live() || isKinematic_) return;
  btRigidBody& body = *state_->bullet;
  const btVector3 f = detail::ToBt(force);
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 on mass 2
    // applies force 6 and yields 3 again.
    case ForceMode::Acceleration: body.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f); break;
  }
  body.activate(true);
}

void Rigidbody::Sleep() {
  if (!Live() || isKinematic_) return;
  detail::WorldImpl::PutToSleep(*state_->bullet);
}

void Rigidbody::WakeUp() {
  if (Live() && !isKinematic_) state_->bullet->activate(true);
}

void Rigidbody::SleepOnceAtRest() {
  sleepOnceAtRest_ = true;
  if (state_) state_->world->SleepOnceAtRest(*state_);
}

// False for kinematic bodies and for those outside the world.
bool Rigidbody::IsSleeping() const { return Live() && !isKinematic_ && !state_->bullet->isActive(); }

void Rigidbody::OnEnable() { Engine::Current().GetSubsystem<PhysicsWorld>().Impl().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (state_) state_->world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (state_) state_->world->RemoveBody(*this);
}

}  // namespace engine
