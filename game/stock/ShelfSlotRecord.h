#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of the shelf-slot records, apart from any scene object.
//
// Key: the unit's record identity (the first five "/"-fields of its world
// record line, the two counts re-written as integers; "null" when the line
// has fewer than five fields), then the slot name, then the unit name.
// Value: slot name / icon / item / state ("active" or "null") / price text.
class ShelfSlotRecord {
 public:
  struct Fields {
    std::string SlotName;
    std::string Icon;
    std::string Item;
    bool Active = false;
    std::string Price;
  };

  ShelfSlotRecord() = delete;

  static std::string RecordIdentity(std::string_view worldRecordLine);
  static std::string Key(std::string_view worldRecordLine, std::string_view slotName, std::string_view unitName);
  static std::string Compose(const Fields& fields);
  // The stored value as a record of `slotName` to restore: nothing when it is
  // empty, has fewer than five fields, names another slot or is not active.
  static std::optional<Fields> ReadActive(std::string_view value, std::string_view slotName);
  // A stored price the shop can sell at: a number from 0 up to the most
  // money the game keeps; nothing for anything else (3e38 would make every
  // sale's total unpayable).
  static std::optional<float> ReadPrice(std::string_view price);
};
