/*
 * Holds the box an obstacle cuts and registers it with the NavigationWorld while enabled. The box
 * comes from SetBox, from FitTo or, failing both, from the object's own BoxCollider on enabling;
 * the world reads it in its update pass and does the cutting there.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

// boxSet_ goes along, so a copy keeps a fitted box instead of taking its collider's.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Component(other),
      center(other.center),
      size(other.size),
      carving(other.carving),
      carveOnlyStationary(other.carveOnlyStationary),
      moveThreshold(other.moveThreshold),
      timeToStationary(other.timeToStationary),
      boxSet_(other.boxSet_) {}

void NavMeshObstacle::SetBox(const Vector3& boxCenter, const Vector3& boxSize) {
  center = boxCenter;
  size = Vector3(Mathf::Abs(boxSize.x), Mathf::Abs(boxSize.y), Mathf::Abs(boxSize.z));
  boxSet_ = true;
  // Wakes a settled obstacle, which the update pass would otherwise skip until its transform
  // moved.
  if (world_) world_->ObstacleChanged(handle_);
}

void NavMeshObstacle::FitTo(const BoxCollider& collider) {
  const Transform* own = GetTransform();
  const Transform* other = collider.GetTransform();
  if (other == own) {
    SetBox(collider.Center(), collider.Size());
    return;
  }
  // The collider's box, seen from this object: centre through both
  // transforms; size through the collider's world scale and back through
  // ours, with the axes of the collider's box matched to ours by rotation.
  Vector3 worldCenter = other->TransformPoint(collider.Center());
  Vector3 localCenter = own->InverseTransformPoint(worldCenter);
  Vector3 half = collider.Size() * 0.5f;
  Vector3 otherScale = other->LossyScale();
  Vector3 ownScale = own->LossyScale();
  Quaternion relative = Quaternion::Inverse(own->Rotation()) * other->Rotation();
  Vector3 extent;
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 dir;
    dir[axis] = half[axis] * Mathf::Abs(otherScale[axis]);
    // Summing the absolute parts of the three turned half axes gives the box's bounds along our
    // axes. Half sizes (1, 0.5, 2) turned 90 degrees about Y become (2, 0.5, 1), so at scale 1 the
    // size is (4, 1, 2).
    Vector3 turned = relative * dir;
    extent.x += Mathf::Abs(turned.x);
    extent.y += Mathf::Abs(turned.y);
    extent.z += Mathf::Abs(turned.z);
  }
  // An axis scaled to nearly nothing keeps its world size, as dividing would blow it up.
  auto unscale = [](float value, float scale) { return Mathf::Abs(scale) > 1e-6f ? value / Mathf::Abs(scale) : value; };
  SetBox(localCenter, Vector3(unscale(extent.x, ownScale.x), unscale(extent.y, ownScale.y),
                              unscale(extent.z, ownScale.z)) * 2.0f);
}

bool NavMeshObstacle::IsCarving() const { return world_ && world_->ObstacleCarved(handle_); }

void NavMeshObstacle::OnEnable() {
  if (!boxSet_) {
    // SetBox marks the box as set, so later enables keep it even if the collider has changed
    // since.
    if (const BoxCollider* box = GetComponent<BoxCollider>()) SetBox(box->Center(), box->Size());
  }
  world_ = &Engine::Current().GetSubsystem<NavigationWorld>();
  handle_ = world_->RegisterObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  if (world_) world_->UnregisterObstacle(handle_);
  world_ = nullptr;
}

}  // namespace engine
