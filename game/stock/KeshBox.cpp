/*
 * Takes a delivery box from its first record to its removal. Late steps keep the record text fresh
 * and, once TimeToCheck has run out, register the box and later save its pose when it has changed.
 * A small box passes through IsOnUses(true), aiming by SetPosLocated and IsOnUses(false), whose
 * task puts it down a second later. A big box is driven by repeated StartHoldBoxBig calls until
 * SpawnBigObject swaps it for its furniture. BoxInUse holds back pose saves in between, and
 * removed_ stops record writing once placing or discarding has begun.
 */
#include "game/stock/KeshBox.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/Books.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Layers of the aim outline and of placeable furniture.
constexpr int OutlineLayer = 21;
constexpr int FurnitureLayer = 11;

// Prefers the controller's own link and searches the scene only without one. The result can be
// null, so callers test it.
KeshCharacter* Player(KeshController* controller) {
  if (controller && controller->CharacterController) return controller->CharacterController.Get();
  return engine::FindObjectOfType<KeshCharacter>();
}

// A furniture ghost may not stand in these, whatever their case.
bool BlocksGhost(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII names.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matches anywhere in the name, so "Wall_02" becomes "wall_02" and blocks.
  for (const char* word : {"door", "wall", "road", "triggertrash", "boxdestroyer"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// Stays silent when the scene has no object of that name or the object has no AudioSource.
void PlaySoundOf(std::string_view objectName) {
  if (GameObject* go = engine::FindObject(objectName))
    if (auto* source = go->GetComponent<engine::AudioSource>()) source->Play();
}

}  // namespace

void KeshBox::Wake() {
  if (!_Controller) _Controller = engine::FindObjectOfType<KeshController>();
  // Taken before any holder can change it: IsOnUses sets the scale to one while carried, and
  // DropBox restores this value.
  OriginalScale = GetTransform()->LocalScale();
  if (!_Anim) _Anim = GetComponentInChildren<engine::LegacyAnimation>(true);
  // A big box's furniture stays hidden until placed; a small box's first
  // unit shows again once it is unpacked onto a shelf.
  if (!Items.empty() && Items.front()) Items.front()->SetActive(false);
  // Walking customers steer around a box lying in the shop.
  if (!GetComponent<engine::NavMeshObstacle>()) {
    // The search includes inactive children, so a collider on a hidden part still gives the
    // obstacle its size. Without any box collider no obstacle is added.
    if (auto* box = GetComponentInChildren<engine::BoxCollider>(true)) {
      auto* obstacle = GetGameObject()->AddComponent<engine::NavMeshObstacle>();
      obstacle->carving = true;
      obstacle->FitTo(*box);
    }
  }
}

// Formats from the live fields and transform rather than from the cache, so removal gets the
// identity as it stands at that moment.
std::string KeshBox::BuildRecordLine() const {
  const engine::Transform* t = GetTransform();
  return WorldRecord::FormatLine(GetGameObject()->name, ItemName, IconItem.name, IsUsed, CountItems, t->Position(),
                                 t->EulerAngles());
}

// Rebuilds only the stale half of the line: the head for name, title, icon, used flag or count,
// the pose for movement. A box that is pushed while its count stays 6 gets a new pose text, and
// the old head is joined to it again.
void KeshBox::RefreshRecord() {
  const engine::Transform* t = GetTransform();
  const uint64_t version = t->Version();
  const std::string& name = GetGameObject()->name;
  RecordCache& c = record_;
  // The cached transform starts as null, so the first call counts as moved even if the version is
  // 0.
  const bool moved = c.transform != t || c.version != version;
  const bool renamed = c.head.empty() || c.used != IsUsed || c.count != CountItems || c.name != name ||
                       c.title != ItemName || c.icon != IconItem.name;
  if (!moved && !renamed) return;
  if (renamed) {
    c.name = name;
    c.title = ItemName;
    c.icon = IconItem.name;
    c.used = IsUsed;
    c.count = CountItems;
    c.head = WorldRecord::FormatHead(name, ItemName, IconItem.name, IsUsed, CountItems);
  }
  if (moved) {
    c.transform = t;
    c.version = version;
    WorldRecord::FormatPose(c.pose, t->Position(), t->EulerAngles());
  }
  // Assigning into the existing string lets it reuse its storage instead of building a temporary
  // for each change.
  c.line.assign(c.head).append(c.pose.text);
}

void KeshBox::LateUpdate() {
  if (removed_) return;
  RefreshRecord();
  IDInformation = record_.line;
  // The step that uses up the time still returns. From 0.2 at 0.06 s a frame the value runs 0.14,
  // 0.08, 0.02, -0.04, and the fifth late step registers.
  if (TimeToCheck > 0) {
    TimeToCheck -= engine::Time::DeltaTime();
    return;
  }
  KeshController* controller = _Controller.Get();
  if (!controller) return;
  if (!IsAdded) {
    Register();
    return;
  }
  const WorldRecord::PoseText& pose = record_.pose;
  if (pose.position == PositionMe && pose.rotation == RotationMe) return;
  // PositionMe and RotationMe are left untouched here, so a pose that changed during use still
  // differs from them once the flag clears and is then saved.
  if (BoxInUse) return;
  controller->SaveDataObject(GetGameObject(), IconItem.name, ItemName, CountItems, pose);
  PositionMe = pose.position;
  RotationMe = pose.rotation;
}

void KeshBox::Register() {
  KeshController* controller = _Controller.Get();
  // Both a delivery and LateUpdate may call this; IsAdded makes the second call do nothing.
  if (IsAdded || removed_ || !controller) return;
  // A delivery can get here before the first late step, when the cache is still empty.
  RefreshRecord();
  IDInformation = record_.line;
  controller->AddDataObject(IDInformation, GetGameObject());
  controller->SaveDataObject(GetGameObject(), IconItem.name, ItemName, CountItems, record_.pose);
  // PositionMe stays as it was, so the next late step saves once more.
  IsAdded = true;
}

// The kind rests on the object's name alone and is case-sensitive: "BigBox_Chair" is big, "bigbox"
// is not. Renaming the object changes how CleanObject treats it.
bool KeshBox::IsBigBox() const { return GetGameObject()->name.starts_with("BigBox"); }

// ---- small box ---------------------------------------------------------------

void KeshBox::IsOnUses(bool mode, engine::GameObject* holder) {
  IsOnUses(mode, holder ? holder->GetTransform() : nullptr);
}

void KeshBox::IsOnUses(bool mode, engine::Transform* holder) {
  if (!mode) {
    // Clears at once, while the player's BoxHolding and the IsHoldingBox flag stay set until
    // DropBox has waited its second.
    BoxInUse = false;
    StartTask(DropBox());
    return;
  }
  BoxInUse = true;
  // Forgets the target of an earlier carry, so a drop without new aiming does not send the box
  // back there.
  aimed_ = false;
  if (_Anim) _Anim->Play("Open");
  // Physics must let go of the box while it is carried: a dynamic body would fall away from the
  // holder, and an enabled collider would push against things on the way.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (holder) {
    engine::Transform* t = GetTransform();
    // After reparenting, the local scale, rotation and position are reset so the box sits exactly
    // on the holder.
    t->SetParent(holder, false);
    t->SetLocalScale(Vector3::One());
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalPosition(Vector3::Zero());
  }
  if (KeshCharacter* player = Player(_Controller.Get())) player->BoxHolding = this;
  if (auto* flags = engine::FindObjectOfType<BooleanManager>()) flags->IsHoldingBox = true;
}

engine::Task KeshBox::DropBox() {
  if (_Anim) _Anim->Play("Close");
  co_await engine::Seconds{1.0f};
  // The task ends with the box, so the box is still here.
  if (auto* flags = engine::FindObjectOfType<BooleanManager>()) flags->IsHoldingBox = false;
  if (KeshCharacter* player = Player(_Controller.Get())) player->BoxHolding = nullptr;
  SetHide();

  engine::Transform* t = GetTransform();
  // Leaves the holder before scale and pose are set; otherwise OriginalScale would be multiplied
  // by the holder's scale.
  t->SetParent(nullptr, true);
  t->SetLocalScale(OriginalScale);
  // Dropped before the marker was ever aimed: it goes down where it is
  // rather than at a stale target (or the world origin).
  if (aimed_) {
    const engine::Quaternion rotation = InteractedOBJ ? InteractedOBJ->GetTransform()->Rotation() : t->Rotation();
    // Uses the aimed target itself, not the marker's position, which may still be gliding towards
    // it. A target of (2, 0, 3) puts the box at (2, 1, 3), from where the body can fall.
    t->SetPositionAndRotation(PosAfterMoveTo + Vector3(0, 1, 0), rotation);
  }

  if (ExplosionEffect) {
    GameObject* effect = engine::Instantiate(ExplosionEffect.Get(), t->Position(), engine::Quaternion::Identity());
    effect->SetActive(true);
    engine::Destroy(effect, 3.0f);
  }
  PlaySoundOf("StoneImpactFround");

  // The collider comes back before the body turns dynamic, so the box has something to land on
  // when it starts to fall.
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(false);
    body->SetVelocity(Vector3::Zero());
  }
  if (_Anim) _Anim->Play("Close");
}

void KeshBox::SetPosLocated(const engine::Vector3& location, float fixedHeight) {
  if (!InteractedOBJ && InterractiveBox) InteractedOBJ = engine::Instantiate(InterractiveBox.Get());
  ActivateBigOutline(false);
  // Recorded before the marker is checked, so the drop has its target even when there is no marker
  // to show.
  PosAfterMoveTo = location;
  aimed_ = true;
  GameObject* marker = InteractedOBJ.Get();
  if (!marker) return;
  marker->SetActive(true);
  engine::Transform* mt = marker->GetTransform();
  // VelocityInteract carries the damping speed from one call to the next; the marker therefore
  // glides over several frames instead of jumping.
  mt->SetPosition(Vector3::SmoothDamp(mt->Position(), Vector3(location.x, fixedHeight, location.z), VelocityInteract,
                                      0.1f, engine::Time::DeltaTime()));
}

void KeshBox::SetHide() {
  if (InteractedOBJ) InteractedOBJ->SetActive(false);
}

// ---- big box -----------------------------------------------------------------

engine::Button* KeshBox::PlaceButton() const {
  KeshController* controller = _Controller.Get();
  if (!controller || !controller->LinkerController) return nullptr;
  return controller->LinkerController->PlaceBtn.Get();
}

void KeshBox::TintGhost(const engine::Color& color) {
  for (auto& renderer : Renders)
    if (renderer)
      if (engine::Material* material = renderer->GetMaterial()) material->SetMainColor(color);
}

void KeshBox::ShowVerdict(bool free) {
  KeshController* controller = _Controller.Get();
  engine::Button* place = PlaceButton();
  // Acts only when the verdict changes, so the materials and the button are not rewritten every
  // frame. IsTranscripted flips even without a controller or button.
  if (IsTranscripted && !free) {
    if (controller) TintGhost(controller->WrongColor);
    if (place) place->interactable = false;
    IsTranscripted = false;
  } else if (!IsTranscripted && free) {
    if (controller) TintGhost(controller->NormalColor);
    if (place) place->interactable = true;
    IsTranscripted = true;
  }
}

// The first successful call only creates the ghost and collects its renderers; moving and testing
// begin with the next one. Once PlaceOBJECT is set, calls change nothing but BoxInUse.
void KeshBox::StartHoldBoxBig(const engine::Vector3& point, bool active) {
  BoxInUse = active;
  if (PlaceOBJECT) return;
  DisactivateChild();
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);

  if (!GhostOBJ) {
    if (RenderObject) RenderObject->SetActive(false);
    GameObject* model = Items.empty() ? nullptr : Items.front().Get();
    KeshReference* reference = model ? model->GetComponent<KeshReference>() : nullptr;
    if (!reference || !reference->Interactable) return;  // an empty box has nothing to show
    GhostOBJ = engine::Instantiate(reference->Interactable.Get());
    Renders.clear();
    for (auto* renderer : GhostOBJ->GetComponentsInChildren<engine::MeshRenderer>(true)) Renders.emplace_back(renderer);
    // The button follows the verdict from the first frame of this box on.
    if (engine::Button* place = PlaceButton()) place->interactable = IsTranscripted;
    return;
  }

  // Keeps the full point for SpawnBigObject, while the ghost takes only x and z. For (2, 0, 3) the
  // ghost floats at y 0.2420732 and the furniture is later placed at y 0.
  PosToMoveInsideBig = point;
  GameObject* ghost = GhostOBJ.Get();
  if (!active) {
    ghost->SetActive(false);
    // Leaves the verdict at blocked, so the next free spot counts as a change and switches tint
    // and button back on.
    if (IsTranscripted) ShowVerdict(false);
    // ShowVerdict does nothing if the verdict was already blocked, so the button is switched off
    // here in either case.
    if (engine::Button* place = PlaceButton()) place->interactable = false;
    return;
  }

  engine::Transform* gt = ghost->GetTransform();
  gt->SetPosition(Vector3(point.x, GhostHeight, point.z));
  gt->SetEulerAngles(RotationAxis);
  ghost->SetActive(true);
  engine::Collider* own = ghost->GetComponent<engine::Collider>();
  if (own) own->SetEnabled(true);
  if (auto* box = ghost->GetComponent<engine::BoxCollider>()) {
    Vector3 center = box->Center();
    center.y = 0;
    box->SetCenter(center);
  }

  bool blocked = false;
  if (own) {
    const engine::Bounds bounds = own->Bounds();
    // Extents are half sizes, and no rotation is passed, so the test covers the box given by the
    // collider's bounds.
    for (engine::Collider* other : engine::Physics::OverlapBox(bounds.center, bounds.extents)) {
      GameObject* otherObject = other->GetGameObject();
      // Without this, the ghost would find itself, and furniture with a part named "Door" would
      // block its own placement.
      if (other == own || otherObject->GetTransform()->IsChildOf(gt)) continue;
      if (BlocksGhost(otherObject->name)) {
        blocked = true;
        break;
      }
    }
  }
  ShowVerdict(!blocked);
}

void KeshBox::SpawnBigObject() {
  GameObject* model = Items.empty() ? nullptr : Items.front().Get();
  if (!model) {
    engine::Log::Warning("big box \"" + ItemName + "\" holds no furniture to place");
    return;
  }
  // The record is removed under the identity it was saved with, before the
  // used flag changes.
  IDInformation = BuildRecordLine();
  IsUsed = 1;
  PlaceOBJECT = true;
  // Set before anything is destroyed, so LateUpdate, Register and OnTriggerStay leave the record
  // alone from here on.
  removed_ = true;

  engine::Transform* mt = model->GetTransform();
  // A box placed without a ghost falls back to the angles chosen with the rotate buttons.
  const Vector3 euler = GhostOBJ ? GhostOBJ->GetTransform()->EulerAngles() : RotationAxis;
  // Detached first, so the angles, position and scale that follow are not altered by a parent.
  mt->SetParent(nullptr, true);
  mt->SetEulerAngles(euler);
  mt->SetPosition(PosToMoveInsideBig);
  mt->SetLocalScale(Vector3(1.4f, 1.38f, 1.35f));
  if (auto* collider = model->GetComponent<engine::Collider>()) collider->SetEnabled(true);
  model->SetLayer(FurnitureLayer);

  // The model is still hidden, so it does not count itself.
  int32_t count = 0;
  // With two such pieces already standing, count is 2, which makes it a zero-based index for the
  // new one.
  for (KeshReference* piece : engine::FindObjectsOfType<KeshReference>())
    if (piece->IconItem.name == IconItem.name) ++count;

  KeshReference* reference = model->GetComponent<KeshReference>();
  if (reference) {
    const engine::Transform* t = GetTransform();
    reference->IDIInformation =
        WorldRecord::FormatLine(model->name, ItemName, IconItem.name, IsUsed, count, t->Position(), t->EulerAngles());
    reference->ItemName = ItemName;
    reference->IsUsed = IsUsed;
    reference->CountItems = count;
    reference->IconItem = IconItem;
  }
  // Shown only after the reference has its identity, so components that wake on activation find it
  // filled in.
  model->SetActive(true);
  if (auto* audio = engine::FindObjectOfType<KeshAudioManager>()) audio->StartBigBox();

  // The box's record goes and the piece's comes in one save: stopped in
  // between, the shop would have lost both.
  {
    engine::StoreBatch batch(engine::Prefs::Get());
    if (KeshController* controller = _Controller.Get()) controller->RemoveObject(IDInformation, GetGameObject());
    if (reference) reference->Register();
  }
  // Only the first piece is placed; any others of the box go with it.
  for (size_t i = 1; i < Items.size(); ++i)
    if (Items[i]) engine::Destroy(Items[i].Get());
  // The ghost was instantiated as an object of its own and would outlive the box.
  if (GhostOBJ) engine::Destroy(GhostOBJ.Get());
  engine::Destroy(GetGameObject());
}

// ---- outline, hiding, discarding -------------------------------------------------

void KeshBox::ActivateBigOutline(bool on) {
  GameObject* self = GetGameObject();
  // The pointer leads into the vector and is valid only until the next emplace_back, so it is used
  // at once and never kept.
  auto savedLayer = [&](GameObject* go) -> int* {
    for (auto& [ref, layer] : layersBeforeOutline_)
      if (ref.Get() == go) return &layer;
    return nullptr;
  };
  self->ForEachInHierarchy([&](GameObject* go) {
    if (go == self) return;
    if (on) {
      // A part already outlined is skipped, or 21 would be stored as its own layer. A part on 11
      // stores 11 and goes to 21; a second call with on changes nothing, and off returns it to 11.
      if (go->Layer() == OutlineLayer) return;
      if (int* layer = savedLayer(go))
        *layer = go->Layer();
      else
        layersBeforeOutline_.emplace_back(go, go->Layer());
      go->SetLayer(OutlineLayer);
    } else if (go->Layer() == OutlineLayer) {
      const int* layer = savedLayer(go);
      go->SetLayer(layer ? *layer : 0);
    }
  });
  // Drops entries whose object has been destroyed; the rest stay and are overwritten by the next
  // outline.
  if (!on) std::erase_if(layersBeforeOutline_, [](const auto& entry) { return !entry.first; });
}

void KeshBox::DisactivateChild() {
  GameObject* self = GetGameObject();
  // Collected first and switched off afterwards: hiding a parent during the walk would make its
  // children read as inactive, and they would be passed over with their own flags still on.
  std::vector<GameObject*> shown;
  self->ForEachInHierarchy([&](GameObject* go) {
    if (go != self && go->ActiveInHierarchy()) shown.push_back(go);
  });
  for (GameObject* go : shown) go->SetActive(false);
}

void KeshBox::OnTriggerStay(engine::Collider& other) {
  // Contact is reported repeatedly while the volumes overlap; removed_ lets only the first report
  // discard the box.
  if (removed_ || other.GetGameObject()->name != "BoxDestroyer") return;
  GetGameObject()->SetActive(false);
  CleanObject();
}

void KeshBox::CleanObject() {
  // Once SpawnBigObject has begun, IDInformation already holds the identity from before IsUsed
  // changed and must not be rebuilt.
  if (!removed_) IDInformation = BuildRecordLine();
  removed_ = true;
  if (KeshController* controller = _Controller.Get()) {
    // The record and the books in one save.
    engine::StoreBatch batch(engine::Prefs::Get());
    controller->RemoveObject(IDInformation, GetGameObject());
    // A big box counts as one piece, since its CountItems is an index and not a quantity; a small
    // box with 6 units adds 6 goods, and a negative count adds 0.
    Books thrownAway;
    if (IsBigBox())
      thrownAway.piecesThrownAway = 1;
    else
      thrownAway.goodsThrownAway = std::max(CountItems, 0);
    Books::Record(engine::Prefs::Get(), thrownAway);
  }
  if (KeshController* controller = _Controller.Get()) controller->SpawnNotification({ItemName + " 已移除"});
  // A big box's furniture is no child of the box; it goes with it.
  if (IsBigBox())
    for (const auto& item : Items)
      if (item) engine::Destroy(item.Get());
  if (GhostOBJ) engine::Destroy(GhostOBJ.Get());
  engine::Destroy(GetGameObject());
}
