/*
 * Keeps one shelf level's goods, price labels, counts and saved records in step. Loading reads
 * each slot's record and rebuilds its good from the catalog; updating goes the other way, from the
 * slots and the first label to the records. A good taken by a customer leaves its slot, but the
 * slot goes into `owed_`, so it still counts as stocked and its record stays active until Sold or
 * PutBack settles it. Count changes are applied to the level, its unit and the controller alike,
 * which keeps the three totals consistent.
 */
#include "game/stock/TriggerShelf.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/DataType.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/player/KeshReference.h"
#include "game/stock/Catalog.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ShelfSlotRecord.h"

using engine::GameObject;

namespace {

bool Holds(const GameObject* slot) { return slot && slot->ChildCount() > 0; }

}  // namespace

void TriggerShelf::Wake() {
  // The search starts at the parent. Without a unit above it the level keeps whatever ShelfData it
  // already had, and a Controller already set is kept as well.
  if (GameObject* parent = GetGameObject()->ParentObject())
    if (auto* unit = parent->GetComponentInParent<KeshShelf>()) ShelfData = unit;
  if (!Controller) Controller = engine::FindObjectOfType<KeshController>();
}

std::string TriggerShelf::IDInformation(std::string_view ID) const { return ShelfSlotRecord::RecordIdentity(ID); }

std::string TriggerShelf::UnitRecordLine() const {
  const KeshShelf* unit = ShelfData.Get();
  const KeshReference* reference = unit ? unit->GetComponent<KeshReference>() : nullptr;
  return reference ? reference->IDIInformation : std::string();
}

std::string TriggerShelf::SlotKey(const GameObject& slot) const {
  const KeshShelf* unit = ShelfData.Get();
  return ShelfSlotRecord::Key(UnitRecordLine(), slot.name, unit ? unit->Name() : std::string_view());
}

std::string TriggerShelf::FirstPriceText() const {
  if (Prices.empty() || !Prices.front()) return {};
  return Prices.front()->text;
}

// The same delta goes to all three totals. Changing one of them alone would make the unit's or the
// store's total drift from the sum of its levels.
void TriggerShelf::AddToCounts(int32_t delta) {
  TotalItems += delta;
  if (ShelfData) ShelfData->TotalItems += delta;
  if (Controller) Controller->TotalItems += delta;
}

void TriggerShelf::WriteRecord(const GameObject& slot, bool occupied, std::string_view price) {
  // A unit that has not registered its world record yet has no key: what
  // would be written could never be read back.
  if (UnitRecordLine().empty()) {
    engine::Log::Warning("shelf level \"" + Name() + "\" saved before its unit has a world record");
    return;
  }
  // Icon and item come from the level, not from the good in the slot, so IconNameItem and
  // TypeShelf must be set before a record is written.
  ShelfSlotRecord::Fields fields{slot.name, IconNameItem, TypeShelf, occupied, std::string(price)};
  KeshBackend::SaveData(SlotKey(slot), ShelfSlotRecord::Compose(fields), DataType::stringV);
}

void TriggerShelf::LoadShelfData() {
  // Without the unit's world record line there is no key to look up, so the level stays as it is.
  if (UnitRecordLine().empty()) return;
  const ComputerController* computer = Controller ? Controller->ComputerController.Get() : nullptr;
  if (!computer) computer = engine::FindObjectOfType<ComputerController>(true);

  for (const auto& slotRef : SlotsMenu) {
    GameObject* slot = slotRef.Get();
    // An occupied slot has been restored already.
    if (!slot || Holds(slot)) continue;
    auto record = ShelfSlotRecord::ReadActive(KeshBackend::GetValueFromString(SlotKey(*slot)), slot->name);
    if (!record) continue;
    for (auto& label : Prices)
      if (label) label->text = record->Price;

    const ShopItem* entry = Catalog::FirstByIcon(computer, record->Icon);
    // A record whose icon finds no catalog entry with a model restores no good and is not counted;
    // the stored record itself is not rewritten here.
    if (!entry || !entry->OBJ) continue;

    GameObject* item = engine::Instantiate(entry->OBJ.Get(), slot->GetTransform(), false);
    engine::Transform* t = item->GetTransform();
    t->SetLocalPosition(engine::Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalScale(engine::Vector3(0.8f, 0.8f, 0.8f));
    ItemInfo* info = item->GetComponent<ItemInfo>();
    if (!info) info = item->AddComponent<ItemInfo>();
    // An empty price, as saved for a level without a label price, takes the fallback below too.
    if (auto price = ShelfSlotRecord::ReadPrice(record->Price)) {
      info->Priceitem = *price;
    } else {
      // Keep the goods; they sell at the market price, which the labels
      // show, until the level is priced again.
      engine::Log::Warning("shelf slot \"" + slot->name + "\" has the price \"" + record->Price +
                           "\", which is no price the shop can sell at; it sells at the market price");
      info->Priceitem = entry->PriceItem;
      for (auto& label : Prices)
        if (label) label->text = engine::NumberText::ShortestFloat(entry->PriceItem);
    }
    info->ItemName = entry->NameItem;
    info->IconItem = entry->ImageIcon;
    item->SetActive(true);
    TypeShelf = record->Item;
    IconNameItem = entry->ImageIcon.name;
    // Counted one by one as goods appear. Slots that were already full were skipped above, so a
    // second load does not count them again.
    AddToCounts(1);
  }
}

void TriggerShelf::UpdateShelfData() {
  // An unpriced level keeps what its goods carry.
  const auto price = engine::NumberText::ParseFloat(FirstPriceText());
  int32_t occupied = 0;
  for (const auto& slotRef : SlotsMenu) {
    GameObject* slot = slotRef.Get();
    if (!Holds(slot)) continue;
    ++occupied;
    // Placed after the count, so that an unpriced level is still recounted.
    if (!price) continue;
    if (auto* info = slot->GetTransform()->GetChild(0)->GetComponent<ItemInfo>()) info->Priceitem = *price;
  }
  // The difference corrects the larger totals without recounting other levels: with 3 on record
  // and 5 slots full, the unit and the controller each gain 2. Owed slots are not in this count,
  // as their goods are off the shelf.
  const int32_t delta = occupied - TotalItems;
  if (ShelfData) ShelfData->TotalItems += delta;
  if (Controller) Controller->TotalItems += delta;
  TotalItems = occupied;

  // One save: a stop halfway would leave the level with two prices.
  engine::StoreBatch batch(engine::Prefs::Get());
  // Stocked, not Holds, decides the state here. A slot whose good is with a customer stays
  // "active", or a reload before the sale would lose that good.
  for (const auto& slotRef : SlotsMenu)
    if (GameObject* slot = slotRef.Get()) WriteRecord(*slot, Stocked(slot), FirstPriceText());
}

// Writes the slots as occupied without looking for a child in them, and leaves goods and counts
// alone. The caller sets the level's item and icon beforehand, because the records take them from
// the level.
void TriggerShelf::SaveFilled(const std::vector<GameObject*>& slots, std::string_view price) {
  const std::string labels = FirstPriceText();
  engine::StoreBatch batch(engine::Prefs::Get());
  for (GameObject* slot : slots)
    if (slot) WriteRecord(*slot, true, labels.empty() ? price : std::string_view(labels));
}

bool TriggerShelf::Owed(const GameObject* slot) const {
  return std::any_of(owed_.begin(), owed_.end(), [&](const auto& owed) { return owed.Get() == slot; });
}

void TriggerShelf::Release(const GameObject* slot) {
  // Entries whose slot no longer exists are dropped in the same pass.
  std::erase_if(owed_, [&](const auto& owed) { return !owed || owed.Get() == slot; });
}

bool TriggerShelf::Stocked(const GameObject* slot) const { return Holds(slot) || Owed(slot); }

bool TriggerShelf::IsFree(const GameObject* slot) const { return slot && !Stocked(slot); }

void TriggerShelf::FreeIfEmpty() {
  // Owed slots block this as well: while a customer carries the last good, the level keeps its
  // item, icon and price, so PutBack can return the good to a level that still matches.
  if (std::any_of(SlotsMenu.begin(), SlotsMenu.end(), [&](const auto& slot) { return Stocked(slot.Get()); })) return;
  TypeShelf = "null";
  IconNameItem.clear();
  for (auto& label : Prices)
    if (label) label->text.clear();
}

// Call this once the good has left the slot, since the count below looks at what the slots still
// hold. The good remembers its level and slot for Sold or PutBack.
void TriggerShelf::TakeItem(GameObject* slot, ItemInfo* good) {
  if (slot && !Owed(slot)) owed_.emplace_back(slot);
  if (good) {
    good->TakenFrom = this;
    good->TakenSlot = slot;
  }
  // One less, but never below what the slots hold.
  int32_t occupied = 0;
  for (const auto& other : SlotsMenu) occupied += Holds(other.Get()) ? 1 : 0;
  // With a count of 4 and 3 slots still full the change is -1. With 4 still full it is 0, and with
  // only 2 full it is again -1, one step per taken good.
  AddToCounts(std::max(occupied - TotalItems, -1));
}

int32_t TriggerShelf::Sold(const std::vector<engine::Ref<ItemInfo>>& goods) {
  int32_t sold = 0;
  for (const auto& good : goods) {
    TriggerShelf* level = good ? good->TakenFrom.Get() : nullptr;
    GameObject* slot = good ? good->TakenSlot.Get() : nullptr;
    if (!level || !slot) continue;
    // Cleared before anything else, so a good listed twice is settled and counted once. Goods
    // without a level or slot were skipped above and do not count as sold from a shelf.
    good->TakenFrom.Reset();
    good->TakenSlot.Reset();
    // Must come before FreeIfEmpty, which would otherwise see this slot as still owed and keep the
    // level's item.
    level->Release(slot);
    // The last good of the level sold frees it, and the slot's record says so.
    level->FreeIfEmpty();
    // After the last good the level has been cleared, so this record carries "null" as its item
    // and no icon or price. A slot that holds something keeps its record.
    if (!Holds(slot)) level->WriteRecord(*slot, false, level->FirstPriceText());
    ++sold;
  }
  return sold;
}

void TriggerShelf::PutBack(ItemInfo& good) {
  TriggerShelf* level = good.TakenFrom.Get();
  GameObject* slot = good.TakenSlot.Get();
  // The links are cleared first, so a second call for the same good finds no level and does
  // nothing.
  good.TakenFrom.Reset();
  good.TakenSlot.Reset();
  if (!level || !slot) return;
  level->Release(slot);
  if (Holds(slot)) return;  // cannot be: nothing fills an owed slot
  engine::Transform* t = good.GetTransform();
  t->SetParent(slot->GetTransform(), false);
  t->SetLocalPosition(engine::Vector3::Zero());
  t->SetLocalRotation(engine::Quaternion::Identity());
  t->SetLocalScale(engine::Vector3(0.8f, 0.8f, 0.8f));
  good.GetGameObject()->SetActive(true);
  // Reverses the count taken off in TakeItem. No record is written, as the slot's record stayed
  // active while the good was carried.
  level->AddToCounts(1);
}

// Within a unit, the unit does the switching so that the other levels' highlights go out; a level
// without one can only show its own.
void TriggerShelf::SetActionToggle() {
  if (ShelfData) {
    ShelfData->ActivateTrigger(this);
  } else if (ToggleShelf) {
    ToggleShelf->SetActive(true);
  }
}

void TriggerShelf::DisableToggle() {
  if (ToggleShelf) ToggleShelf->SetActive(false);
}
