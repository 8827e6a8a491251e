#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderGeometry.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderState;
class WorldImpl;
}  // namespace detail

// Base of the box, sphere and capsule colliders and of the character body.
// An enabled collider on an active object is part of the physics world, on
// its object's layer. A collider is a trigger volume when IsTrigger(): it
// blocks nothing and reports enter, stay and exit instead. A collider
// belongs to the nearest Rigidbody on its object or its parents, if any;
// without one it is fixed scenery that may still be moved by its transform.
//
// Copies (template copies) take the settings, never the registration: the
// copy joins the world itself when it is enabled.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  // Offset of the shape in the object's own space (scaled with it).
  Vector3 Center() const { return center_; }
  void SetCenter(const Vector3& center);
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  // World-space axis-aligned box around the shape, from the current
  // transform (also for a disabled collider).
  engine::Bounds Bounds() const;
  // The point of the shape nearest to `point`; the point itself when it lies
  // inside.
  Vector3 ClosestPoint(const Vector3& point) const;
  // The shape in world space, from the current transform.
  ColliderGeometry Geometry() const;

  // The rigid body this collider moves with, or null.
  Rigidbody* AttachedRigidbody() const;
  // Part of the physics world (enabled on an active object).
  bool InWorld() const { return state_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Fills the kind and dimensions of `geometry` for the object's world scale;
  // centre and rotation are already set and may be changed.
  virtual void FillGeometry(ColliderGeometry& geometry, const Vector3& lossyScale) const = 0;
  // Derived setters call this after changing a dimension.
  void GeometryChanged();

 private:
  friend class detail::WorldImpl;

  Vector3 center_;
  bool isTrigger_ = false;
  detail::ColliderState* state_ = nullptr;
};

}  // namespace engine
