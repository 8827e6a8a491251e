#include "game/customers/Door.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/frame/BooleanManager.h"

namespace Morvane::Helper {

namespace {

constexpr const char* OpenName = "dooropen";
constexpr const char* ClosedName = "doorclose";

void PlaySound(const char* objectName) {
  engine::GameObject* object = engine::FindObject(objectName);
  engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  // A missing sound object leaves the swing silent rather than stopping it.
  if (source)
    source->Play();
  else
    engine::Log::Warning(std::string("no sound object named ") + objectName);
}

}  // namespace

void Door::Wake() {
  // Set as the door wakes, not at its start: the player adds this
  // component on first aim, and the first press may come before a start.
  const std::string& name = GetGameObject()->name;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TargetRotation = lower.find('+') != std::string::npos ? 90.0f : -90.0f;
  if (name == "DoorOpener" || name == OpenName) TargetRotation = 180;
}

void Door::CheckDoor() {
  engine::GameObject* self = GetGameObject();
  engine::Log::Info("CheckDoor  " + self->name);
  const bool opening = self->name != OpenName;
  StartTask(LoadingDoor(opening));
  self->name = opening ? OpenName : ClosedName;
  for (BooleanManager* flags : engine::FindObjectsOfType<BooleanManager>(false)) {
    if (!flags->IsActiveAndEnabled()) continue;
    flags->IsClosed = !opening;
    break;
  }
}

engine::Task Door::LoadingDoor(bool Status) {
  engine::Transform* t = GetTransform();
  const engine::Quaternion start = t->LocalRotation();
  const engine::Vector3 angles = t->LocalEulerAngles();
  const engine::Quaternion end = engine::Quaternion::Euler(
      angles.x, Status ? angles.y + TargetRotation : angles.y - TargetRotation, angles.z);

  if (t->ChildCount() > 0) {
    if (t->GetChild(0)->GetGameObject()->name == "CloseStatus")
      PlaySound("Crafting Metallic item 5");
    else
      PlaySound(Status ? "openDoorSound" : "doorCloseSound");
  }

  // The task belongs to this component: it ends with the door.
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::DeltaTime();
    t->SetLocalRotation(engine::Quaternion::Lerp(start, end, engine::Mathf::Clamp01(elapsed / SwingSeconds)));
    co_await engine::NextFrame{};
    if (elapsed >= SwingSeconds) {
      t->SetLocalRotation(end);
      co_return;
    }
  }
}

}  // namespace Morvane::Helper
