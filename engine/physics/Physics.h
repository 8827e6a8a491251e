#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;  // null when nothing was hit
  Vector3 point;                 // (0, 0, 0) when nothing was hit
  Vector3 normal;
  float distance = 0;

  GameObject* HitObject() const;  // the collider's object, or null
};

// Queries against the running engine's physics world. Every query first
// brings the world up to date with the transforms, so a query right after a
// move sees the move.
//
// Layer masks: bit i stands for layer i; AllLayers sees everything.
//
// Rays and casts ignore trigger volumes unless asked with
// QueryTriggers::Collide, so invisible areas (a counter's standing area, a
// camera's own sphere) never block a look ray. Overlaps include trigger
// volumes unless asked otherwise.
//
// A ray or cast does not hit a collider it starts inside.
//
// Results hold raw pointers: use them within the call that made the query.
class Physics {
 public:
  static constexpr int32_t AllLayers = -1;
  // Beyond this a ray is cut short; an infinite length means this.
  static constexpr float MaxRayLength = 100000.0f;

  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask,
                      RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int32_t layerMask = AllLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  // Sweeps a sphere; colliders it overlaps at the start are not hit. Hit
  // distances are good to about a millimetre (rays are exact).
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int32_t layerMask = AllLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);

  // Colliders overlapping the box (touching counts), oldest first.
  static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& rotation = Quaternion::Identity(),
                                           int32_t layerMask = AllLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& rotation = Quaternion::Identity(), int32_t layerMask = AllLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int32_t layerMask = AllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);

  // The point of `collider` nearest to `point`; the point itself inside it.
  static Vector3 ClosestPoint(const Vector3& point, const Collider& collider);

  // The collision matrix: bodies and trigger volumes on ignored layer pairs
  // pass through each other and report nothing; the character body passes
  // them too. Queries use layer masks instead.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static Vector3 Gravity();
  static void SetGravity(const Vector3& gravity);

  // Brings the world up to date with the transforms now (queries do this
  // themselves).
  static void SyncTransforms();
};

}  // namespace engine
