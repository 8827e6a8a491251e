// A day's work in the real shop survives a restart of the program: ordered
// boxes, placed furniture, goods on a shelf level and their price come back
// after a separate kesh-shop process has run the shop on the same data.

#include <gtest/gtest.h>

#include "e2e/ShopPlay.h"
#include "content/shop/Room.h"
#include "e2e/ShopSession.h"
#include "engine/core/NumberText.h"
#include "game/checkout/ItemInfo.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::Vector3;

// Plays a short day in the shop inside the test, lets a separate process run on the same data,
// then opens the shop once more and compares. The three runs share nothing but the database in
// dir_, so whatever matches at the end has gone through the file twice. The order of play matters:
// the big box must be unpacked before there is a shelf to fill, and the price is typed once the
// goods are on their level. The pauses between steps give movement and saving the simulated time
// they need.
constexpr float ShelfX = 3.0f, ShelfZ = 3.0f;

// A plain copy of what a level shows, so it can be compared without holding on to scene objects.
struct LevelState {
  std::string item;
  int32_t goods = 0;
  std::string price;
};

std::vector<LevelState> Levels(const KeshShelf& unit) {
  std::vector<LevelState> out;
  for (const auto& level : unit.Shelfs) {
    LevelState state{level->TypeShelf, 0, level->Prices.empty() ? "" : level->Prices.front()->text};
    // A slot counts as one item when anything is parented to it, however many children it has. The
    // price comes from the first label alone, and is empty when the level has no labels.
    for (const auto& slot : level->SlotsMenu) state.goods += slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
    out.push_back(state);
  }
  return out;
}

class RestartTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  // Lies directly in dir_, so the separate process is given dir_ itself as its data folder. The
  // name has to match the one the program opens there, or the two would work on different files.
  std::filesystem::path file_ = dir_ / "shop.db";
};

TEST_F(RestartTest, OrderedAndUnpackedStockComesBackInAFreshProcess) {
  // Declared outside the block because they must outlive the first session, which closes at the
  // block's end and so releases the database before the next process starts.
  Vector3 boxAt, shelfAt, plantAt;
  std::vector<std::string> records;
  {
    ShopSession shop(file_);
    shop.Run(0.5f);
    // The order costs 150 for one shelf, 9 x 2.5 = 22.5 for the chips and 35 for the plant, 207.5
    // together. From 700 that leaves the 492.5 checked after each later step.
    Order(shop, {Line(Entry(shop, "木货架"), 1), Line(Entry(shop, "薯片"), 9), Line(Entry(shop, "绿植"), 1)});
    shop.Run(1.0f);
    EXPECT_EQ(RecordIdentities(shop.Store()),
              (std::vector<std::string>{"BigBox/木货架/icon_shelf_wood/0/0", "Interactive Box/薯片/icon_chips/0/9",
                                        "PlantPot/绿植/icon_plant/0/0"}));

    KeshBox* bigBox = LiveBox(shop, "木货架");
    ASSERT_NE(bigBox, nullptr);
    PlaceBigBox(shop, *bigBox, {ShelfX, content::Room::Ground, ShelfZ});
    shop.Run(0.5f);
    KeshShelf* unit = LivePiece<KeshShelf>(shop, "ShelfWood");
    ASSERT_NE(unit, nullptr) << "the shelf unit did not come out of its box";
    // Guards the index used below: Shelfs[1] is the second level from the start of the list, and
    // the same index is expected to hold the chips after the restart.
    ASSERT_EQ(unit->Shelfs.size(), 4u);

    KeshBox* chips = LiveBox(shop, "薯片");
    ASSERT_NE(chips, nullptr);
    FillLevel(shop, *chips, *unit->Shelfs[1]);
    shop.Run(3.0f);  // the goods glide onto the level one after another
    TypePrice(shop, "3.5");
    shop.Run(2.0f);  // the box settles on the floor and saves its pose

    const auto levels = Levels(*unit);
    EXPECT_EQ(levels[1].goods, 6) << "six slots take six of the nine";
    EXPECT_EQ(levels[1].price, "3.5");
    EXPECT_EQ(chips->CountItems, 3);
    EXPECT_EQ(shop.Controller().TotalItems, 6);

    // Positions are read after the last pause, when the box has come to rest, so they can be
    // compared with the saved pose.
    boxAt = chips->GetTransform()->Position();
    shelfAt = unit->GetTransform()->Position();
    plantAt = LivePiece(shop, "PlantPot")->GetTransform()->Position();
    records = RecordIdentities(shop.Store());
    // The last part of the chips record has gone from 9 to 3 with the six items moved out, and the
    // BigBox record has given way to one for the placed shelf.
    EXPECT_EQ(records, (std::vector<std::string>{"Interactive Box/薯片/icon_chips/0/3", "PlantPot/绿植/icon_plant/0/0",
                                                 "ShelfWood/木货架/icon_shelf_wood/1/0"}));
    EXPECT_EQ(shop.Store().GetFloat(KeshRef::CashValue), 700.0f - (150.0f + 9 * 2.5f + 35.0f));
    EXPECT_EQ(shop.Engine().HookErrors(), 0);
  }

  // A separate program runs the shop on the same data and stops.
  const auto run = RunShop(dir_.Path(), "--headless --seconds 3 --data-dir \"" + dir_.Path().string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shop restored: balance 492.50$, store level 1, 3 placed objects saved"), std::string::npos)
      << run.out;

  // Everything is where it was, and nothing was saved twice.
  ShopSession shop(file_);
  shop.Run(1.0f);
  // Comparing the whole list catches a lost record, a doubled one and a changed count at once.
  EXPECT_EQ(RecordIdentities(shop.Store()), records);

  auto boxes = shop.Live<KeshBox>();
  ASSERT_EQ(boxes.size(), 1u) << "the placed big box must not return";
  KeshBox& chips = *boxes.front();
  EXPECT_EQ(chips.ItemName, "薯片");
  EXPECT_EQ(chips.CountItems, 3);
  // The box is allowed 0.05 of drift, more than the 0.01 given to the shelf and the plant, since
  // it can settle a little on the floor again.
  EXPECT_LT(Vector3::Distance(chips.GetTransform()->Position(), boxAt), 0.05f);
  int32_t packed = 0;
  for (const auto& slot : chips.Slots)
    if (slot->GetTransform()->ChildCount() > 0) {
      ++packed;
      auto* info = slot->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>();
      ASSERT_NE(info, nullptr);
      // The price typed for the level was 3.5, so 2.5 here shows that it did not spread to the
      // three items still packed.
      EXPECT_EQ(info->Priceitem, 2.5f) << "goods in a box keep the market price";
    }
  EXPECT_EQ(packed, 3);

  auto* unit = LivePiece<KeshShelf>(shop, "ShelfWood");
  ASSERT_NE(unit, nullptr);
  EXPECT_LT(Vector3::Distance(unit->GetTransform()->Position(), shelfAt), 0.01f);
  const auto levels = Levels(*unit);
  ASSERT_EQ(levels.size(), 4u);
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    if (i == 1) {
      EXPECT_EQ(levels[i].item, "薯片");
      EXPECT_EQ(levels[i].goods, 6);
      EXPECT_EQ(levels[i].price, "3.5");
    } else {
      // An unused level carries the text "null", not an empty string, and that must survive
      // loading as well.
      EXPECT_EQ(levels[i].item, "null");
      EXPECT_EQ(levels[i].goods, 0);
    }
  }
  for (const auto& slot : unit->Shelfs[1]->SlotsMenu) {
    auto* info = slot->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Priceitem, 3.5f) << "shelved goods carry the level's price";
    EXPECT_EQ(info->ItemName, "薯片");
  }
  // The unit and the controller each keep a total of their own, and both have to be rebuilt to 6
  // from the loaded goods.
  EXPECT_EQ(unit->TotalItems, 6);
  EXPECT_EQ(shop.Controller().TotalItems, 6);
  EXPECT_FALSE(shop.Controller().IsEmptyShop);

  auto* plant = LivePiece(shop, "PlantPot");
  ASSERT_NE(plant, nullptr);
  EXPECT_LT(Vector3::Distance(plant->GetTransform()->Position(), plantAt), 0.01f);
  EXPECT_EQ(shop.Store().GetFloat(KeshRef::CashValue), 492.5f);
  EXPECT_EQ(shop.Engine().HookErrors(), 0);
}

}  // namespace
