// The player's walking, looking and aiming helpers.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Physics.h"
#include "game/customers/CameraTrigger.h"
#include "game/frame/KeshBackend.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float NoInput = 1e-10f;

}  // namespace

Vector3 KeshBackend::InputAxis(ModeSelection ModeInput) {
  switch (ModeInput) {
    case ModeSelection::rotation:
      return {engine::Input::GetAxis("RotationX"), engine::Input::GetAxis("RotationY"),
              engine::Input::GetAxis("Depth")};
    case ModeSelection::movement:
      return {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"),
              engine::Input::GetAxis("Depth")};
  }
  return Vector3::Zero();
}

Vector3 KeshBackend::DirectionMovingCharacterController(engine::CharacterBody* controller,
                                                        engine::Transform* DirectionCamera, float speedMovement) {
  if (!controller || !controller->IsActiveAndEnabled()) return Vector3::Zero();
  const float dt = engine::Time::DeltaTime();
  const Vector3 input = InputAxis(ModeSelection::movement);
  if (input.SqrMagnitude() >= NoInput && DirectionCamera) {
    Vector3 forward = DirectionCamera->Forward();
    forward.y = 0;
    forward = forward.Normalized();
    const Vector3 right = DirectionCamera->Right();
    // The stick only picks the heading: any deflection walks at full speed.
    const Vector3 direction = (forward * input.y + right * input.x).Normalized();
    controller->Move(direction * speedMovement * dt);
  } else {
    // Standing still, the ground is felt for anew: a player whose support
    // went away (a box taken from under it, a move by code) falls.
    controller->Move(Vector3::Zero());
  }
  // No falling speed builds up: an airborne player sinks at one gravity
  // length per second.
  if (!controller->IsGrounded()) controller->Move(engine::Physics::Gravity() * dt);
  return Vector3::Zero();
}

void KeshBackend::CameraLooking(engine::Transform* Target, engine::Transform* Camera, float SmoothValue,
                                float SensitiveX, float SensitiveY, const Vector3& Offset, CameraMods Mode) {
  if (!Camera || !Target) return;
  engine::GameObject* cameraObject = Camera->GetGameObject();
  if (!cameraObject->GetComponent<Morvane::Helper::CameraTrigger>())
    cameraObject->AddComponent<Morvane::Helper::CameraTrigger>();

  const Vector3 look = InputAxis(ModeSelection::rotation);
  Quaternion aim;
  switch (Mode) {
    case CameraMods::top:
    case CameraMods::down: {
      const Vector3 to = Target->Position() - Camera->Position();
      aim = Quaternion::LookRotation(Vector3(to.x, 0, to.z), Vector3::Up());
      break;
    }
    case CameraMods::fps:
      Camera->Rotate(Vector3::Up(), look.x * SensitiveX, engine::Space::World);
      Camera->Rotate(Vector3::Left(), look.y * SensitiveY, engine::Space::Self);
      aim = Camera->Rotation();
      break;
    case CameraMods::tps:
      aim = Quaternion::Euler(34, 0, 0);
      break;
    default:
      engine::Log::Error("Unsupported camera mode!");
      return;
  }

  const float dt = engine::Time::DeltaTime();
  const float follow = engine::Mathf::Clamp01(dt * SmoothValue);
  // With no smoothing the camera stays exactly where step 3 left it;
  // rewriting the same pose would only add rounding drift.
  if (follow <= 0) return;
  Camera->SetPosition(Vector3::Lerp(Camera->Position(), Target->Position() + Offset, follow));
  Camera->SetRotation(Quaternion::Slerp(Camera->Rotation(), aim, dt * SmoothValue));
}

engine::RaycastHit KeshBackend::IsArrivedTarget(engine::Transform* TargetObject, MoveDirectoin Mode, float Distance,
                                                const Vector3& Offest, int32_t layersToSkip) {
  engine::RaycastHit hit;
  if (!TargetObject) return hit;
  Vector3 direction;
  switch (Mode) {
    case MoveDirectoin::Left: direction = -TargetObject->Right(); break;
    case MoveDirectoin::Right: direction = TargetObject->Right(); break;
    case MoveDirectoin::Forward: direction = TargetObject->Forward(); break;
    case MoveDirectoin::Forback: direction = -TargetObject->Forward(); break;
  }
  // A zero direction aims nowhere.
  if (direction.SqrMagnitude() < NoInput) return hit;
  // Invisible volumes (the counter's standing area, the trash zone, the
  // camera's own sphere) must not catch the aim: triggers are ignored.
  if (!engine::Physics::Raycast(TargetObject->Position() + Offest, direction, Distance, ~layersToSkip, hit,
                                engine::QueryTriggers::Ignore))
    hit = engine::RaycastHit{};
  return hit;
}
