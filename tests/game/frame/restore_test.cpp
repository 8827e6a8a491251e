// The world-record operations of the game manager and restoring the saved
// boxes and furniture at start-up.

#include <gtest/gtest.h>

#include "game/checkout/ItemInfo.h"
#include "game/frame/WorldRecord.h"
#include "game/stock/ManagerSpawning.h"
#include "ShopScene.h"

namespace frame_test {
namespace {

// Unlike the progression tests, SetUp does not launch. Each test first writes its records under
// GamePlayContainers and then calls Launch, because restoring happens at start-up; a second Launch
// on the same store plays the next start.
class WorldRestoreTest : public ShopScene {
 protected:
  void SetUp() override { store.SetString("KeshLauncher", "done"); }

  // Finds a box by where it stands, since like boxes share name and goods. Returns the first
  // match, or null when no box is there, so tests give their boxes different positions.
  KeshBox* BoxAt(const engine::Vector3& at) const {
    for (KeshBox* box : All<KeshBox>())
      if (box->GetTransform()->Position() == at) return box;
    return nullptr;
  }
  KeshReference* PieceAt(const engine::Vector3& at) const {
    for (KeshReference* piece : All<KeshReference>())
      if (piece->GetTransform()->Position() == at) return piece;
    return nullptr;
  }
};

// A record is one line of seven parts split by slashes: object name, item name, icon name, used
// flag, count, position and rotation in degrees. In ThreeCola the flag is 0, the count 3, the
// position (2, 0, 2) and the turn 90 degrees about y.
const std::string EmptyCola = "Interactive Box/可乐/icon_cola/0/0/(1.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
const std::string ThreeCola = "Interactive Box/可乐/icon_cola/0/3/(2.00, 0.00, 2.00)/(0.00, 90.00, 0.00)";
const std::string ShelfBox = "BigBox/货架/icon_shelf/0/1/(3.00, 0.00, 3.00)/(0.00, 0.00, 0.00)";
const std::string PlacedShelf = "Shelf/货架/icon_shelf/1/0/(4.00, 0.24, 4.00)/(0.00, 0.00, 0.00)";
const std::string PlacedPlant = "Plant/植物/icon_plant/0/0/(5.00, 0.00, 5.00)/(0.00, 180.00, 0.00)";
// The rotation has two numbers instead of three, so it cannot be read as a vector, while the other
// parts are well formed.
const std::string TiltedPlant = "Plant/植物/icon_plant/0/1/(6.00, 0.00, 6.00)/(0.00, 90.00)";
const std::string GoneItem = "Interactive Box/旧货/icon_old/0/2/(7.00, 0.00, 7.00)/(0.00, 0.00, 0.00)";
// Ends after the used flag, so count, position and rotation are missing and no object can be built
// from it.
const std::string ShortLine = "Interactive Box/可乐/icon_cola/0";

TEST_F(WorldRestoreTest, NoRecordsRestoreNothing) {
  Launch();
  EXPECT_TRUE(All<KeshBox>().empty());
  EXPECT_TRUE(All<KeshReference>().empty());
  // Starting without records must not create the key either.
  EXPECT_FALSE(store.HasString("GamePlayContainers"));
}

TEST_F(WorldRestoreTest, SmallBoxesComeBackWithTheirCountOfGoods) {
  // Joined with carriage return and newline, where other tests use a bare newline; both forms have
  // to split into the same records.
  store.SetString("GamePlayContainers", EmptyCola + "\r\n" + ThreeCola + "\r\n" + ShortLine);
  Launch();

  KeshBox* empty = BoxAt({1, 0, 1});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetGameObject()->name, "Interactive Box");
  EXPECT_EQ(empty->CountItems, 0);
  EXPECT_TRUE(empty->Items.empty());
  EXPECT_EQ(empty->ItemName, "可乐");

  KeshBox* three = BoxAt({2, 0, 2});
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->CountItems, 3);
  // The price is not part of the record. It has to come from the catalog entry found for the item,
  // as do the model and scale of the units below.
  EXPECT_FLOAT_EQ(three->PriceItem, 10);
  EXPECT_EQ(three->IconItem.name, "icon_cola");
  EXPECT_NEAR(three->GetTransform()->EulerAngles().y, 90, 1e-3);
  ASSERT_EQ(three->Items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GameObject* unit = three->Items[i].Get();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->name, "Cola");
    EXPECT_EQ(unit->GetTransform()->Parent(), three->Slots[i]->GetTransform());
    EXPECT_EQ(unit->GetTransform()->LocalPosition(), engine::Vector3::Zero());
    EXPECT_EQ(unit->GetTransform()->LocalScale(), engine::Vector3(0.2f, 0.2f, 0.2f));
    auto* info = unit->GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->Priceitem, 10);
    EXPECT_EQ(info->ItemName, "可乐");
    EXPECT_EQ(info->IconItem.name, "icon_cola");
  }
  // The box hides its first unit until it is unpacked; the others show.
  EXPECT_TRUE(three->Items[1]->ActiveInHierarchy());
  // Slots are filled from the front: three goods take slots 0 to 2, so slot 3 is the first empty
  // one.
  EXPECT_EQ(three->Slots[3]->GetTransform()->ChildCount(), 0);
  // Two boxes from three lines: the short one restored nothing.
  EXPECT_EQ(All<KeshBox>().size(), 2u);
}

// A record that counts more goods than the box has slots (or fewer than
// none) is put right as the box comes back, so an emptied box stays empty.
TEST_F(WorldRestoreTest, ACountBeyondTheSlotsIsPutRightOnRestore) {
  const std::string tooMany = "Interactive Box/可乐/icon_cola/0/99/(2.00, 0.00, 2.00)/(0.00, 0.00, 0.00)";
  const std::string belowNone = "Interactive Box/可乐/icon_cola/0/-3/(3.00, 0.00, 3.00)/(0.00, 0.00, 0.00)";
  store.SetString("GamePlayContainers", tooMany + "\n" + belowNone);
  // The second start reads what the first one wrote back, so it shows that the corrected counts
  // are stable and not corrected anew into something else.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "again");
    Launch();
    game->RunFor(0.5f, Dt);
    KeshBox* full = BoxAt({2, 0, 2});
    KeshBox* empty = BoxAt({3, 0, 3});
    ASSERT_NE(full, nullptr);
    ASSERT_NE(empty, nullptr);
    // Taken from the box itself, so the test still holds if the prefab gets another number of
    // slots.
    const auto slots = static_cast<int32_t>(full->Slots.size());
    EXPECT_EQ(full->CountItems, slots);
    EXPECT_EQ(static_cast<int32_t>(full->Items.size()), slots);
    EXPECT_EQ(empty->CountItems, 0);
    std::vector<int32_t> counts;
    // The correction must also reach the stored text: 99 becomes the slot count and -3 becomes 0,
    // in the original order.
    for (const auto& record : WorldRecord::ReadAll(Records())) counts.push_back(record.count);
    EXPECT_EQ(counts, (std::vector<int32_t>{slots, 0}));
  }
  EXPECT_TRUE(logs.Contains("records 99 goods"));
}

TEST_F(WorldRestoreTest, BigBoxAndFurnitureComeBackAsRecorded) {
  store.SetString("GamePlayContainers", ShelfBox + "\n" + PlacedShelf + "\n" + PlacedPlant);
  Launch();

  KeshBox* box = BoxAt({3, 0, 3});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetGameObject()->name, "BigBox");
  EXPECT_EQ(box->ItemName, "货架");
  EXPECT_EQ(box->CountItems, 1);
  EXPECT_EQ(box->IconItem.name, "icon_shelf");
  // For a big box the count 1 stands for the single piece of furniture it holds, not for goods in
  // slots.
  ASSERT_EQ(box->Items.size(), 1u);
  EXPECT_EQ(box->Items[0]->name, "Shelf");
  EXPECT_EQ(box->Items[0]->GetTransform()->Parent(), nullptr) << "the furniture waits outside the box";
  EXPECT_EQ(box->GetTransform()->Find("Canvas")->GetChild(0)->GetGameObject()->GetComponent<engine::Image>()->sprite.name,
            "icon_shelf");

  KeshReference* shelf = PieceAt({4, 0.24f, 4});
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->GetGameObject()->name, "Shelf");
  // The piece keeps its whole record line, not just the parts read from it.
  EXPECT_EQ(shelf->IDIInformation, PlacedShelf);
  EXPECT_EQ(shelf->IsUsed, 1);
  EXPECT_EQ(shelf->CountItems, 0);
  EXPECT_EQ(shelf->ItemName, "货架");
  EXPECT_EQ(shelf->IconItem.name, "icon_shelf");
  EXPECT_EQ(shelf->GetGameObject()->Layer(), 11);
  // The shelf's record has the used flag 1 and the piece comes back enlarged; the plant below has
  // the flag 0 and keeps the template's scale.
  EXPECT_EQ(shelf->GetTransform()->LocalScale(), engine::Vector3(1.4f, 1.38f, 1.35f));

  KeshReference* plant = PieceAt({5, 0, 5});
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(plant->GetTransform()->LocalScale(), engine::Vector3::One()) << "placed inside: template scale";
  EXPECT_NEAR(plant->GetTransform()->EulerAngles().y, 180, 1e-3);
}

TEST_F(WorldRestoreTest, AnUnreadableRotationRestoresUnturnedAndLogs) {
  store.SetString("GamePlayContainers", TiltedPlant);
  Launch();
  KeshReference* plant = PieceAt({6, 0, 6});
  ASSERT_NE(plant, nullptr);
  // A bad rotation costs only the rotation: the plant was still found at its recorded position,
  // and it stands unturned.
  EXPECT_EQ(plant->GetTransform()->Rotation(), engine::Quaternion::Identity());
  EXPECT_TRUE(logs.Contains("Invalid Vector3 string: 0.00, 90.00"));
}

TEST_F(WorldRestoreTest, RestoredObjectsReRegisterWithoutAddingRecords) {
  // GoneItem is expected to survive in the saved text although no object is made for it, so the
  // goods are not lost from the records when the catalog lacks them.
  const std::string saved = EmptyCola + "\n" + ThreeCola + "\n" + ShelfBox + "\n" + PlacedShelf + "\n" + GoneItem;
  store.SetString("GamePlayContainers", saved + "\n" + ShortLine);
  Launch();
  EXPECT_EQ(BoxAt({7, 0, 7}), nullptr) << "an item no longer in the catalog restores nothing";
  game->RunFor(0.5f, Dt);
  // The first pose save drops the short line; every record stays as it was.
  EXPECT_EQ(Records(), saved);
}

TEST_F(WorldRestoreTest, RecordsThatDoNotChangeAreNotWrittenAgain) {
  const std::string saved = EmptyCola + "\n" + ThreeCola + "\n" + ShelfBox + "\n" + PlacedShelf;
  store.SetString("GamePlayContainers", saved);
  Launch();
  game->RunFor(0.5f, Dt);
  // The restored boxes report their poses again during these frames, but equal text must not cause
  // a write. StringWrites also counts the SetString made by the test.
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), 1) << "only the test's own write";

  // A value in another form is written back once, in the game's form.
  store.SetString("GamePlayContainers", EmptyCola + "\r\n" + ThreeCola);
  Launch();
  game->RunFor(0.5f, Dt);
  // The three are the two SetString calls of this test and one write that replaces the carriage
  // returns with plain newlines.
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), 3);
  EXPECT_EQ(Records(), EmptyCola + "\n" + ThreeCola);

  // A box that moves is saved; one that lies still is not.
  KeshBox* box = BoxAt({1, 0, 1});
  box->GetTransform()->SetPosition({1, 0, 4});
  Frames(3);
  // Three frames pass but there is one more write: the frame of the move saves the new pose, and
  // the two after it find nothing changed.
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), 4);
  EXPECT_EQ(WorldRecord::ParseLine(WorldRecord::SplitLines(Records())[0])->position, engine::Vector3(1, 0, 4));
}

TEST_F(WorldRestoreTest, PosesSavedInAFrameReachTheStoreOnceAtItsEnd) {
  const std::string twoCola = "Interactive Box/可乐/icon_cola/0/2/(5.00, 0.00, 5.00)/(0.00, 0.00, 0.00)";
  store.SetString("GamePlayContainers", EmptyCola + "\n" + ThreeCola + "\n" + twoCola);
  Launch();
  game->RunFor(0.5f, Dt);
  // A baseline taken after the start has settled, so the checks below count just the writes caused
  // by the moves.
  const int before = store.StringWrites("GamePlayContainers");

  // Two boxes moved in one frame: one write holding both poses.
  BoxAt({1, 0, 1})->GetTransform()->SetPosition({1, 0, 4});
  BoxAt({2, 0, 2})->GetTransform()->SetPosition({2, 0, 6});
  game->Frame(Dt);
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), before + 1);
  auto lines = WorldRecord::SplitLines(Records());
  // Records keep their order when they are updated, which is why the lines can be checked by index
  // here and below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(WorldRecord::ParseLine(lines[0])->position, engine::Vector3(1, 0, 4));
  EXPECT_EQ(WorldRecord::ParseLine(lines[1])->position, engine::Vector3(2, 0, 6));
  EXPECT_EQ(lines[2], twoCola);

  // A save after the frame's end waits for the end of the next one, or is
  // stored when the game manager goes away first.
  KeshBox* box = BoxAt({1, 0, 4});
  ASSERT_NE(box, nullptr);
  auto firstPosition = [&] { return WorldRecord::ParseLine(WorldRecord::SplitLines(Records())[0])->position; };
  // Called between frames. The new pose is held back at first, so the write count stays the same
  // until the next frame ends.
  controller->SaveDataObject(box->GetGameObject(), "icon_cola", "可乐", 0, "", {1, 0, 7}, {}, false);
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), before + 1);
  game->Frame(Dt);
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), before + 2);
  EXPECT_EQ(firstPosition(), engine::Vector3(1, 0, 7));

  controller->SaveDataObject(box->GetGameObject(), "icon_cola", "可乐", 0, "", {1, 0, 8}, {}, false);
  // Switching the manager off has to flush the waiting pose at once, as no later frame end would
  // do it. Without that, the last move before closing would be lost.
  controller->GetGameObject()->SetActive(false);
  EXPECT_EQ(store.StringWrites("GamePlayContainers"), before + 3);
  EXPECT_EQ(firstPosition(), engine::Vector3(1, 0, 8));
  EXPECT_EQ(WorldRecord::SplitLines(Records())[2], twoCola);
}

TEST_F(WorldRestoreTest, ABigBoxWhoseItemLeftTheCatalogDoesNotMultiply) {
  // The item is not in the catalog and the count is 0. A small box in this state restores nothing,
  // but a big box comes back empty, so it must find its existing record; adding another would give
  // one more box on each start.
  const std::string orphan = "BigBox/旧柜/icon_oldcase/0/0/(8.00, 0.00, 8.00)/(0.00, 0.00, 0.00)";
  store.SetString("GamePlayContainers", orphan);
  Launch();
  ASSERT_NE(BoxAt({8, 0, 8}), nullptr) << "the empty box still stands";
  game->RunFor(0.5f, Dt);
  EXPECT_EQ(Records(), orphan);
  Launch();
  EXPECT_EQ(All<KeshBox>().size(), 1u);
}

// Two boxes of the same goods and count are two records: each moves its
// own, throwing one away leaves the other's, and both come back.
TEST_F(WorldRestoreTest, LikeBoxesKeepARecordEach) {
  Launch();
  ManagerSpawning cola;
  cola.ModelKesh = colaModel;
  cola.ItemsToSpawn = 3;
  cola.NameItem = "可乐";
  cola.PriceValue = 10;
  cola.IconItem = Icon("icon_cola");
  // Three equal entries make three boxes whose records differ in nothing but the position.
  const std::vector<ManagerSpawning> order{cola, cola, cola};
  // Passing the order along with the names makes the boxes arrive as well as the banners. The half
  // second lets all of them appear and register their records.
  controller->SpawnNotification({"可乐", "可乐", "可乐"}, &order);
  game->RunFor(0.5f, Dt);
  ASSERT_EQ(WorldRecord::SplitLines(Records()).size(), 3u);

  // Box number i is set down at anchor i of ListSmallBox. The lookup has to come before the move,
  // since it goes by position.
  KeshBox* second = BoxAt(anchors->ListSmallBox[1]->Position());
  KeshBox* third = BoxAt(anchors->ListSmallBox[2]->Position());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  second->GetTransform()->SetPosition({-4, 0, 9});
  Frames(2);
  third->CleanObject();
  Frames(2);
  auto positions = [&] {
    std::vector<engine::Vector3> at;
    for (const std::string& line : WorldRecord::SplitLines(Records())) at.push_back(WorldRecord::ParseLine(line)->position);
    return at;
  };
  // The first box's record is untouched, the second carries the new place and the third is gone.
  // Matching by goods and count alone could have moved or removed the wrong line.
  const std::vector<engine::Vector3> saved{anchors->ListSmallBox[0]->Position(), {-4, 0, 9}};
  EXPECT_EQ(positions(), saved);

  const std::string before = Records();
  Launch();
  game->RunFor(0.5f, Dt);
  EXPECT_EQ(All<KeshBox>().size(), 2u);
  EXPECT_NE(BoxAt({-4, 0, 9}), nullptr);
  EXPECT_EQ(Records(), before) << "restored boxes find their own records";
}

TEST_F(WorldRestoreTest, CountUpdateAndRemovalWorkOnTheStoredRecords) {
  Launch();
  const std::string twelve = "Interactive Box/可乐/icon_cola/0/12/(1.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  const std::string one = "Interactive Box/可乐/icon_cola/0/1/(2.00, 0.00, 2.00)/(0.00, 0.00, 0.00)";
  controller->AddDataObject(twelve);
  EXPECT_EQ(Records(), twelve) << "the first record is the whole value";
  controller->AddDataObject(one);
  controller->AddDataObject(one);
  // Adding a line that is already stored changes nothing, so one appears once after two calls.
  EXPECT_EQ(Records(), twelve + "\n" + one);

  controller->RemoveObject(one);
  // Removing the last line takes its separating newline with it, leaving exactly the first record.
  EXPECT_EQ(Records(), twelve);

  GameObject* holder = GameObject::Create("Holder");
  // The holder is switched off before it gets the component; the test needs the box just as a
  // carrier for CountItems.
  holder->SetActive(false);
  auto* box = holder->AddComponent<KeshBox>();
  box->CountItems = 12;
  controller->UpdateDataObject(twelve, 4, box);
  // The amount is subtracted from both the box and its record: 12 minus 4 leaves 8 in each.
  EXPECT_EQ(box->CountItems, 8);
  EXPECT_EQ(WorldRecord::ParseLine(Records())->count, 8);
  // No record of that identity any more: neither the value nor the box changes.
  controller->UpdateDataObject(twelve, 4, box);
  // The line passed in still says 12 while the stored one now says 8, so it matches nothing. The
  // box has to stay at 8 too, or it would drift away from its record.
  EXPECT_EQ(box->CountItems, 8);
  EXPECT_EQ(WorldRecord::ParseLine(Records())->count, 8);
}

}  // namespace
}  // namespace frame_test
