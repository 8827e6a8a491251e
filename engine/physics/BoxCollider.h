#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `Size()` (in the object's own space, scaled and turned with it)
// around `Center()`.
class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3::Zero());

  Vector3 Size() const { return size_; }
  // Negative components count as their absolute value.
  void SetSize(const Vector3& size);

 protected:
  void FillGeometry(ColliderGeometry& geometry, const Vector3& lossyScale) const override;

 private:
  Vector3 size_ = Vector3::One();
};

}  // namespace engine
