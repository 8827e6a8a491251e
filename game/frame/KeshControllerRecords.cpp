// The world records of placed boxes and furniture, and their restoring.

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/checkout/ItemInfo.h"
#include "game/customize/KeshMods.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/stock/Catalog.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"

namespace {

constexpr int FurnitureLayer = 11;
constexpr float PackedScale = 0.2f;
const engine::Vector3 OutsideScale(1.4f, 1.38f, 1.35f);

void LogError(std::string_view message) { engine::Log::Error(message); }

WorldRecord::Table::Holder HolderOf(const engine::GameObject* owner) { return owner ? owner->Serial() : 0; }

std::string StoredRecords() { return KeshBackend::GetValueFromString(KeshRef::ContainerGamePlay); }

void StoreRecords(const std::string& value) {
  KeshBackend::SaveData(KeshRef::ContainerGamePlay, value, DataType::stringV);
}

// The picture on a box's label: the first child of its child "Canvas".
engine::Image* BoxLabelImage(engine::GameObject* box) {
  engine::Transform* canvas = box->GetTransform()->Find("Canvas");
  if (!canvas || canvas->ChildCount() == 0) return nullptr;
  return canvas->GetChild(0)->GetGameObject()->GetComponent<engine::Image>();
}

// A restored box lies where it came to rest: its body sleeps from its first
// step on (unless it turns out to be falling), so thousands of them cost a
// start-up one step instead of the seconds Bullet takes to find them at rest.
void SleepWhereItLay(engine::GameObject* box) {
  if (auto* body = box->GetComponent<engine::Rigidbody>()) body->SleepOnceAtRest();
}

ItemInfo* ItemInfoOf(engine::GameObject* unit) {
  if (auto* info = unit->GetComponent<ItemInfo>()) return info;
  return unit->AddComponent<ItemInfo>();
}

}  // namespace

WorldRecord::Table& KeshController::RecordTable() {
  const uint64_t frame = engine::Time::FrameCount();
  if (!recordsRead_ || frame != recordsFrame_) {
    // Poses of an earlier frame whose end did not store them (the component
    // was switched off meanwhile).
    StorePendingPoses();
    records_.Load(StoredRecords());
    recordsRead_ = true;
    recordsFrame_ = frame;
  }
  return records_;
}

// Unchanged records are not written again: the store already holds them.
void KeshController::SaveRecordTable() {
  posesPending_ = false;
  if (!records_.Unsaved()) return;
  StoreRecords(records_.Value());
  records_.MarkSaved();
}

void KeshController::AddDataObject(std::string_view id, const engine::GameObject* owner) {
  WorldRecord::Table& table = RecordTable();
  const size_t before = table.LineCount();
  if (!table.Add(id, HolderOf(owner))) return;
  // A record that is there already changes nothing: every box registers at
  // start-up, and storing the poses saved so far each time would write all
  // records once per box.
  if (table.LineCount() != before || !posesPending_) SaveRecordTable();
}

// idInstance and stMode are part of the callers' contract but change nothing.
void KeshController::SaveDataObject(engine::GameObject* modelObject, std::string_view nameIcon,
                                    std::string_view itemTitle, int32_t totalItems, std::string_view idInstance,
                                    const engine::Vector3& newPos, const engine::Vector3& newRot, bool stMode) {
  if (!modelObject) return;
  RecordTable().SavePose(modelObject->name, nameIcon, itemTitle, totalItems, newPos, newRot, &LogError,
                         HolderOf(modelObject));
  PosesSaved();
}

void KeshController::SaveDataObject(engine::GameObject* modelObject, std::string_view nameIcon,
                                    std::string_view itemTitle, int32_t totalItems,
                                    const WorldRecord::PoseText& pose) {
  if (!modelObject) return;
  RecordTable().SavePose(modelObject->name, nameIcon, itemTitle, totalItems, pose, &LogError, HolderOf(modelObject));
  PosesSaved();
}

void KeshController::PosesSaved() {
  if (!records_.Unsaved()) return;
  posesPending_ = true;
  // One waiting task a frame; a save after it ran (or after it ended with
  // the component's object) starts another.
  if (const uint64_t frame = engine::Time::FrameCount(); posesTaskFrame_ != frame) {
    posesTaskFrame_ = frame;
    StartTask(StorePosesAtEndOfFrame());
  }
}

engine::Task KeshController::StorePosesAtEndOfFrame() {
  co_await engine::EndOfFrame{};
  posesTaskFrame_ = NoFrame;
  StorePendingPoses();
}

void KeshController::StorePendingPoses() {
  if (posesPending_) SaveRecordTable();
}

// The end of the frame may not come for this component any more.
void KeshController::OnDisable() { StorePendingPoses(); }
void KeshController::OnDestroy() { StorePendingPoses(); }

void KeshController::UpdateDataObject(std::string_view id, int32_t removed, KeshBox* box) {
  const auto count = RecordTable().LowerCount(id, removed, &LogError, HolderOf(box ? box->GetGameObject() : nullptr));
  if (!count) return;
  if (box) box->CountItems = *count;
  SaveRecordTable();
}

void KeshController::RemoveObject(std::string_view id, const engine::GameObject* owner) {
  if (RecordTable().Remove(id, HolderOf(owner))) SaveRecordTable();
}

// A record's pose is taken only where the shop can be: a place out of reach
// (1e37 once crashed the physics world at every start) becomes the spot
// deliveries of its kind arrive at, so the object is found again and its
// next pose save mends the record.
void KeshController::KeepInReach(WorldRecord::Record& record) const {
  if (!WorldRecord::UsableAngles(record.rotation)) {
    engine::Log::Error("record of " + record.name + " (" + record.title + ") turns it by " +
                       WorldRecord::FormatVector(record.rotation) + "; restored unturned");
    record.rotation = engine::Vector3::Zero();
  }
  if (WorldRecord::InReach(record.position)) return;
  const KeshTransform* anchors = TransformController.Get();
  const auto& spots = !anchors                           ? std::vector<engine::Ref<engine::Transform>>{}
                      : record.name == "Interactive Box" ? anchors->ListSmallBox
                      : record.name == "BigBox"          ? anchors->ListBigBox
                                                         : anchors->ListInsideRoom;
  const engine::Vector3 spot = !spots.empty() && spots.front() ? spots.front()->Position() : engine::Vector3::Zero();
  engine::Log::Error("record of " + record.name + " (" + record.title + ") places it at " +
                     WorldRecord::FormatVector(record.position) + ", out of the shop's reach; restored at " +
                     WorldRecord::FormatVector(spot));
  record.position = spot;
}

void KeshController::LoadAllData() {
  const std::string value = StoredRecords();
  if (value.empty()) return;
  KeshMods* mods = ModsController.Get();
  const ::ComputerController* computer = ComputerController.Get();

  for (const std::string& line : WorldRecord::SplitLines(value)) {
    auto record = WorldRecord::ParseLine(line, &LogError);
    if (!record) continue;
    KeepInReach(*record);
    const engine::Quaternion rotation = engine::Quaternion::Euler(record->rotation);

    if (record->name == "Interactive Box") {
      if (!mods || !mods->BoxSmall) continue;
      // A box holds one good a slot. A record that counts more (or fewer
      // than none) is put right, or emptying the box would leave goods that
      // come back at every start.
      const KeshBox* boxTemplate = mods->BoxSmall->GetComponent<KeshBox>();
      const auto slots = static_cast<int32_t>(boxTemplate ? boxTemplate->Slots.size() : 0);
      const int32_t count = std::clamp(record->count, 0, slots);
      if (count != record->count) {
        engine::Log::Error("box of " + record->title + " records " + std::to_string(record->count) +
                           " goods but has " + std::to_string(slots) + " slots");
        if (RecordTable().LowerCount(line, record->count - count, &LogError)) SaveRecordTable();
      }
      for (const ShopItem* entry : Catalog::AllByNameAndIcon(computer, record->title, record->icon)) {
        engine::GameObject* box = engine::Instantiate(mods->BoxSmall.Get());
        box->name = "Interactive Box";
        KeshBox* kesh = box->GetComponent<KeshBox>();
        if (!kesh) {
          engine::Log::Error("the small box template has no KeshBox");
          engine::Destroy(box);
          break;
        }
        kesh->_Controller = this;  // spares every restored box a search of the scene
        kesh->ItemName = record->title;
        kesh->CountItems = count;
        kesh->IsUsed = record->used;
        kesh->IconItem = entry->ImageIcon;
        kesh->PriceItem = entry->PriceItem;
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(kesh->Slots.size()) && entry->OBJ; ++i) {
          engine::GameObject* slot = kesh->Slots[static_cast<size_t>(i)].Get();
          if (!slot) continue;
          // Made straight into the (still inactive) box: a copy made loose
          // would enter the physics world at the template's place and leave
          // it again at once, which at thousands of goods dominates start-up.
          engine::GameObject* unit = engine::Instantiate(entry->OBJ.Get(), slot->GetTransform(), false);
          kesh->Items.emplace_back(unit);
          engine::Transform* t = unit->GetTransform();
          t->SetLocalPosition(engine::Vector3::Zero());
          t->SetRotation(engine::Quaternion::Identity());
          t->SetLocalScale(engine::Vector3(PackedScale, PackedScale, PackedScale));
          ItemInfo* info = ItemInfoOf(unit);
          info->Priceitem = entry->PriceItem;
          info->ItemName = entry->NameItem;
          info->IconItem = entry->ImageIcon;
          unit->SetActive(true);
        }
        box->GetTransform()->SetPositionAndRotation(record->position, rotation);
        box->SetActive(true);
        SleepWhereItLay(box);
      }
    } else if (record->name == "BigBox") {
      if (!mods || !mods->BoxLarg) continue;
      engine::GameObject* box = engine::Instantiate(mods->BoxLarg.Get());
      KeshBox* kesh = box->GetComponent<KeshBox>();
      if (!kesh) {
        engine::Log::Error("the big box template has no KeshBox");
        engine::Destroy(box);
        continue;
      }
      kesh->_Controller = this;
      // A box whose item left the catalog keeps its record's identity, so
      // it re-registers under the same line instead of adding a new one at
      // every start.
      kesh->ItemName = record->title;
      kesh->IconItem = engine::Sprite{};
      kesh->IconItem.name = record->icon;
      kesh->CountItems = record->count;
      kesh->IsUsed = record->used;
      for (const ShopItem* entry : Catalog::AllByNameAndIcon(computer, record->title, record->icon)) {
        if (!entry->OBJ) continue;
        engine::GameObject* furniture = engine::Instantiate(entry->OBJ.Get());
        kesh->Items.emplace_back(furniture);
        kesh->ItemName = entry->NameItem;
        kesh->CountItems = record->count;
        kesh->IconItem = entry->ImageIcon;
        if (engine::Image* label = BoxLabelImage(box)) label->sprite = entry->ImageIcon;
        engine::Transform* t = furniture->GetTransform();
        t->SetLocalPosition(engine::Vector3::Zero());
        t->SetRotation(engine::Quaternion::Identity());
        t->SetLocalScale(engine::Vector3(PackedScale, PackedScale, PackedScale));
      }
      box->GetTransform()->SetPositionAndRotation(record->position, rotation);
      box->SetActive(true);
      SleepWhereItLay(box);
    } else {
      for (const ShopItem* entry : Catalog::AllByTemplateAndIcon(computer, record->name, record->icon)) {
        // Made at its recorded place: copies made at the template's place
        // would all enter the physics world there, each meeting all the
        // others, before being moved.
        engine::GameObject* piece = engine::Instantiate(entry->OBJ.Get(), record->position, rotation);
        if (!piece) continue;
        if (KeshReference* reference = piece->GetComponent<KeshReference>()) {
          reference->_Controller = this;
          reference->IDIInformation = line;
          reference->CountItems = record->count;
          reference->IsUsed = record->used;
          reference->ItemName = record->title;
          reference->IconItem = entry->ImageIcon;
        } else {
          engine::Log::Error("furniture " + record->name + " has no KeshReference");
        }
        piece->SetLayer(FurnitureLayer);
        if (!entry->ShouldPlaceInside) piece->GetTransform()->SetLocalScale(OutsideScale);
        piece->GetTransform()->SetPositionAndRotation(record->position, rotation);
        piece->SetActive(true);
      }
    }
  }
}
