/*
 * Passes the agent's calls on to the NavigationWorld under the handle it got on enabling. The
 * world reads the public settings and the destination straight from this object, so they outlive a
 * disable, while world_ is null outside the crowd and each query then gives a resting answer.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

// The handle, world and destination stay at their defaults, since a copied handle would name the
// original's slot. The stopped flag is copied.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      updateRotation(other.updateRotation),
      obstacleAvoidance(other.obstacleAvoidance),
      stopped_(other.stopped_) {}

void NavMeshAgent::OnEnable() {
  world_ = &Engine::Current().GetSubsystem<NavigationWorld>();
  // May place the agent at once, which snaps the transform and requests a destination kept from
  // before.
  handle_ = world_->RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
  // world_ is already null if the world was destroyed first; otherwise this call also clears
  // handle_.
  if (world_) world_->UnregisterAgent(handle_);
  world_ = nullptr;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!world_ || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  // Asked before anything is stored, so a refusal leaves the old destination in place.
  if (!world_->RequestDestination(handle_, target)) return false;
  destination_ = target;
  hasDestination_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  if (world_) world_->ClearDestination(handle_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (world_) return world_->WarpAgent(handle_, position);
  // Not walking: just put it there.
  GetTransform()->SetPosition(position);
  return true;
}

Vector3 NavMeshAgent::Velocity() const { return world_ ? world_->AgentVelocity(handle_) : Vector3::Zero(); }

float NavMeshAgent::RemainingDistance() const { return world_ ? world_->AgentRemainingDistance(handle_) : 0.0f; }

bool NavMeshAgent::RemainingDistanceBelow(float distance) const {
  // Outside the crowd the distance counts as 0: a limit of 0.5 gives true, a limit of 0 false.
  return world_ ? world_->AgentRemainingBelow(handle_, distance) : 0.0f < distance;
}

bool NavMeshAgent::HasPath() const { return world_ && world_->AgentHasPath(handle_); }

bool NavMeshAgent::PathPending() const { return world_ && world_->AgentPathPending(handle_); }

NavPathStatus NavMeshAgent::PathStatus() const {
  return world_ ? world_->AgentPathStatus(handle_) : NavPathStatus::Invalid;
}

bool NavMeshAgent::IsOnNavMesh() const { return world_ && world_->AgentOnMesh(handle_); }

std::optional<Vector3> NavMeshAgent::SteeringTarget() const {
  return world_ ? world_->AgentSteeringTarget(handle_) : std::nullopt;
}

}  // namespace engine
