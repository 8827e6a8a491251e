#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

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
  // Applies the label price to every item, recounts and rewrites every record.
  void UpdateShelfData();
  // After a customer took the item out of `slot`.
  void TakeItem(engine::GameObject* slot);
  // The record identity part of a slot key, from the unit's world record line.
  std::string IDInformation(std::string_view ID) const;
  // The store key of `slot`'s record.
  std::string SlotKey(const engine::GameObject& slot) const;

  void SetActionToggle();
  void DisableToggle();

  bool WantsUpdates() const override { return false; }

 protected:
  void Wake() override;

 private:
  // The unit's world record line ("" without a unit or a KeshReference).
  std::string UnitRecordLine() const;
  std::string FirstPriceText() const;
  void AddToCounts(int32_t delta);
  void WriteRecord(const engine::GameObject& slot, bool occupied);
};
