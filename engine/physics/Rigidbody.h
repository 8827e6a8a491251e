#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace detail {
struct BodyState;
class WorldImpl;
}  // namespace detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Makes its object's colliders (and those of children without a body of
// their own) move as one body. Dynamic bodies fall under gravity, collide
// and write their pose back to the transform after every physics step;
// kinematic bodies follow their transform and push dynamic ones. A body
// that falls below the world's floor (y < -100) stops being simulated
// until its transform is set again.
//
// Disabling the component takes the body out of the world: its colliders
// become fixed scenery. Copies take the settings, not the motion.
class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  bool IsKinematic() const { return isKinematic_; }
  // A body turning kinematic stops where it is; one turning dynamic keeps
  // the velocity it is given afterwards.
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  float Mass() const { return mass_; }
  // At least 1e-4.
  void SetMass(float mass);
  // Velocity lost per second, as in v' = v * exp(-drag * t).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& velocity);
  // Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& angularVelocity);
  // Force and Acceleration act over the next physics step only.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;
  // Asleep from now on, right where it is, as an object put back where it lay
  // (a saved shop coming back): it then costs nothing until something touches
  // or moves it. One with nothing under it (put back in the air) wakes at the
  // next physics step and falls.
  void SleepOnceAtRest();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::WorldImpl;

  // Its state in the world with its Bullet body up to date; null when not in it.
  detail::BodyState* Live() const;

  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  // Held while the body is not in the world.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  // Until the world takes note of it (the body may not be in it yet).
  bool sleepOnceAtRest_ = false;
  detail::BodyState* state_ = nullptr;
};

}  // namespace engine
