#include <gtest/gtest.h>

#include <string>

#include "game/stock/ShelfSlotRecord.h"

namespace {

TEST(ShelfSlotRecord, IdentityKeepsTheFirstFiveFieldsWithCountsAsIntegers) {
  struct Case {
    const char* line;
    const char* identity;
  };
  const Case cases[] = {
      {"Shelf A/货架/icon_shelf/0/1/(3.00, 0.00, 4.00)/(0.00, 90.00, 0.00)", "Shelf A/货架/icon_shelf/0/1"},
      // The pose never reaches the key, so a moved unit keeps its records.
      {"Shelf A/货架/icon_shelf/0/1/(9.00, 0.00, -2.50)/(0.00, 180.00, 0.00)", "Shelf A/货架/icon_shelf/0/1"},
      {"Fridge/冰箱/icon_fridge/ 1/+07", "Fridge/冰箱/icon_fridge/1/7"},
      {"Fridge/冰箱/icon_fridge/1/007/(0.00, 0.00, 0.00)", "Fridge/冰箱/icon_fridge/1/7"},
      // A count that does not read stays as written rather than merging units.
      {"Fridge/冰箱/icon_fridge/1/x2/p/r", "Fridge/冰箱/icon_fridge/1/x2"},
      {"Fridge/冰箱/icon_fridge/1", "null"},
      {"", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ShelfSlotRecord::RecordIdentity(c.line), c.identity);
  }
  EXPECT_EQ(ShelfSlotRecord::Key("Shelf A/货架/icon_shelf/0/1/(3.00, 0.00, 4.00)/(0.00, 0.00, 0.00)", "Slot3", "Shelf A"),
            "Shelf A/货架/icon_shelf/0/1Slot3Shelf A");
  EXPECT_EQ(ShelfSlotRecord::Key("", "Slot3", "Shelf A"), "nullSlot3Shelf A");
}

TEST(ShelfSlotRecord, ComposedRecordsReadBackOnlyWhenActiveAndForTheirSlot) {
  const ShelfSlotRecord::Fields stocked{"Slot2", "icon_cola", "可乐", true, "3.5"};
  const std::string value = ShelfSlotRecord::Compose(stocked);
  EXPECT_EQ(value, "Slot2/icon_cola/可乐/active/3.5");
  auto read = ShelfSlotRecord::ReadActive(value, "Slot2");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->SlotName, "Slot2");
  EXPECT_EQ(read->Icon, "icon_cola");
  EXPECT_EQ(read->Item, "可乐");
  EXPECT_TRUE(read->Active);
  EXPECT_EQ(read->Price, "3.5");

  // An emptied level writes the slot name, then "", "null", "null" and "".
  EXPECT_EQ(ShelfSlotRecord::Compose({"Slot2", "", "null", false, ""}), "Slot2//null/null/");

  struct Rejected {
    const char* value;
    const char* why;
  };
  const Rejected rejected[] = {
      {"", "empty"},
      {"Slot2/icon_cola/可乐/active", "four fields"},
      {"Slot1/icon_cola/可乐/active/3.5", "another slot"},
      {"Slot2/icon_cola/可乐/null/3.5", "not active"},
      {"Slot2/icon_cola/可乐/Active/3.5", "state compared exactly"},
  };
  for (const auto& r : rejected) {
    SCOPED_TRACE(r.why);
    EXPECT_FALSE(ShelfSlotRecord::ReadActive(r.value, "Slot2"));
  }
  // Fields past the fifth are ignored; an empty price is still a record.
  auto extra = ShelfSlotRecord::ReadActive("Slot2/icon_cola/可乐/active//junk", "Slot2");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->Price, "");
}

}  // namespace
