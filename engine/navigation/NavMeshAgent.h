#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

// Walks its object over the navigation mesh, moved by the crowd.
//
// While enabled (on an active object) the crowd owns the position: each
// update pass writes it to the transform (feet on the mesh) and turns the
// object about Y towards its velocity at `angularSpeed`. Moving the transform
// from outside while enabled places the agent there (as Warp does).
// Disabling takes the agent out of the crowd where it stands; the game may
// then move the object freely. Enabling again puts it back at its current
// transform position, snapped to the nearest polygon, and it carries on
// towards its destination if it still has one (ResetPath drops it).
//
// Settings may be changed at any time; they reach the crowd at the next
// update pass.
class NavMeshAgent final : public Component {
  ENGINE_COMPONENT(NavMeshAgent)
 public:
  float speed = 3.5f;             // m/s, >= 0
  float acceleration = 8.0f;      // m/s^2, >= 0
  float angularSpeed = 120.0f;    // degrees/s
  float stoppingDistance = 0.0f;  // m: stops (and drops the path) this close to the end
  float radius = 0.5f;            // m, between agents (walls: NavBuildSettings::agentRadius)
  float height = 2.0f;            // m
  bool updateRotation = true;     // turn the transform towards the velocity
  // Off: follows its path as planned, neither steering round other walkers
  // nor pushed by them (those with it on still steer round this one).
  bool obstacleAvoidance = true;

  NavMeshAgent() = default;
  // Settings only (no destination); the copy joins the crowd itself when enabled.
  NavMeshAgent(const NavMeshAgent& other);

  // Snaps `target` to the nearest polygon (within 5 m across and 4 m up or
  // down) and walks there. A point that cannot be reached gives a partial
  // path to the reachable point closest to it. False, with the previous
  // destination kept, when no polygon is near or the agent is not enabled
  // on the mesh.
  bool SetDestination(const Vector3& target);
  // The requested destination (as given, not snapped).
  Vector3 Destination() const { return destination_; }
  bool HasDestination() const { return hasDestination_; }
  void ResetPath();

  // Keeps the path but brakes to a halt (with `acceleration`) while stopped.
  bool IsStopped() const { return stopped_; }
  void SetStopped(bool stopped) { stopped_ = stopped; }

  // Places the agent at the nearest polygon to `position` and keeps walking
  // to its destination. False when no polygon is near; nothing moves then.
  bool Warp(const Vector3& position);

  Vector3 Velocity() const;
  // Along the path to its end; 0 without a path, infinity while pending.
  float RemainingDistance() const;
  // RemainingDistance() < distance, without walking the path when the agent
  // is plainly farther than that from its end.
  bool RemainingDistanceBelow(float distance) const;
  bool HasPath() const;
  // A destination was set and its first path is still being searched.
  bool PathPending() const;
  NavPathStatus PathStatus() const;
  bool IsOnNavMesh() const;
  // The next corner the agent steers to, if it has a path.
  std::optional<Vector3> SteeringTarget() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  friend struct NavigationWorld::Impl;

  NavHandle handle_;
  NavigationWorld* world_ = nullptr;
  Vector3 destination_;
  bool hasDestination_ = false;
  bool stopped_ = false;
};

}  // namespace engine
