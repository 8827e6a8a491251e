/*
 * Drives a shelf unit of three levels through delivery, stocking, pricing, taking, selling and
 * reloading, and checks the live objects against the text records in the preference store.
 * ShelfShop supplies the catalog and the unit, and its helpers act as the player would, while the
 * free helpers read slots and records back. A store and its Prefs scope come first, then the
 * engine, then the objects. A restart is played by ending one engine and starting another on the
 * same store, so what survives must have gone through that store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/KeshController.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/SetPrice.h"
#include "game/stock/TriggerShelf.h"
#include "tests/game/stock/ShopFixture.h"

using engine::GameObject;
using engine::Vector3;
using stock_test::Shop;

namespace {

constexpr float Dt = 1.0f / 60;

// A shop whose catalog sells cola and a shelf unit of three levels with
// three slots each (slot names unique across the unit: L<level>S<slot>).
struct ShelfShop {
  // Members are initialized in the order they are declared, so the shop exists before the two
  // templates, and all three exist before the constructor body enters them in the catalog.
  Shop shop = Shop::Build();
  GameObject* cola = Shop::Template("Cola");
  GameObject* unitTemplate = BuildUnit();

  ShelfShop() {
    // The 2.5 is also the market price that LoadingSkipsRecordsItCannotUse expects on goods whose
    // saved price is unusable.
    shop.AddEntry("可乐", "icon_cola", cola, 2.5f);
    shop.AddEntry("货架", "icon_shelf", unitTemplate, 50);
  }

  static GameObject* BuildUnit() {
    GameObject* unit = Shop::Template("ShelfUnit");
    unit->AddComponent<engine::BoxCollider>();
    unit->AddComponent<KeshReference>();
    auto* shelf = unit->AddComponent<KeshShelf>();
    for (int l = 0; l < 3; ++l) {
      GameObject* levelObject = GameObject::Create("Level" + std::to_string(l), unit->GetTransform());
      auto* level = levelObject->AddComponent<TriggerShelf>();
      GameObject::Create("PriceBG", levelObject->GetTransform());
      GameObject::Create("PriceTag", levelObject->GetTransform());
      // Has the same name as the tag before it but is hidden; the start-up test expects a marker
      // on the visible one only.
      GameObject::Create("PriceTag", levelObject->GetTransform())->SetActive(false);
      for (int i = 0; i < 2; ++i)
        level->Prices.emplace_back(
            GameObject::Create("Label", levelObject->GetTransform())->AddComponent<engine::Text>());
      GameObject* toggle = GameObject::Create("Toggle", levelObject->GetTransform());
      toggle->SetActive(false);
      level->ToggleShelf = toggle;
      // The level number is part of the slot name because a record's key holds the unit's
      // identity, the slot name and the unit's name, but no level. Two levels with a slot of the
      // same name would share one record.
      for (int s = 0; s < 3; ++s)
        level->SlotsMenu.emplace_back(
            GameObject::Create("L" + std::to_string(l) + "S" + std::to_string(s), levelObject->GetTransform()));
      shelf->Shelfs.emplace_back(level);
    }
    return unit;
  }

  // Furniture delivered into the room.
  KeshShelf* Deliver(const Vector3& at) {
    // The copy starts inactive like its template. The icon and name are filled in before
    // SetActive(true), so hooks that run on activation already find them. Callers then run some
    // frames before they expect IsAdded.
    GameObject* unit = engine::Instantiate(unitTemplate, at, engine::Quaternion::Identity());
    auto* reference = unit->GetComponent<KeshReference>();
    reference->IconItem.name = "icon_shelf";
    reference->ItemName = "货架";
    unit->SetActive(true);
    return unit->GetComponent<KeshShelf>();
  }

  // The player unpacks `count` cola onto the level and prices it.
  void Stock(TriggerShelf* level, int count, const std::string& price) {
    // The item and icon must be on the level before SetPrice at the end, since that call saves the
    // level and both go into its records. Goods fill the slots from index 0, so count may not
    // exceed the number of slots, three here.
    level->TypeShelf = "可乐";
    level->IconNameItem = "icon_cola";
    for (int i = 0; i < count; ++i) {
      GameObject* unit = engine::Instantiate(cola, level->SlotsMenu[static_cast<size_t>(i)]->GetTransform());
      auto* info = unit->AddComponent<ItemInfo>();
      // Goods start at the market price; the price on the labels reaches them only through the
      // save in SetPrice.
      info->Priceitem = 2.5f;
      info->ItemName = "可乐";
      info->IconItem.name = "icon_cola";
      unit->SetActive(true);
    }
    SetPrice(level, price);
  }

  // Pricing is two steps: put the text on every label, then save the level. The save takes the
  // price from the labels, so the order matters, and the text goes into the records as written.
  static void SetPrice(TriggerShelf* level, const std::string& price) {
    for (auto& label : level->Prices) label->text = price;
    level->UpdateShelfData();
  }

  // The one unit standing in the shop (the template is inactive).
  static KeshShelf* StandingUnit() {
    // Null stands for no unit as well as for several, so a unit restored twice fails the caller's
    // check just like a lost one.
    auto units = engine::FindObjectsOfType<KeshShelf>();
    return units.size() == 1 ? units.front() : nullptr;
  }
};

TriggerShelf* Level(KeshShelf* unit, int index) { return unit->Shelfs[static_cast<size_t>(index)].Get(); }

// Reads through Prefs, so it sees the store of the scope in force. A slot that was never written
// gives an empty string.
std::string Record(TriggerShelf* level, int slot) {
  return engine::Prefs::Get().GetString(level->SlotKey(*level->SlotsMenu[static_cast<size_t>(slot)]));
}

// Which slots of the level hold cola, and at what price.
void ExpectGoods(TriggerShelf* level, std::vector<bool> held, float price) {
  // A failed ASSERT leaves only this helper, not the test that called it. Prices are compared
  // exactly, which works because values such as 2.5, 3.5 and 4.5 have exact float forms. For a
  // slot that should be empty only the child count is checked, and price is ignored.
  for (size_t s = 0; s < held.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    GameObject* slot = level->SlotsMenu[s].Get();
    ASSERT_EQ(slot->ChildCount(), held[s] ? 1 : 0);
    if (!held[s]) continue;
    GameObject* item = slot->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(item->name, "Cola");
    EXPECT_TRUE(item->ActiveSelf());
    auto* info = item->GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Priceitem, price);
    EXPECT_EQ(info->ItemName, "可乐");
    EXPECT_EQ(info->IconItem.name, "icon_cola");
  }
}

// Three engines run one after another, and only the store passes from one to the next. The first
// stocks the unit, the second checks it and moves it, the third checks that the goods followed the
// move.
TEST(ShelfRecords, GoodsAndPricesSurviveARestartAndAMoveOfTheUnit) {
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  {
    engine::Engine engine;
    engine::Log::Capture log;
    ShelfShop shop;
    KeshShelf* unit = shop.Deliver({3, 0, 4});
    engine.RunFor(0.3f, Dt);
    ASSERT_TRUE(unit->GetComponent<KeshReference>()->IsAdded);
    // The trailing zero is deliberate: a price turned into a number and printed again would not
    // give back "3.50", so the label check after the restart can tell stored text from formatted
    // text.
    shop.Stock(Level(unit, 0), 3, "3.50");
    shop.Stock(Level(unit, 2), 1, "4");
    EXPECT_EQ(unit->TotalItems, 4);
    EXPECT_EQ(shop.shop.controller->TotalItems, 4);
    engine.RunFor(0.1f, Dt);
  }
  {
    // A fresh start on the same store.
    engine::Engine engine;
    engine::Log::Capture log;
    ShelfShop shop;
    // Nothing is delivered in this block, so a standing unit can only have come from the store.
    engine.RunFor(0.3f, Dt);
    KeshShelf* unit = ShelfShop::StandingUnit();
    ASSERT_NE(unit, nullptr) << store.GetString(KeshRef::ContainerGamePlay);
    EXPECT_TRUE(unit->GetTransform()->Position() == Vector3(3, 0, 4));
    TriggerShelf* level = Level(unit, 0);
    ExpectGoods(level, {true, true, true}, 3.5f);
    EXPECT_EQ(level->Prices[0]->text, "3.50") << "the stored text, exactly";
    EXPECT_EQ(level->Prices[1]->text, "3.50");
    EXPECT_EQ(level->TypeShelf, "可乐");
    EXPECT_EQ(level->IconNameItem, "icon_cola");
    EXPECT_EQ(level->TotalItems, 3);
    ExpectGoods(Level(unit, 1), {false, false, false}, 0);
    EXPECT_EQ(Level(unit, 1)->TypeShelf, "null");
    EXPECT_EQ(Level(unit, 1)->Prices[0]->text, "");
    ExpectGoods(Level(unit, 2), {true, false, false}, 4);
    EXPECT_EQ(unit->TotalItems, 4);
    EXPECT_EQ(shop.shop.controller->TotalItems, 4);
    const float restoredScale = level->SlotsMenu[0]->GetTransform()->GetChild(0)->LocalScale().x;
    EXPECT_FLOAT_EQ(restoredScale, 0.8f);

    // The player moves and turns the unit.
    unit->GetTransform()->SetPosition({8, 0, 1});
    // No save is called for after the move. The running game has to record the new pose by itself
    // for the next block to find it.
    unit->GetTransform()->SetEulerAngles({0, 90, 0});
    engine.RunFor(0.1f, Dt);
  }
  {
    engine::Engine engine;
    engine::Log::Capture log;
    ShelfShop shop;
    engine.RunFor(0.3f, Dt);
    KeshShelf* unit = ShelfShop::StandingUnit();
    ASSERT_NE(unit, nullptr) << store.GetString(KeshRef::ContainerGamePlay);
    EXPECT_TRUE(unit->GetTransform()->Position() == Vector3(8, 0, 1));
    EXPECT_NEAR(unit->GetTransform()->EulerAngles().y, 90, 0.01f);
    ExpectGoods(Level(unit, 0), {true, true, true}, 3.5f);
    ExpectGoods(Level(unit, 2), {true, false, false}, 4);
    // The 4 is three goods on level 0 and one on level 2; a level loaded twice into the counts
    // would push it higher.
    EXPECT_EQ(shop.shop.controller->TotalItems, 4) << "each level is read once";
  }
}

// Gives each test a delivered, empty unit. Members are destroyed in reverse order, so the shop
// goes first while the engine, the scope and the store still exist.
class ShelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unit_ = shop_.Deliver({0, 0, 0});
    // About 18 frames, enough for the unit to get its world record line. Slot keys are built from
    // that line, so the tests may not save or load before IsAdded holds.
    engine_.RunFor(0.3f, Dt);
    ASSERT_TRUE(unit_->GetComponent<KeshReference>()->IsAdded);
  }

  engine::MemoryStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;
  engine::Log::Capture log_;
  ShelfShop shop_;
  KeshShelf* unit_ = nullptr;
};

// Stock and the two price changes save the level three times with three goods on it. The counts
// must stay at 3, so a save has to replace the level's earlier share in the totals and not add to
// it.
TEST_F(ShelfTest, RepricingKeepsTheCountsAndRewritesEveryRecord) {
  TriggerShelf* level = Level(unit_, 1);
  shop_.Stock(level, 3, "3");
  ShelfShop::SetPrice(level, "4");
  ShelfShop::SetPrice(level, "4.5");
  EXPECT_EQ(level->TotalItems, 3);
  EXPECT_EQ(unit_->TotalItems, 3);
  EXPECT_EQ(shop_.shop.controller->TotalItems, 3);
  ExpectGoods(level, {true, true, true}, 4.5f);
  EXPECT_EQ(Record(level, 0), "L1S0/icon_cola/可乐/active/4.5");
  EXPECT_EQ(Record(level, 2), "L1S2/icon_cola/可乐/active/4.5");
  EXPECT_EQ(Record(Level(unit_, 0), 0), "") << "other levels are not written";
}

// A good in a customer's hands is counted off its level at once, but stays
// saved on its slot, which nothing else fills, until it is sold; the last
// sale frees the level. A good not sold after all goes back onto its slot.
TEST_F(ShelfTest, TakenGoodsLeaveTheirSlotsSavedUntilTheSale) {
  TriggerShelf* level = Level(unit_, 0);
  shop_.Stock(level, 3, "3.5");
  GameObject* basket = GameObject::Create("Basket");
  std::vector<engine::Ref<ItemInfo>> taken;
  // The good leaves its slot before TakeItem is told, so the level finds the slot already empty.
  // Goods are listed in the order they are taken, not by slot: after taking 1, 0 and 2, taken[0]
  // is the good from slot 1.
  auto take = [&](int slot) {
    GameObject* slotObject = level->SlotsMenu[static_cast<size_t>(slot)].Get();
    engine::Transform* good = slotObject->GetTransform()->GetChild(0);
    good->SetParent(basket->GetTransform());
    taken.emplace_back(good->GetGameObject()->GetComponent<ItemInfo>());
    level->TakeItem(slotObject, taken.back().Get());
  };

  take(1);
  EXPECT_EQ(Record(level, 1), "L0S1/icon_cola/可乐/active/3.5") << "still the shop's";
  EXPECT_FALSE(level->IsFree(level->SlotsMenu[1].Get())) << "owed to the customer";
  EXPECT_EQ(level->TotalItems, 2);
  EXPECT_EQ(unit_->TotalItems, 2);
  EXPECT_EQ(shop_.shop.controller->TotalItems, 2);
  ShelfShop::SetPrice(level, "4");
  EXPECT_EQ(Record(level, 1), "L0S1/icon_cola/可乐/active/4") << "a repricing keeps it stocked";

  take(0);
  take(2);
  EXPECT_EQ(level->TotalItems, 0);
  EXPECT_EQ(level->TypeShelf, "可乐") << "the goods are not paid for: the level keeps its item";
  // Sells only the good from slot 1. Its record turns from active to null but keeps item and
  // price, because the goods of slots 0 and 2 are still owed and the level stays bound to cola.
  EXPECT_EQ(TriggerShelf::Sold({taken[0]}), 1);
  EXPECT_EQ(Record(level, 1), "L0S1/icon_cola/可乐/null/4");
  EXPECT_TRUE(level->IsFree(level->SlotsMenu[1].Get()));
  // The list still holds the good sold above, so only two of its three count. With nothing left
  // owed, the records are blanked to the form of an emptied level and the labels are cleared.
  EXPECT_EQ(TriggerShelf::Sold(taken), 2) << "each good is sold once";
  EXPECT_EQ(Record(level, 2), "L0S2//null/null/");
  EXPECT_EQ(level->TypeShelf, "null") << "free for any item again";
  EXPECT_EQ(level->IconNameItem, "");
  EXPECT_EQ(level->Prices[0]->text, "");
  EXPECT_EQ(level->Prices[1]->text, "");
  EXPECT_EQ(shop_.shop.controller->TotalItems, 0);
  // The empty-shop flag is looked at only after a frame has run, unlike the counts, which are
  // right at once.
  engine_.Frame(Dt);
  EXPECT_TRUE(shop_.shop.controller->IsEmptyShop);

  shop_.Stock(level, 2, "3");
  // Drops the sold goods so that taken[0] is the good taken next.
  taken.clear();
  take(0);
  TriggerShelf::PutBack(*taken[0]);
  EXPECT_EQ(taken[0]->GetTransform()->Parent(), level->SlotsMenu[0]->GetTransform());
  EXPECT_EQ(level->TotalItems, 2);
  EXPECT_EQ(Record(level, 0), "L0S0/icon_cola/可乐/active/3");
  EXPECT_EQ(TriggerShelf::Sold(taken), 0) << "back on the shelf, it is not sold with the basket";
}

// The save already sees two goods in the slots, and the late TakeItem then reports the same good
// again. Starting from 3, the totals must end at 2 and not at 1.
TEST_F(ShelfTest, AGoodInACustomersHandWhenTheLevelIsSavedIsCountedOutOnce) {
  TriggerShelf* level = Level(unit_, 0);
  shop_.Stock(level, 3, "3.5");
  GameObject* hand = GameObject::Create("Hand");
  GameObject* slot = level->SlotsMenu[1].Get();
  slot->GetTransform()->GetChild(0)->SetParent(hand->GetTransform());
  // A fill ends and saves the level before the customer reports the take.
  level->UpdateShelfData();
  level->TakeItem(slot);
  EXPECT_EQ(level->TotalItems, 2);
  EXPECT_EQ(unit_->TotalItems, 2);
  EXPECT_EQ(shop_.shop.controller->TotalItems, 2);
}

TEST_F(ShelfTest, LoadingSkipsRecordsItCannotUse) {
  // Writes straight to the store under the level's own key, past the code that composes records.
  // The lookup therefore succeeds and only the value decides what happens.
  auto put = [&](int levelIndex, int slot, const std::string& value) {
    TriggerShelf* level = Level(unit_, levelIndex);
    store_.SetString(level->SlotKey(*level->SlotsMenu[static_cast<size_t>(slot)]), value);
  };
  put(0, 1, "L0S1/icon_cola/可乐/active");      // four fields
  put(0, 2, "L0S0/icon_cola/可乐/active/3");    // another slot's
  put(1, 0, "L1S0/icon_cola/可乐/null/3");      // not active
  put(1, 2, "L1S2/icon_cola/可乐/active/3..5"); // a price that is not a number
  put(2, 0, "L2S0/icon_gone/旧货/active/7");    // an icon the catalog lost
  // 3e38 still fits in a float, whose largest value is about 3.4e38, so it reads as a number and
  // has to be turned down for its size. The good itself is restored, at 2.5.
  put(0, 0, "L0S0/icon_cola/可乐/active/3e38"); // a price no sale could pay

  // Slots filled by the first pass must be left alone by the second, or the child counts and the
  // totals of 2 below would grow.
  for (int pass = 0; pass < 2; ++pass)  // a second load adds nothing
    for (auto& level : unit_->Shelfs) level->LoadShelfData();

  // The goods are kept and sell at the market price, which the labels show,
  // until priced again.
  ExpectGoods(Level(unit_, 0), {true, false, false}, 2.5f);
  EXPECT_EQ(Level(unit_, 0)->Prices[0]->text, "2.5");
  ExpectGoods(Level(unit_, 1), {false, false, true}, 2.5f);
  EXPECT_EQ(Level(unit_, 1)->Prices[0]->text, "2.5");
  EXPECT_EQ(Level(unit_, 1)->TotalItems, 1);
  // The label still shows the price; nothing is restored or counted.
  ExpectGoods(Level(unit_, 2), {false, false, false}, 0);
  EXPECT_EQ(Level(unit_, 2)->Prices[0]->text, "7");
  EXPECT_EQ(Level(unit_, 2)->TotalItems, 0);
  EXPECT_EQ(unit_->TotalItems, 2);
  EXPECT_EQ(shop_.shop.controller->TotalItems, 2);

  // A unit without a world record line loads nothing.
  unit_->GetComponent<KeshReference>()->IDIInformation.clear();
  // The record of this slot is still active in the store. The slot is emptied first so that a good
  // restored in spite of the missing line would show up as a child.
  Level(unit_, 1)->SlotsMenu[2]->GetTransform()->GetChild(0)->SetParent(nullptr);
  Level(unit_, 1)->LoadShelfData();
  EXPECT_EQ(Level(unit_, 1)->SlotsMenu[2]->ChildCount(), 0);
}

TEST_F(ShelfTest, StartUpMarksPriceTagsAndTheHighlightFollowsTheAim) {
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l);
    TriggerShelf* level = Level(unit_, l);
    EXPECT_EQ(level->ShelfData.Get(), unit_);
    EXPECT_EQ(level->Controller.Get(), shop_.shop.controller);
    engine::Transform* t = level->GetTransform();
    auto* background = t->Find("PriceBG")->GetComponent<SetPrice>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Shelf.Get(), level);
    // Both tags have the same name, so the children are walked and tallied instead of being looked
    // up by name.
    int marked = 0, unmarked = 0;
    for (engine::Transform* child : t->Children()) {
      if (child->GetGameObject()->name != "PriceTag") continue;
      auto* marker = child->GetComponent<SetPrice>();
      if (!marker) {
        ++unmarked;
        continue;
      }
      ++marked;
      EXPECT_EQ(marker->Shelf.Get(), level);
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(unmarked, 1) << "a hidden tag gets no marker";
  }

  Level(unit_, 0)->SetActionToggle();
  // Aiming at level 2 must also switch off the highlight of level 0, so one call moves the
  // highlight within the unit.
  Level(unit_, 2)->SetActionToggle();
  EXPECT_FALSE(Level(unit_, 0)->ToggleShelf->ActiveSelf());
  EXPECT_TRUE(Level(unit_, 2)->ToggleShelf->ActiveSelf());
  Level(unit_, 2)->DisableToggle();
  EXPECT_FALSE(Level(unit_, 2)->ToggleShelf->ActiveSelf());
}

// The unit is put together while inactive, so its start-up code meets the finished hierarchy when
// SetActive(true) runs. No frame follows, so the log entry and the tag's marker must be there on
// return. There is no shop either, so the save has to work without a controller.
TEST(ShelfStartUp, ALevelWithoutPriceBackgroundIsReportedNotFatal) {
  stock_test::CountingStore store;
  engine::Prefs::Scope scope(store);
  engine::Engine engine;
  engine::Log::Capture log;
  GameObject* unit = GameObject::Create("BrokenShelf");
  unit->SetActive(false);
  auto* shelf = unit->AddComponent<KeshShelf>();
  GameObject* levelObject = GameObject::Create("Level0", unit->GetTransform());
  auto* level = levelObject->AddComponent<TriggerShelf>();
  GameObject* tag = GameObject::Create("PriceTag", levelObject->GetTransform());
  GameObject* slot = GameObject::Create("L0S0", levelObject->GetTransform());
  // This child has no ItemInfo and is still counted as one good below, so the count goes by what
  // sits in the slot.
  GameObject::Create("Cola", slot->GetTransform());
  level->SlotsMenu.emplace_back(slot);
  shelf->Shelfs.emplace_back(level);
  unit->SetActive(true);
  EXPECT_TRUE(log.Contains("PriceBG"));
  ASSERT_NE(tag->GetComponent<SetPrice>(), nullptr);
  EXPECT_EQ(tag->GetComponent<SetPrice>()->Shelf.Get(), level);
  // Without a KeshReference there is no key: saving counts but writes nothing.
  level->UpdateShelfData();
  EXPECT_EQ(level->TotalItems, 1);
  EXPECT_EQ(shelf->TotalItems, 1);
  EXPECT_EQ(store.Writes(level->SlotKey(*slot)), 0);
  // This is the key an empty record line would lead to: "null" for the identity, then the slot and
  // the unit's name. Units without a line would all share that identity, so nothing may be written
  // there.
  EXPECT_EQ(store.Writes("nullL0S0BrokenShelf"), 0);
}

}  // namespace
