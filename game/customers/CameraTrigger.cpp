/*
 * Gives its object a trigger sphere and a body at start, then keeps one contact vector up to date.
 * The callbacks share AvoidePoint, so the latest event wins: entering overwrites it, leaving
 * zeroes it.
 */
#include "game/customers/CameraTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Morvane::Helper {

void CameraTrigger::Start() {
  engine::GameObject* self = GetGameObject();
  auto* sphere = self->AddComponent<engine::SphereCollider>();
  sphere->SetIsTrigger(true);
  auto* body = self->AddComponent<engine::Rigidbody>();
  // Kinematic, so contacts do not push the object about.
  body->SetIsKinematic(true);
}

void CameraTrigger::OnTriggerEnter(engine::Collider& other) {
  AvoidePoint = other.ClosestPoint(GetTransform()->Position());
}

void CameraTrigger::OnTriggerExit(engine::Collider& /*other*/) { AvoidePoint = engine::Vector3::Zero(); }

// Stores the impulse here, not a position as the trigger callback does.
void CameraTrigger::OnCollisionEnter(const engine::Collision& collision) { AvoidePoint = collision.impulse; }

void CameraTrigger::OnCollisionExit(const engine::Collision& /*collision*/) { AvoidePoint = engine::Vector3::Zero(); }

}  // namespace Morvane::Helper
