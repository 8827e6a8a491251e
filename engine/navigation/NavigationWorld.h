#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavBox.h"
#include "engine/navigation/NavBuildSettings.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

// A slot in the navigation world's agent or obstacle table. The generation
// changes when the slot is released, so a stale handle finds nothing.
struct NavHandle {
  int32_t index = -1;
  uint32_t generation = 0;
  bool IsSet() const { return index >= 0; }
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vector3> corners;  // start, turns, end
  float Length() const;
};

// The navigation mesh of the running scene, its carving obstacles and the
// crowd that walks the agents.
//
// The mesh is cut from fixed scenery: every enabled, non-trigger collider on
// an active object marked `isStatic` (boxes as they are; spheres and capsules
// as their bounding boxes). Upward faces are floors; everything else blocks.
// It is built when first needed after a scene loads (the first update pass
// with an agent or obstacle, a destination, a query or Build()), not while
// the scene is being woken, so walls that start-up code hides are already gone.
// Afterwards the scenery it was built from is watched: hiding, showing,
// disabling, moving or destroying any of those colliders rebuilds the mesh at
// the next update pass. New scenery created later needs MarkDirty().
//
// Frame order: everything happens in BeforeUpdate, with the frame time (at
// most Engine::MaxFrameTime): pending rebuild, obstacle carving, tile
// updates until up to date (agents whose path or destination lay on a
// rebuilt tile search again), then one crowd step, whose positions are
// written to the agents' transforms before any component's Update runs.
//
// The walkable area keeps the agent radius plus one cell off walls and
// floor edges; destinations and placements snap onto it.
class NavigationWorld final : public Subsystem {
 public:
  explicit NavigationWorld(Engine& engine);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  // Takes effect at the next build; changing them marks the mesh dirty.
  const NavBuildSettings& Settings() const { return settings_; }
  void SetSettings(const NavBuildSettings& settings);

  // Builds if there is no up-to-date mesh yet. False when the scene has no
  // walkable surface or the build failed (logged).
  bool Build();
  // Builds now from the scene as it is.
  bool Rebuild();
  // Asks for a rebuild at the next update pass (or the next query).
  void MarkDirty();
  bool IsBuilt() const;
  bool IsDirty() const { return dirty_; }
  // Times the mesh was built since this world was created.
  int32_t BuildCount() const { return buildCount_; }
  // Of those, the builds that read the tiles kept in the engine's keep
  // folder by an earlier build from exactly the same scenery and settings
  // instead of cutting them again (the same mesh, bit for bit).
  int32_t KeptBuildCount() const { return keptBuildCount_; }
  // Extra fixed geometry, for scenes or tests without colliders; kept across
  // rebuilds until cleared. Marks the mesh dirty.
  void AddStaticBox(const NavBox& box);
  void ClearStaticBoxes();

  // --- queries (build when needed) -----------------------------------------
  // The nearest point on the mesh within `maxDistance` (box-shaped search,
  // then checked as a real distance).
  std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance);
  // Shortest path for an agent of the mesh's size; Partial ends at the point
  // closest to `to` that can be reached.
  NavPath CalculatePath(const Vector3& from, const Vector3& to);
  int32_t PolygonCount() const;
  // Carving obstacles with a pending or finished cut.
  int32_t CarvedObstacleCount() const;
  // True when no obstacle change waits for a tile rebuild.
  bool ObstaclesUpToDate() const;

  // Readable state for failing tests: tiles (polygon counts and vertex
  // bounds), obstacles and agents (position, target, state).
  std::string DebugDump() const;

  // Detour's crowd update alone, without syncing agents and obstacles or
  // writing positions back: what a frame's navigation cannot go below;
  // benchmarks compare the frame against it.
  void CrowdStepOnly(float dt);

  // --- subsystem hooks --------------------------------------------------------
  void BeforeUpdate(float dt) override;
  void SceneUnloaded() override;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  struct Impl;

  // Agents (called by NavMeshAgent).
  NavHandle RegisterAgent(NavMeshAgent& agent);
  void UnregisterAgent(NavHandle& handle);
  bool RequestDestination(NavHandle handle, const Vector3& target);
  void ClearDestination(NavHandle handle);
  bool WarpAgent(NavHandle handle, const Vector3& position);
  Vector3 AgentVelocity(NavHandle handle) const;
  float AgentRemainingDistance(NavHandle handle) const;
  bool AgentRemainingBelow(NavHandle handle, float distance) const;
  bool AgentHasPath(NavHandle handle) const;
  bool AgentPathPending(NavHandle handle) const;
  NavPathStatus AgentPathStatus(NavHandle handle) const;
  bool AgentOnMesh(NavHandle handle) const;
  std::optional<Vector3> AgentSteeringTarget(NavHandle handle) const;

  // Obstacles (called by NavMeshObstacle).
  NavHandle RegisterObstacle(NavMeshObstacle& obstacle);
  void UnregisterObstacle(NavHandle& handle);
  // Its box or carving flag changed: look at it again.
  void ObstacleChanged(NavHandle handle);
  bool ObstacleCarved(NavHandle handle) const;

  Engine& engine_;
  NavBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
  bool dirty_ = true;
  int32_t buildCount_ = 0;
  int32_t keptBuildCount_ = 0;
};

}  // namespace engine
