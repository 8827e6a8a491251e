// Deliveries of an order, the box prompt, unpacking onto a shelf level and
// the first-price dialog.

#include <gtest/gtest.h>

#include "game/checkout/ItemInfo.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ManagerSpawning.h"
#include "ShopScene.h"

namespace frame_test {
namespace {

// Fixture for following goods from an order to a priced shelf level. Order drops boxes and pieces
// at the anchors, Level builds a shelf level to unpack onto, Fill runs the whole way up to the
// open price dialog, and BannerAfterConfirm answers that dialog. Waits are given in simulated
// seconds, long enough for the moves and banners to finish.
class DeliveryAndUnpackingTest : public ShopScene {
 protected:
  void SetUp() override {
    // Written before Launch, so the value is already in the store when the scene starts.
    store.SetString("KeshLauncher", "done");
    Launch();
  }

  // An order line with the catalog's price and icon for that name. Any name other than the first
  // two is treated as the plant.
  ManagerSpawning Line(const std::string& name, int32_t units) const {
    ManagerSpawning line;
    line.NameItem = name;
    line.ItemsToSpawn = units;
    if (name == "可乐") {
      line.ModelKesh = colaModel;
      line.PriceValue = 10;
      line.IconItem = Icon("icon_cola");
    } else if (name == "货架") {
      line.ModelKesh = shelfModel;
      line.PriceValue = 120;
      line.IconItem = Icon("icon_shelf");
      line.IsBigBox = true;
    } else {
      line.ModelKesh = plantModel;
      line.PriceValue = 35;
      line.IconItem = Icon("icon_plant");
      line.ShouldPlaceInside = true;
    }
    return line;
  }

  // Names and lines go in with matching indexes. The delivery is done when the call returns, so
  // tests can look for the boxes right after it.
  void Order(const std::vector<ManagerSpawning>& lines) {
    std::vector<std::string> names;
    for (const auto& line : lines) names.push_back(line.NameItem);
    controller->SpawnNotification(names, &lines);
  }

  // Compares positions exactly, which works while a box still stands where it was dropped. Returns
  // null when none stands there.
  KeshBox* BoxAt(const Ref<engine::Transform>& anchor) const {
    for (KeshBox* box : All<KeshBox>())
      if (box->GetTransform()->Position() == anchor->Position()) return box;
    return nullptr;
  }

  // A shelf level with `free` empty slots and two price labels, on a unit
  // with a world record line, so its slots have records.
  TriggerShelf* Level(int free, const std::string& price = "") {
    GameObject* unit = GameObject::Create("ShelfUnit");
    // The running number gives each unit its own identity, so two levels in one test do not share
    // it. The slot records depend on the unit having such a line.
    unit->AddComponent<KeshReference>()->IDIInformation =
        "ShelfUnit/货架/icon_shelf/0/" + std::to_string(units_++) + "/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)";
    GameObject* go = GameObject::Create("Level", unit->GetTransform());
    auto* level = go->AddComponent<TriggerShelf>();
    level->ShelfData = unit->AddComponent<KeshShelf>();
    for (int i = 0; i < free; ++i)
      level->SlotsMenu.emplace_back(GameObject::Create("S" + std::to_string(i), go->GetTransform()));
    level->Prices.emplace_back(TextObject("Price", go->GetTransform()));
    level->Prices.emplace_back(TextObject("Price2", go->GetTransform()));
    // Both labels carry the same text. An empty one means the level has no price yet, and filling
    // it opens the price dialog.
    level->Prices[0]->text = price;
    level->Prices[1]->text = price;
    return level;
  }

  int units_ = 0;

  // Fills `level` from a new box of five colas and waits until the goods are placed.
  KeshBox* Fill(TriggerShelf* level) {
    Order({Line("可乐", 5)});
    game->RunFor(0.3f, Dt);  // the box registers its record
    KeshBox* box = nullptr;
    // A count of 5 picks out the new box: the ones emptied by earlier Fill calls hold less, for
    // example 5 - 3 = 2 after a level with three slots.
    for (KeshBox* full : All<KeshBox>())
      if (full->CountItems == 5) box = full;
    // Hands over all slots as free, so the level must be empty when Fill is called.
    std::vector<Ref<GameObject>> free(level->SlotsMenu.begin(), level->SlotsMenu.end());
    controller->SetSmoothTransform(box->Items, free, box, level);
    game->RunFor(2.0f, Dt);  // goods in place, old banners gone
    return box;
  }

  std::string BannerAfterConfirm() {
    // No frame runs between typing the price and this call. With an empty text a frame would first
    // hide the button, and the refusal could not be seen.
    priceConfirm->Invoke();
    game->RunFor(0.35f, Dt);
    const auto shown = Banners();
    // The last banner is taken as the newest. Fill has waited for older ones to go, so an empty
    // result means that confirming showed nothing.
    return shown.empty() ? "" : shown.back();
  }
};

TEST_F(DeliveryAndUnpackingTest, EachKindArrivesAtItsAnchorWithItsCount) {
  Order({Line("货架", 1)});  // an earlier shelf box
  ASSERT_NE(BoxAt(anchors->ListBigBox[0]), nullptr);

  Order({Line("可乐", 3), Line("货架", 1), Line("植物", 2)});

  KeshBox* small = BoxAt(anchors->ListSmallBox[0]);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetGameObject()->name, "Interactive Box");
  EXPECT_EQ(small->CountItems, 3);
  EXPECT_EQ(small->ItemName, "可乐");
  EXPECT_FLOAT_EQ(small->PriceItem, 10);
  ASSERT_EQ(small->Items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* unit = small->Items[i]->GetTransform();
    // Goods are packed in order, unit i in slot i, at the slot's origin and shrunk to 0.2.
    EXPECT_EQ(unit->Parent(), small->Slots[i]->GetTransform());
    EXPECT_EQ(unit->LocalPosition(), engine::Vector3::Zero());
    EXPECT_EQ(unit->LocalScale(), engine::Vector3(0.2f, 0.2f, 0.2f));
    auto* info = small->Items[i]->GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->Priceitem, 10);
    EXPECT_EQ(info->ItemName, "可乐");
    EXPECT_EQ(info->IconItem.name, "icon_cola");
  }

  KeshBox* big = BoxAt(anchors->ListBigBox[1]);
  ASSERT_NE(big, nullptr) << "the second line's box stands at the second anchor";
  EXPECT_EQ(big->GetGameObject()->name, "BigBox");
  // For a big box CountItems is not its content but the number of boxes of that item already
  // there: 0 for the first, 1 for this one. The content is the single entry in Items.
  EXPECT_EQ(big->CountItems, 1) << "one box of that item existed before";
  EXPECT_EQ(BoxAt(anchors->ListBigBox[0])->CountItems, 0);
  ASSERT_EQ(big->Items.size(), 1u);
  EXPECT_EQ(big->Items[0]->name, "Shelf");
  EXPECT_EQ(big->Items[0]->GetTransform()->LocalScale(), engine::Vector3(0.2f, 0.2f, 0.2f));
  EXPECT_EQ(big->GetTransform()->Find("Canvas")->GetChild(0)->GetGameObject()->GetComponent<engine::Image>()->sprite.name,
            "icon_shelf");

  std::vector<int32_t> counts;
  for (KeshReference* piece : All<KeshReference>()) {
    // Other pieces have a KeshReference too, so the plants are told apart by icon.
    if (piece->IconItem.name != "icon_plant") continue;
    counts.push_back(piece->CountItems);
    EXPECT_EQ(piece->GetGameObject()->Layer(), 11);
    EXPECT_EQ(piece->ItemName, "植物");
    EXPECT_EQ(piece->IsUsed, 0);
    EXPECT_EQ(piece->GetTransform()->Rotation(), engine::Quaternion::Identity());
    const engine::Vector3 at = piece->GetTransform()->Position();
    EXPECT_TRUE(at == anchors->ListInsideRoom[0]->Position() || at == anchors->ListInsideRoom[1]->Position());
  }
  // Pieces are numbered like the big boxes, so two plants get 0 and 1 even though the line asked
  // for 2.
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 1}));

  // Each is saved as it arrives, with the books, and the records stay as
  // they are once the objects have settled.
  for (int pass = 0; pass < 2; ++pass) {
    // Name and count are enough to identify a record here. They are sorted because the order of
    // the records does not matter to the test.
    std::vector<std::string> identities;
    for (const auto& record : WorldRecord::ReadAll(Records()))
      identities.push_back(record.name + "/" + std::to_string(record.count));
    std::sort(identities.begin(), identities.end());
    EXPECT_EQ(identities, (std::vector<std::string>{"BigBox/0", "BigBox/1", "Interactive Box/3", "Plant/0", "Plant/1"}));
    game->RunFor(0.5f, Dt);
  }
  // The first field counts goods bought and the fourth pieces bought: 3 colas, then 2 shelves + 2
  // plants = 4. The money fields stay 0 because Order delivers without paying.
  EXPECT_EQ(store.GetString("ShopBooks"), "3/0/0/4/0/0/0") << "three goods, two big boxes and two pieces";
}

TEST_F(DeliveryAndUnpackingTest, AShortAnchorListStillDeliversTheOrder) {
  anchors->ListSmallBox.resize(1);
  Order({Line("植物", 0), Line("可乐", 2)});
  EXPECT_NE(BoxAt(anchors->ListSmallBox[0]), nullptr);
  EXPECT_TRUE(logs.Contains("ListSmallBox has no drop anchor 1"));
}

TEST_F(DeliveryAndUnpackingTest, UnpackingMovesOnlyAsManyGoodsAsTheLevelHasFreeSlots) {
  Order({Line("可乐", 5)});
  // Gives the box time to register its record. With a single box in the world, the saved text is
  // one line that ParseLine can take whole.
  game->RunFor(0.3f, Dt);
  KeshBox* box = BoxAt(anchors->ListSmallBox[0]);
  ASSERT_EQ(WorldRecord::ParseLine(Records())->count, 5);
  TriggerShelf* level = Level(3);
  // Copies, so that each good can still be reached by its old index once the call has begun to
  // empty the box.
  std::vector<Ref<GameObject>> units = box->Items;
  std::vector<Ref<GameObject>> free(level->SlotsMenu.begin(), level->SlotsMenu.end());

  // The goods change parent at once but keep their place in the world until they start to move;
  // this position is the proof.
  const engine::Vector3 packed = units[0]->GetTransform()->Position();
  // Five goods are offered for three slots, so units 0 to 2 go and 5 - 3 = 2 stay in the box.
  controller->SetSmoothTransform(units, free, box, level);
  // The goods belong to the level at once, before any of them moves: the
  // box's record and the level's records say so together.
  EXPECT_EQ(box->CountItems, 2);
  EXPECT_EQ(WorldRecord::ParseLine(Records())->count, 2);
  EXPECT_EQ(level->TypeShelf, "可乐");
  EXPECT_EQ(level->IconNameItem, "icon_cola");
  EXPECT_EQ(units[0]->GetTransform()->Parent(), level->SlotsMenu[0]->GetTransform());
  EXPECT_LT(engine::Vector3::Distance(units[0]->GetTransform()->Position(), packed), 1e-4f) << "not moved yet";
  // A slot record reads slot/icon/item/state/price, for example S0/icon_cola/可乐/active/10 for the
  // first slot.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(store.GetString(level->SlotKey(*level->SlotsMenu[i])),
              level->SlotsMenu[i]->name + "/icon_cola/可乐/active/10")
        << "saved at the market price until the first price is set";

  game->RunFor(1.5f, Dt);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* unit = units[i]->GetTransform();
    EXPECT_EQ(unit->Parent(), level->SlotsMenu[i]->GetTransform());
    EXPECT_TRUE(units[i]->ActiveInHierarchy());
    // Tolerances allow for a move that ends close to its target and not exactly on it. The scale
    // grows from 0.2 in the box to about 0.8 on the shelf.
    EXPECT_LT(unit->LocalPosition().Magnitude(), 0.05f);
    EXPECT_NEAR(unit->LocalScale().x, 0.8f, 0.05f);
  }
  // Units 3 and 4 found no free slot and keep their places in the box.
  for (size_t i = 3; i < 5; ++i) EXPECT_EQ(units[i]->GetTransform()->Parent(), box->Slots[i]->GetTransform());
  EXPECT_EQ(itemPutSound->PlayCount(), 3);

  // Then the first price is asked for, the market price filled in.
  EXPECT_TRUE(ui->PanelPrices->ActiveSelf());
  EXPECT_TRUE(ui->carPrice->ActiveSelf());
  EXPECT_EQ(marketPriceText->text, "市场价格:   10$");
  EXPECT_EQ(currentPriceText->text, "当前价格: 10$");
  EXPECT_EQ(itemImage->sprite.name, "icon_cola");
  EXPECT_EQ(priceInput->GetText(), "10");
  EXPECT_TRUE(priceConfirm->GetGameObject()->ActiveSelf());
  // The confirm button follows the input once a frame, so a frame has to run after each change of
  // the text before it is checked.
  priceInput->SetText("");
  Frames(1);
  EXPECT_FALSE(priceConfirm->GetGameObject()->ActiveSelf()) << "nothing typed, nothing to confirm";
  priceInput->SetText("1");
  Frames(1);
  EXPECT_TRUE(priceConfirm->GetGameObject()->ActiveSelf());
}

TEST_F(DeliveryAndUnpackingTest, FirstPriceMustLieWithinAFactorOfOnePointSevenOfTheMarketPrice) {
  struct Case {
    const char* typed;
    const char* notice;
    const char* label;  // "" while refused
  };
  // The market price is 10, so the limits are 10 * 1.7 = 17 and 10 / 1.7 = 5.88. Hence 17 and 5.9
  // pass while 17.1 and 5.8 are refused. "1.2.3" is refused as a whole and not read as 1.2.
  const Case cases[] = {
      {"17", "价格设置完成", "17"},
      {"5.9", "价格设置完成", "5.9"},
      {"17.1", "价格太高,没办法", ""},
      {"5.8", "价格太低,没办法", ""},
      {"10", "价格设置完成", "10"},
      {"", "首先设定价格", ""},
      {"abc", KeshController::NotANumberMessage, ""},
      {"1.2.3", KeshController::NotANumberMessage, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TriggerShelf* level = Level(3);
    KeshBox* box = Fill(level);
    ASSERT_TRUE(ui->PanelPrices->ActiveSelf());
    priceInput->SetText(c.typed);
    EXPECT_EQ(BannerAfterConfirm(), c.notice);
    EXPECT_EQ(level->Prices[0]->text, c.label);
    EXPECT_EQ(level->Prices[1]->text, c.label);
    // An empty label marks a refused price, so its first character is the terminating zero.
    const bool accepted = *c.label != 0;
    EXPECT_EQ(ui->PanelPrices->ActiveSelf(), !accepted);
    EXPECT_EQ(ui->carPrice->ActiveSelf(), !accepted);
    if (accepted) {
      EXPECT_FALSE(priceConfirm->GetGameObject()->ActiveSelf());
      // The level saved its goods at the new price.
      EXPECT_FLOAT_EQ(level->SlotsMenu[0]->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem,
                      std::stof(c.label));
      // Goods are counted when the price is set: three slots were filled, so the total is 3.
      EXPECT_EQ(level->TotalItems, 3);
    } else {
      // Still open: a valid price is taken on the next try.
      priceInput->SetText("12");
      EXPECT_EQ(BannerAfterConfirm(), "价格设置完成");
      EXPECT_EQ(level->Prices[0]->text, "12");
    }
    EXPECT_FALSE(ui->PanelPrices->ActiveSelf());
    // Clears the case's box and level away so they do not pile up over the cases. Destruction is
    // not immediate, so a frame runs before the next case builds its own.
    engine::Destroy(box->GetGameObject());
    engine::Destroy(level->GetGameObject());
    Frames(1);
  }
}

TEST_F(DeliveryAndUnpackingTest, TheMarketPriceTextIsTakenAsItStandsEvenOverAPriceSetMeanwhile) {
  TriggerShelf* level = Level(3);
  Fill(level);
  level->Prices[0]->text = "12";  // another fill priced the level meanwhile
  // The very text the dialog filled in, the market price, replaces the 12. The 11 further down is
  // also within the limits but leaves the 12 in place.
  priceInput->SetText("10");
  EXPECT_EQ(BannerAfterConfirm(), "价格设置完成");
  EXPECT_EQ(level->Prices[0]->text, "10");
  EXPECT_EQ(level->Prices[1]->text, "10");

  // Any other accepted price keeps the one set meanwhile.
  TriggerShelf* other = Level(3);
  // Works with the first box still around, since that one holds 2 colas and Fill looks for 5.
  Fill(other);
  other->Prices[0]->text = "12";
  priceInput->SetText("11");
  EXPECT_EQ(BannerAfterConfirm(), "价格设置完成");
  EXPECT_EQ(other->Prices[0]->text, "12");
  EXPECT_EQ(other->Prices[1]->text, "12");
}

// Filling a second unpriced level while the first one's price dialog is open
// takes the dialog over; the first level's goods must still count (customers
// pick only from levels that count goods).
TEST_F(DeliveryAndUnpackingTest, ALevelWhosePriceDialogWasTakenOverStillCountsItsGoods) {
  TriggerShelf* first = Level(3);
  Fill(first);
  ASSERT_TRUE(ui->PanelPrices->ActiveSelf());
  EXPECT_EQ(first->TotalItems, 0) << "counted when its price is set";
  TriggerShelf* second = Level(2);
  // Takes over the dialog while the first level still waits for its price, so the confirmation
  // below applies to this level only.
  Fill(second);
  priceInput->SetText("12");
  EXPECT_EQ(BannerAfterConfirm(), "价格设置完成");
  EXPECT_EQ(second->TotalItems, 2);
  // The first level's three goods count although its label stays empty; they keep the market price
  // of 10.
  EXPECT_EQ(first->TotalItems, 3);
  EXPECT_EQ(first->Prices[0]->text, "") << "its price is still to be set";
  EXPECT_FLOAT_EQ(first->SlotsMenu[0]->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem,
                  10);
}

TEST_F(DeliveryAndUnpackingTest, FillingAPricedLevelAsksNothing) {
  // The label already says 9, so there is nothing to ask, and the goods take that price instead of
  // the market's 10.
  TriggerShelf* level = Level(3, "9");
  Order({Line("可乐", 2)});
  game->RunFor(0.3f, Dt);
  KeshBox* box = BoxAt(anchors->ListSmallBox[0]);
  std::vector<Ref<GameObject>> free(level->SlotsMenu.begin(), level->SlotsMenu.end());
  controller->SetSmoothTransform(box->Items, free, box, level);
  game->RunFor(1.5f, Dt);
  EXPECT_FALSE(ui->PanelPrices->ActiveSelf());
  EXPECT_FALSE(priceConfirm->GetGameObject()->ActiveSelf());
  // By now the delivery's own banner has gone, so the one from placing the goods is the only one
  // left.
  game->RunFor(0.3f, Dt);
  EXPECT_EQ(Banners(), std::vector<std::string>{"放置物品完成"});
  EXPECT_EQ(level->TotalItems, 2);
  EXPECT_FLOAT_EQ(level->SlotsMenu[1]->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem, 9);
  // Two goods for three slots: all of them fit, and the box is left empty.
  EXPECT_EQ(box->CountItems, 0);
}

TEST_F(DeliveryAndUnpackingTest, BoxPromptOffersPickUpAndDrop) {
  // Two lines of the same item still make two boxes, at small anchors 0 and 1, so the prompt can
  // be tried with one and then the other.
  Order({Line("可乐", 2), Line("可乐", 4)});
  KeshBox* first = BoxAt(anchors->ListSmallBox[0]);
  KeshBox* second = BoxAt(anchors->ListSmallBox[1]);
  controller->ActivateInventory(first, true);
  EXPECT_TRUE(linker->PickUp->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(linker->DataPrompt->GetGameObject()->ActiveSelf());
  engine::Transform* prompt = linker->DataPrompt->GetTransform();
  EXPECT_EQ(prompt->GetChild(0)->GetGameObject()->GetComponent<engine::Text>()->text, "可乐");
  EXPECT_EQ(prompt->GetChild(1)->GetChild(0)->GetGameObject()->GetComponent<engine::Image>()->sprite.name, "icon_cola");

  // A shown button keeps its first binding.
  controller->ActivateInventory(second, true);
  // The button was already shown for the first box, so the second offer did not rebind it and the
  // click picks up the first.
  ASSERT_TRUE(linker->PickUp->Click());
  EXPECT_EQ(boxOpenSound->PlayCount(), 1);
  EXPECT_TRUE(first->BoxInUse);
  EXPECT_FALSE(second->BoxInUse);
  EXPECT_EQ(first->GetTransform()->Parent(), player->HolderBox.Get());
  EXPECT_TRUE(linker->DropBtn->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(linker->PickUp->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(linker->DataPrompt->GetGameObject()->ActiveSelf());

  ASSERT_TRUE(linker->DropBtn->Click());
  EXPECT_FALSE(first->BoxInUse);
  EXPECT_FALSE(linker->DropBtn->GetGameObject()->ActiveSelf());

  controller->ActivateInventory(second, true);
  // Withdrawing the offer needs no box, so null goes with false.
  controller->ActivateInventory(nullptr, false);
  EXPECT_FALSE(linker->PickUp->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(linker->DataPrompt->GetGameObject()->ActiveSelf());
}

TEST_F(DeliveryAndUnpackingTest, NoPickUpOfferWhileTheEraserIsOut) {
  Order({Line("可乐", 2)});
  // The eraser comes out before the box is offered, so the refusal happens when ActivateInventory
  // is called.
  player->SetEraser(true);
  ASSERT_TRUE(player->Eraser->GetGameObject()->ActiveSelf());
  controller->ActivateInventory(BoxAt(anchors->ListSmallBox[0]), true);
  EXPECT_FALSE(linker->PickUp->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(linker->DataPrompt->GetGameObject()->ActiveSelf());
}

TEST_F(DeliveryAndUnpackingTest, OutlineObjectsFollowTheFlag) {
  // Starts from a mixed state, one on and one off, so a version that merely flipped each object
  // would fail.
  controller->OutlineCOMPO[1]->SetActive(false);
  controller->SetOutline(false);
  for (const auto& outline : controller->OutlineCOMPO) EXPECT_FALSE(outline->ActiveSelf());
  controller->SetOutline(true);
  for (const auto& outline : controller->OutlineCOMPO) EXPECT_TRUE(outline->ActiveSelf());
}

}  // namespace
}  // namespace frame_test
