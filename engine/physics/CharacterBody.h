#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// What a Move touched; bits may combine.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Any(CollisionFlags flags, CollisionFlags bits) {
  return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(bits)) != 0;
}

// The walking body of a first-person player: an upright capsule that moves
// only when told to. Move sweeps it through the solid colliders of the
// world, sliding along walls and furniture and climbing steps up to
// StepOffset(); trigger volumes do not block it. It applies no gravity: the
// caller moves it down. For trigger contacts it counts as a rigid body.
//
// Disabling it takes it out of the world: Move does nothing, nothing
// collides with it and its trigger contacts end.
class CharacterBody final : public Collider {
  ENGINE_COMPONENT(CharacterBody)
 public:
  CharacterBody() = default;
  CharacterBody(const CharacterBody& other);

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, at least twice the radius.
  float Height() const { return height_; }
  void SetHeight(float height);
  // The capsule keeps this much of its radius as a soft margin: it may sink
  // into surfaces that far before it is pushed out. At most half the radius.
  float SkinWidth() const { return skinWidth_; }
  void SetSkinWidth(float skinWidth);
  // Ledges up to this height are climbed while walking on the ground.
  float StepOffset() const { return stepOffset_; }
  void SetStepOffset(float stepOffset);
  // Steepest walkable slope in degrees; steeper surfaces are slid along like walls.
  float SlopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);

  // Moves by `motion` (world units) with collision and updates the
  // transform at once. Returns what was touched.
  CollisionFlags Move(const Vector3& motion);
  // Something below was touched during the last Move.
  bool IsGrounded() const { return grounded_; }
  CollisionFlags LastCollisionFlags() const { return lastFlags_; }

 protected:
  void FillGeometry(ColliderGeometry& geometry, const Vector3& lossyScale) const override;
  void OnDisable() override;

 private:
  friend class detail::WorldImpl;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  float skinWidth_ = 0.08f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  bool grounded_ = false;
  CollisionFlags lastFlags_ = CollisionFlags::None;
};

}  // namespace engine
