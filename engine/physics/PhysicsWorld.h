#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

namespace detail {
class WorldImpl;
}

// The engine's physics world, made on first use by
// Engine::GetSubsystem<PhysicsWorld>() (the first enabled collider or body,
// or the first query). After the fixed updates of every fixed step it
// brings the world up to date with the transforms, steps once, writes the
// poses of dynamic bodies back, then reports trigger and collision contacts.
//
// Contacts end at once when a collider or body is disabled, deactivated or
// destroyed: the exit reaches both sides before that call returns, while
// everything involved still exists. Destroys include those of a scene
// unload and of the engine's own teardown. Every other exit, enter and stay is
// reported after a step, in a fixed order. Stay is reported from the step
// after the enter on. Events reach disabled components too.
class PhysicsWorld final : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void AfterFixedUpdate(float dt) override;

  // Bullet's own step alone: no transforms synced, no poses written back, no
  // contacts reported. What a frame's physics cannot go below; benchmarks
  // compare the frame against it.
  void SimulationStepOnly(float dt);

  // Counts the colliders on fixed scenery (objects marked isStatic) that
  // joined or left the world or changed shape: the navigation mesh is cut
  // from those.
  uint64_t SceneryRevision() const;

  // Colliders and bodies currently in the world.
  int ColliderCount() const;
  int BodyCount() const;
  // Objects Bullet itself holds: one a body however many solids it carries,
  // one for every other collider.
  int BulletObjectCount();

  detail::WorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace engine
