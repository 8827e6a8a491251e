#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `Center()`; the largest scale axis scales the radius.
class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vector3& center = Vector3::Zero());

  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void FillGeometry(ColliderGeometry& geometry, const Vector3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
