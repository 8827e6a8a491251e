#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// A contact with a dynamic body, as seen by one side: everything named here
// is the other side. The pointers are valid during the call only.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // null for fixed scenery
  GameObject* gameObject = nullptr;
  // A contact point and the normal there, pointing towards the receiver.
  Vector3 point;
  Vector3 normal;
  // Total impulse of the contact in the last step, towards the receiver.
  Vector3 impulse;
  // Velocity of the other side relative to the receiver.
  Vector3 relativeVelocity;
};

}  // namespace engine
