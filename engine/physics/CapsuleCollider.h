#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `Center()`: `Height()` from end to end along the axis
// `Direction()` (0 = X, 1 = Y, 2 = Z of the object), `Radius()` across. A
// height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, const Vector3& center = Vector3::Zero());

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  int Direction() const { return direction_; }
  // Values outside 0..2 are ignored.
  void SetDirection(int direction);

 protected:
  void FillGeometry(ColliderGeometry& geometry, const Vector3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
