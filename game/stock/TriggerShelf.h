#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class ItemInfo;
class KeshController;
class KeshShelf;

// One level of a shelf unit: a row of slots stocking one item at a time,
// with price labels that all show the level's price. Each slot's contents
// are kept in a shelf-slot record in the store.
class TriggerShelf : public engine::Component {
  ENGINE_COMPONENT(TriggerShelf)
 public:
  engine::Ref<KeshShelf> ShelfData;
  engine::Ref<KeshController> Controller;
  // A slot holds an item when it has a child; the item is its first child.
  std::vector<engine::Ref<engine::GameObject>> SlotsMenu;
  // Highlight shown while the player aims at the level with a box.
  engine::Ref<engine::GameObject> ToggleShelf;
  // Item stocked on the level; "null" while the level is free.
  std::string TypeShelf = "null";
  std::string IconNameItem;
  // All show the level's price; the first is the one read.
  std::vector<engine::Ref<engine::Text>> Prices;
  int32_t TotalItems = 0;

  // Restores the level's goods, price and counts from its records.
  void LoadShelfData();
  // Applies the label price to every item, recounts and rewrites every
  // record, as one save.
  void UpdateShelfData();
  // Saves these slots as stocked, priced as the labels are or, on a level
  // not priced yet, at `price`: the goods of a fill belong to the level from
  // the moment they leave the box.
  void SaveFilled(const std::vector<engine::GameObject*>& slots, std::string_view price);

  // Goods a customer carries unpaid stay in the saved shop on their slot,
  // which no fill takes meanwhile and which keeps the level's item: a stop
  // before the sale finds them back on the shelf.
  // After a customer took the item (`good`) out of `slot`; it is counted off
  // the level at once.
  void TakeItem(engine::GameObject* slot, ItemInfo* good = nullptr);
  // Within the sale's batch: the goods are sold and their slots' records go.
  // Returns how many came from shelves.
  static int32_t Sold(const std::vector<engine::Ref<ItemInfo>>& goods);
  // Not sold after all: the good goes back onto its slot.
  static void PutBack(ItemInfo& good);
  // Empty and owed to nobody: a fill may use it.
  bool IsFree(const engine::GameObject* slot) const;
  // The record identity part of a slot key, from the unit's world record line.
  std::string IDInformation(std::string_view ID) const;
  // The store key of `slot`'s record.
  std::string SlotKey(const engine::GameObject& slot) const;

  void SetActionToggle();
  void DisableToggle();

 protected:
  void Wake() override;

 private:
  // The unit's world record line ("" without a unit or a KeshReference).
  std::string UnitRecordLine() const;
  std::string FirstPriceText() const;
  void AddToCounts(int32_t delta);
  bool Owed(const engine::GameObject* slot) const;
  void Release(const engine::GameObject* slot);
  // Stocked, or its good is with a customer.
  bool Stocked(const engine::GameObject* slot) const;
  // The level holds nothing and is owed nothing any more: free for any item.
  void FreeIfEmpty();
  void WriteRecord(const engine::GameObject& slot, bool occupied, std::string_view price);

  std::vector<engine::Ref<engine::GameObject>> owed_;
};
