/*
 * Moves a piece by means of a ghost copy and keeps the piece's saved record in step with where it
 * stands. The first SetPositionGhost call clones the object; later calls hide the piece, put the
 * ghost under the aim and test it for forbidden neighbours, which sets its colour and PlaceBtn.
 * DropIt gives the ghost's pose to the piece and destroys the ghost. LateUpdate registers the
 * piece once its fields are filled and saves it again after its pose has changed. A set
 * MovingGhost means a move is under way, and both Update and LateUpdate hold back while it lasts.
 */
#include "game/player/KeshReference.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/WorldRecord.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

namespace {

// Objects a piece may not stand in: doors, walls, the road outside and the
// dumpster's areas.
bool IsForbidden(const std::string& name) {
  // Matches the words anywhere in the name and in any case, so "FrontDoor_2" blocks a piece, and
  // so does "Broad Shelf", which contains "road". Names of scene objects matter here.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view word : {"door", "wall", "road", "triggertrash", "boxdestroyer"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// The ghost's own collider wins over those of its children. The result is null if there is none at
// all.
engine::Collider* GhostCollider(engine::GameObject* ghost) {
  if (auto* own = ghost->GetComponent<engine::Collider>()) return own;
  return ghost->GetComponentInChildren<engine::Collider>(true);
}

}  // namespace

void KeshReference::Wake() { _Controller = engine::FindObjectOfType<KeshController>(); }

void KeshReference::Start() {
  // Customers path around the piece.
  if (GetComponent<engine::NavMeshObstacle>()) return;
  // An obstacle already on the piece keeps its own settings. Only one added here is set to carve
  // and fitted to the first box collider, if there is one.
  auto* obstacle = GetGameObject()->AddComponent<engine::NavMeshObstacle>();
  obstacle->carving = true;
  if (const auto* box = GetGameObject()->GetComponentInChildren<engine::BoxCollider>()) obstacle->FitTo(*box);
}

// Stands still while a ghost exists, so a turn made to RotationTo during the move is not
// overwritten.
void KeshReference::Update() {
  // A move starts from the piece's current heading, upright.
  if (!MovingGhost) RotationTo = engine::Vector3(0, GetTransform()->EulerAngles().y, 0);
}

void KeshReference::SetPositionGhost(const engine::Vector3& pos, bool /*action*/) {
  if (!MovingGhost) {
    engine::GameObject* source = Interactable.Get();
    if (!source) return;
    engine::GameObject* ghost =
        engine::Instantiate(source, GetTransform()->Position(), engine::Quaternion::Euler(RotationTo));
    // Holds the ghost's renderers only, so PaintGhost never colours the piece itself.
    Renders.clear();
    for (engine::MeshRenderer* renderer : ghost->GetComponentsInChildren<engine::MeshRenderer>(true))
      Renders.emplace_back(renderer);
    MovingGhost = ghost->GetTransform();
    return;
  }

  engine::Transform* ghostTransform = MovingGhost.Get();
  engine::GameObject* ghost = ghostTransform->GetGameObject();
  // The swap happens on the second call, once there is a ghost to show in place of the piece.
  ghost->SetActive(true);
  GetGameObject()->SetActive(false);

  // Aiming at a table top still puts the ghost on the floor.
  ghostTransform->SetPosition(engine::Vector3(pos.x, GhostHeight, pos.z));
  ghostTransform->SetEulerAngles(RotationTo);

  if (engine::Collider* collider = GhostCollider(ghost)) {
    // IsGhostBlocked measures with this collider, so it is prepared before the test. Its centre is
    // brought to the ghost's own height: (0.2, 1.1, 0) becomes (0.2, 0, 0).
    collider->SetEnabled(true);
    if (auto* box = dynamic_cast<engine::BoxCollider*>(collider)) {
      const engine::Vector3 c = box->Center();
      box->SetCenter(engine::Vector3(c.x, 0, c.z));
    }
  }

  const bool blocked = IsGhostBlocked();
  // Colours and the button change only when the verdict does.
  if (IsTranscripted && blocked) {
    PaintGhost(false);
    IsTranscripted = false;
  } else if (!IsTranscripted && !blocked) {
    PaintGhost(true);
    IsTranscripted = true;
  }
}

bool KeshReference::IsGhostBlocked() const {
  engine::Transform* ghostTransform = MovingGhost.Get();
  // Without a ghost or a collider there is nothing to measure, and the spot counts as free.
  if (!ghostTransform) return false;
  engine::GameObject* ghost = ghostTransform->GetGameObject();
  engine::Collider* own = GhostCollider(ghost);
  if (!own) return false;
  // The bounds are aligned to the axes and no rotation is passed on, so a turned piece is tested
  // with a larger box than its own. A 2 by 1 footprint at 45 degrees is tested as about 2.12 by
  // 2.12.
  const engine::Bounds bounds = own->Bounds();
  for (engine::Collider* other : engine::Physics::OverlapBox(bounds.center, bounds.extents)) {
    // The ghost never blocks itself, whatever its parts are called.
    if (other->GetTransform() == ghostTransform || other->GetTransform()->IsChildOf(ghostTransform)) continue;
    if (IsForbidden(other->GetGameObject()->name)) return true;
  }
  return false;
}

void KeshReference::PaintGhost(bool valid) {
  KeshController* controller = _Controller.Get();
  if (controller) {
    const engine::Color color = valid ? controller->NormalColor : controller->WrongColor;
    for (const auto& ref : Renders) {
      engine::MeshRenderer* renderer = ref.Get();
      if (!renderer) continue;
      if (engine::Material* material = renderer->GetMaterial()) {
        material->SetColor(engine::Material::MainColorProperty, color);
        material->SetMainColor(color);
      }
    }
  }
  // DropIt takes over the pose without testing it, so this flag is what holds back placing a
  // blocked ghost through the button.
  if (controller && controller->LinkerController && controller->LinkerController->PlaceBtn)
    controller->LinkerController->PlaceBtn->interactable = valid;
}

void KeshReference::DropIt() {
  engine::Transform* ghostTransform = MovingGhost.Get();
  if (!ghostTransform) return;
  // The pose must be copied before the ghost is destroyed below.
  GetTransform()->SetPosition(ghostTransform->Position());
  GetTransform()->SetEulerAngles(ghostTransform->EulerAngles());
  GetGameObject()->SetActive(true);
  if (auto* audio = engine::FindObjectOfType<KeshAudioManager>()) audio->StartBigBox();
  engine::Destroy(ghostTransform->GetGameObject());
  // Ends the move: Update follows the heading again, and LateUpdate sees the new pose and saves
  // it.
  MovingGhost.Reset();
}

std::string KeshReference::BuildRecordLine() const {
  const engine::Transform* t = GetTransform();
  return WorldRecord::FormatLine(GetGameObject()->name, ItemName, IconItem.name, IsUsed, CountItems, t->Position(),
                                 t->EulerAngles());
}

void KeshReference::LateUpdate() {
  // Let whoever created the piece fill in its fields first.
  if (TimeToCheck > 0) {
    TimeToCheck -= engine::Time::DeltaTime();
    return;
  }
  // An empty icon name means the piece has not been filled in, so it is neither registered nor
  // saved.
  if (IconItem.name.empty()) return;

  if (!IsAdded) {
    Register();
    return;
  }

  const engine::Transform* t = GetTransform();
  const engine::Vector3 position = t->Position();
  const engine::Vector3 euler = t->EulerAngles();
  // These hold the pose last saved from here. Register saves without setting them, so a newly
  // registered piece may be saved once more on the next pass.
  if (position == PositionMe && euler == RotationMe) return;
  // While moving, only the ghost moves; the record follows the drop.
  if (MovingGhost) return;
  SaveRecord();
  PositionMe = position;
  RotationMe = euler;
}

void KeshReference::Register() {
  if (IsAdded || IconItem.name.empty()) return;
  if (!_Controller) _Controller = engine::FindObjectOfType<KeshController>();
  // Built only while empty, so a line given beforehand is kept. It also stays the same after a
  // move, although it contains the pose from when it was built.
  if (IDIInformation.empty()) IDIInformation = BuildRecordLine();
  if (_Controller) _Controller->AddDataObject(IDIInformation, GetGameObject());
  ReloadShelfLevels();
  SaveRecord();
  IsAdded = true;
}

// Sends the unchanged IDIInformation together with the current pose, so the two differ once the
// piece has been moved.
void KeshReference::SaveRecord() {
  if (!_Controller) return;
  const engine::Transform* t = GetTransform();
  _Controller->SaveDataObject(GetGameObject(), IconItem.name, ItemName, CountItems, IDIInformation, t->Position(),
                              t->EulerAngles(), true);
}

void KeshReference::ReloadShelfLevels() {
  KeshShelf* shelf = GetComponent<KeshShelf>();
  // Pieces that are no shelf have no levels to load.
  if (!shelf) return;
  for (const auto& level : shelf->Shelfs)
    if (level) level->LoadShelfData();
}
