/*
 * Static front for the physics world of the running engine. Queries and settings are forwarded to
 * the world implementation with their arguments put in its order, and no state is kept here. What
 * this layer adds is the range check on layer numbers and the translation between "ignore", used
 * by callers, and "collide", used by the world.
 */
#include "engine/physics/Physics.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
// Looked up on each call rather than cached, so it follows whichever engine is current.
detail::WorldImpl& World() { return Engine::Current().GetSubsystem<PhysicsWorld>().Impl(); }

// Layers 0 to 31 match the 32 bits of a layer mask.
bool ValidLayer(int layer) { return layer >= 0 && layer <= 31; }
}  // namespace

GameObject* RaycastHit::HitObject() const { return collider ? collider->GetGameObject() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
                      RaycastHit& hit, QueryTriggers triggers) {
  return World().Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

// Differs from the overload above only in argument order and defaults; the type of the third
// argument, a float or a RaycastHit, selects between them.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggers triggers) {
  return World().Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask, QueryTriggers triggers) {
  return World().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& rotation, int32_t layerMask, QueryTriggers triggers) {
  return World().OverlapBox(center, halfExtents, rotation, layerMask, triggers, false);
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                       int32_t layerMask, QueryTriggers triggers) {
  // Only whether the list is empty matters here, unlike in OverlapBox, which returns the list and
  // passes false for the last flag.
  return !World().OverlapBox(center, halfExtents, rotation, layerMask, triggers, true).empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int32_t layerMask,
                                              QueryTriggers triggers) {
  return World().OverlapSphere(center, radius, layerMask, triggers);
}

Vector3 Physics::ClosestPoint(const Vector3& point, const Collider& collider) { return collider.ClosestPoint(point); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("layer out of range 0..31 in IgnoreLayerCollision: " + std::to_string(layerA) + ", " +
               std::to_string(layerB));
    return;
  }
  // The world stores whether layers collide, the opposite of `ignore`, hence the negation here and
  // in the getter.
  World().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  // An invalid layer reads as not ignored, and unlike in the setter nothing is logged.
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return !World().LayersCollide(layerA, layerB);
}

Vector3 Physics::Gravity() { return World().Gravity(); }

void Physics::SetGravity(const Vector3& gravity) { World().SetGravity(gravity); }

void Physics::SyncTransforms() { World().SyncAll(); }

}  // namespace engine
