// The player's own steps: start-up, walking and looking, the counter view
// move, eraser mode, the trash area, and small helpers the other player
// files share.

#include "game/player/KeshCharacter.h"

#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CharacterBody.h"
#include "game/checkout/CashRegister.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/StringsManager.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/Dumpset.h"
#include "game/stock/KeshBox.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float LookScale = 12;
constexpr float CashierLookScale = 6;
constexpr float CounterMoveSeconds = 2;
// Back from the counter view, the camera counts as home this close.
constexpr float HomeTolerance = 0.0034975989f;

}  // namespace

void KeshCharacter::Wake() {
  CashData = engine::FindObjectOfType<CashRegister>(true);
  // The one instance of the shared flags and text; everyone else finds
  // them by type, so they live as long as the player.
  engine::GameObject* self = GetGameObject();
  BOOL = self->AddComponent<BooleanManager>();
  STINGCONTROLLER = self->AddComponent<StringsManager>();
}

void KeshCharacter::Update() {
  KeepCarriedGoodsClear();
  ManagerLogic();
  ManagerCamera();
}

void KeshCharacter::KeepCarriedGoodsClear() {
  // Hanging in front of the camera, the carried box reaches into the body
  // whenever the player looks down. Its goods are meant to be on a layer
  // the body passes, but a box's outline puts every part of it on another
  // layer; so the goods' colliders rest while the box is in the hands.
  KeshBox* held = BOOL && BOOL->IsHoldingBox ? BoxHolding.Get() : nullptr;
  engine::Transform* box = held ? held->GetTransform() : nullptr;
  std::erase_if(carriedGoods_, [&](const engine::Ref<engine::Collider>& ref) {
    engine::Collider* collider = ref.Get();
    if (!collider) return true;
    if (box && collider->GetTransform()->IsChildOf(box)) return false;
    collider->SetEnabled(true);
    return true;
  });
  if (!box) return;
  for (const auto& slot : held->Slots) {
    if (!slot) continue;
    for (engine::Collider* collider : slot->GetComponentsInChildren<engine::Collider>(true)) {
      if (!collider->IsEnabled()) continue;
      collider->SetEnabled(false);
      carriedGoods_.emplace_back(collider);
    }
  }
}

void KeshCharacter::ManagerCamera() {
  if (!BOOL) return;
  if (!BOOL->IsLocked) {
    SenstiveCamX = KeshBackend::GetValueFromFloat(KeshRef::ValueLookX) * LookScale;
    SenstiveCamY = KeshBackend::GetValueFromFloat(KeshRef::ValueLookY) * LookScale;
  } else {
    SenstiveCamX = SenstiveCamY = KeshBackend::GetValueFromFloat(KeshRef::ValueCashier) * CashierLookScale;
  }
}

void KeshCharacter::LateUpdate() {
  if (!BOOL) return;
  if (BOOL->IsMoveCameraForPay || BOOL->IsCharacterBlocked) return;
  const KeshController* manager = _KeshController.Get();
  if (!BOOL->IsStoreStart && !(manager && manager->IsStartGame)) return;
  if (!BOOL->IsLocked)
    KeshBackend::DirectionMovingCharacterController(_Controller.Get(), CameraTransform.Get(), SpeedMovement);
  // Also at the counter: the player may look around while locked there.
  KeshBackend::CameraLooking(CameraTransform.Get(), CameraTransform.Get(), 0, SenstiveCamX, SenstiveCamY,
                             Vector3::Zero(), KeshBackend::CameraMods::fps);
}

engine::Task KeshCharacter::ResetCameraPosition(bool Moving) {
  const engine::Ref<KeshCharacter> self(this);
  float elapsed = 0;
  while (elapsed < CounterMoveSeconds) {
    engine::Transform* camera = self ? CameraTransform.Get() : nullptr;
    if (!camera) break;
    const float t = elapsed / CounterMoveSeconds;
    if (Moving) {
      engine::Transform* anchor = CashData ? CashData->CameraReference.Get() : nullptr;
      if (!anchor) break;
      camera->SetPosition(Vector3::Lerp(camera->Position(), anchor->Position(), engine::Mathf::Clamp01(t)));
      camera->SetRotation(Quaternion::Slerp(camera->Rotation(), anchor->Rotation(), t));
    } else {
      // This frame's step still runs.
      if (Vector3::Distance(camera->LocalPosition(), PositionCamera) < HomeTolerance) elapsed = CounterMoveSeconds;
      camera->SetLocalPosition(Vector3::Lerp(camera->LocalPosition(), PositionCamera, engine::Mathf::Clamp01(t)));
      camera->SetLocalRotation(Quaternion::Slerp(camera->LocalRotation(), Quaternion::Euler(RotationCamera), t));
    }
    elapsed += engine::Time::DeltaTime();
    co_await engine::NextFrame{};
  }
  if (!self) co_return;

  engine::Transform* camera = CameraTransform.Get();
  if (Moving) {
    engine::Transform* anchor = CashData ? CashData->CameraReference.Get() : nullptr;
    if (camera && anchor) camera->SetPositionAndRotation(anchor->Position(), anchor->Rotation());
    co_return;
  }
  if (camera) {
    camera->SetLocalPosition(PositionCamera);
    camera->SetLocalRotation(Quaternion::Euler(RotationCamera));
  }
  // Even without a camera to bring back, the player must not stay frozen.
  if (BOOL) {
    BOOL->IsCheckingMethode = false;
    BOOL->IsMoveCameraForPay = false;
  }
}

void KeshCharacter::SetEraser(bool status) {
  if (!BOOL || !STINGCONTROLLER) return;
  const bool atCounter = BOOL->IsLocked || (CashData && CashData->IsLocked);
  if (BOOL->IsHoldingBigBox || BOOL->IsHoldingBox || atCounter) return;
  STINGCONTROLLER->ModeActiveErased = status ? "true" : "false";
  BOOL->IsEraser = status;
  if (Eraser) Eraser->GetGameObject()->SetActive(status);
}

void KeshCharacter::OnTriggerEnter(engine::Collider& other) {
  const std::string& name = other.GetGameObject()->name;
  if (name == "TriggerTrash") {
    if (Dumpset* dumpster = engine::FindObjectOfType<Dumpset>()) dumpster->OpenBox(true);
  } else if (name == "CashierTrigger") {
    EnterCounter();
  }
}

void KeshCharacter::OnTriggerExit(engine::Collider& other) {
  if (other.GetGameObject()->name != "TriggerTrash") return;
  if (Dumpset* dumpster = engine::FindObjectOfType<Dumpset>()) dumpster->OpenBox(false);
}

// ---- shared helpers -------------------------------------------------------------

KeshLinker* KeshCharacter::Links() const {
  const KeshController* manager = _KeshController.Get();
  return manager ? manager->LinkerController.Get() : nullptr;
}

bool KeshCharacter::EraserShown() const { return Eraser && Eraser->GetGameObject()->ActiveSelf(); }

void KeshCharacter::PlayClick() const {
  if (auto* audio = engine::FindObjectOfType<KeshAudioManager>(true)) audio->PlayClick();
}

void KeshCharacter::Notify(const char* text) const {
  if (KeshController* manager = _KeshController.Get()) manager->SpawnNotification({text});
}

KeshReference* KeshCharacter::MovingPiece() const {
  // The piece hides while its ghost is out, so hidden objects count.
  engine::Transform* piece = OBJMoving.Get();
  if (!piece) return nullptr;
  if (auto* own = piece->GetGameObject()->GetComponent<KeshReference>()) return own;
  return piece->GetGameObject()->GetComponentInChildren<KeshReference>(true);
}
