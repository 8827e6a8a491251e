#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

class BoxCollider;

// A box that cuts a hole in the navigation mesh while enabled, so agents
// path around it. The box is `center` and `size` in the object's own space
// (scaled and turned with it); unless SetBox or FitTo was called, the first
// enable takes them from the object's BoxCollider (a unit box without one).
//
// The hole is the box turned about Y only (a tilted box cuts its upright
// bounds), widened by the mesh's agent radius and reaching down by the agent
// height, so agents neither brush it nor walk under it.
//
// Moving: when the object has moved or turned more than `moveThreshold`
// from where it was cut, the hole is taken away; it is cut again once the
// object has stayed within `moveThreshold` for `timeToStationary` seconds
// (`carveOnlyStationary`), or at once otherwise. Disabling or destroying the
// obstacle removes the hole.
//
// An obstacle that is cut and has settled costs nothing until it moves:
// `carving`, `center` and `size` set directly are read again then, or when
// it is enabled again or SetBox or FitTo is called.
class NavMeshObstacle final : public Component {
  ENGINE_COMPONENT(NavMeshObstacle)
 public:
  Vector3 center;
  Vector3 size = Vector3::One();
  bool carving = true;
  bool carveOnlyStationary = true;
  float moveThreshold = 0.1f;      // m (turns count by how far the box's corners travel)
  float timeToStationary = 0.5f;   // s

  NavMeshObstacle() = default;
  // Settings only; the copy cuts its own hole when enabled.
  NavMeshObstacle(const NavMeshObstacle& other);

  void SetBox(const Vector3& boxCenter, const Vector3& boxSize);
  // Sizes the box like `collider`, which may sit on a descendant: its box is
  // carried into this object's space (turned as this object is turned).
  void FitTo(const BoxCollider& collider);

  // The hole is cut or being cut now.
  bool IsCarving() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  friend struct NavigationWorld::Impl;

  NavHandle handle_;
  NavigationWorld* world_ = nullptr;
  bool boxSet_ = false;
};

}  // namespace engine
