/*
 * Holds the settings of a walking capsule and hands its movement to the physics world. The setters
 * clamp their input, FillGeometry turns radius and height into an upright capsule, and Move passes
 * the body itself to the world, which as a friend class can reach the private ground state.
 */
#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

// The ground state and last flags are left at their defaults, so a copy starts ungrounded whatever
// the source was touching.
CharacterBody::CharacterBody(const CharacterBody& other)
    : Collider(other),
      radius_(other.radius_),
      height_(other.height_),
      skinWidth_(other.skinWidth_),
      stepOffset_(other.stepOffset_),
      slopeLimit_(other.slopeLimit_) {}

void CharacterBody::SetRadius(float radius) {
  radius_ = std::max(0.001f, radius);
  GeometryChanged();
}

void CharacterBody::SetHeight(float height) {
  height_ = std::max(0.0f, height);
  GeometryChanged();
}

// Skin width, step offset and slope limit are not read by FillGeometry, so these setters need no
// GeometryChanged call.
void CharacterBody::SetSkinWidth(float skinWidth) { skinWidth_ = std::max(0.0f, skinWidth); }
void CharacterBody::SetStepOffset(float stepOffset) { stepOffset_ = std::max(0.0f, stepOffset); }
void CharacterBody::SetSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f); }

CollisionFlags CharacterBody::Move(const Vector3& motion) {
  if (!InWorld()) return CollisionFlags::None;
  return Engine::Current().GetSubsystem<PhysicsWorld>().Impl().MoveCharacter(*this, motion);
}

void CharacterBody::FillGeometry(ColliderGeometry& g, const Vector3& scale) const {
  // Always upright, whatever the object's rotation.
  g.rotation = Quaternion::Identity();
  g.kind = ColliderGeometry::Kind::Capsule;
  g.axis = 1;
  g.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.z));
  g.halfHeight = std::max(0.0f, height_ * std::fabs(scale.y) * 0.5f - g.radius);
}

void CharacterBody::OnDisable() {
  Collider::OnDisable();
  // Without this reset a disabled body would go on reporting the ground of its last Move.
  grounded_ = false;
  lastFlags_ = CollisionFlags::None;
}

}  // namespace engine
