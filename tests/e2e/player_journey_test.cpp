// A new shop's first working minutes, through the controls only: name the
// shop, walk to the computer, order a shelf unit and a box of goods, set
// the shelf up, carry the box over, fill a level and price it.

#include <gtest/gtest.h>

#include "e2e/PlayerShopTest.h"
#include "game/checkout/ItemInfo.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"

namespace {

using namespace e2e;
using engine::GameObject;

class PlayerJourneyTest : public PlayerShopTest {
 protected:
  ComputerController& Computer() { return *shop_->Controller().ComputerController; }
  GameObject* Screen() { return Computer().GetGameObject(); }

  void Click(const std::string& name, GameObject* below = nullptr) {
    bot_->Press(PlayerBot::ButtonBelow(below ? below : Screen(), name), name.c_str());
    shop_->Frames(1);
  }
  // The catalog page button with this caption.
  engine::Button* Page(const std::string& caption) {
    for (const auto& page : Computer().COMP)
      if (page->GetGameObject()->GetComponentInChildren<engine::Text>()->text == caption)
        return page->GetGameObject()->GetComponent<engine::Button>();
    return nullptr;
  }
  // The entry the open page shows for this item.
  GameObject* Entry(const std::string& name) {
    for (const auto& page : Computer().COMP) {
      if (!page->ScroolView->ActiveInHierarchy()) continue;
      engine::Transform* content = page->ContentContainer->GetTransform();
      for (int i = 1; i < content->ChildCount(); ++i) {
        GameObject* entry = content->GetChild(i)->GetGameObject();
        if (entry->GetTransform()->Find("ItemName")->GetGameObject()->GetComponent<engine::Text>()->text == name)
          return entry;
      }
    }
    return nullptr;
  }
};

TEST_F(PlayerJourneyTest, FromAFirstLaunchToAPricedShelfThroughTheControls) {
  ASSERT_FALSE(HasFatalFailure()) << "the shop did not start";
  EXPECT_EQ(shop_->Store().GetFloat(KeshRef::CashValue), 700.0f);

  // To the computer and onto its screen.
  bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
  bot_->Press(Links().BtnInteract, "the interact button at the computer");
  shop_->Frames(1);
  ASSERT_TRUE(Screen()->ActiveInHierarchy());

  // A shelf unit and six bags of chips in one basket, then order.
  Click("Shop");
  bot_->Press(Page("家具"), "the furniture page");
  shop_->Frames(1);
  GameObject* shelf = Entry("木货架");
  ASSERT_NE(shelf, nullptr);
  Click("Basket", shelf);
  bot_->Press(Page("零食"), "the snacks page");
  shop_->Frames(1);
  GameObject* chips = Entry("薯片");
  ASSERT_NE(chips, nullptr);
  for (int i = 0; i < 6; ++i) Click("+", chips);
  Click("Basket", chips);
  Click("OpenBasket");
  Click("OrderBtn");
  EXPECT_EQ(shop_->Store().GetFloat(KeshRef::CashValue), 700.0f - 150 - 6 * 2.5f);
  bot_->Press(Links().TurnOff, "TurnOff");
  shop_->Run(1.0f);

  // The shelf out of its box and onto the floor.
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr) << "the shelf unit was not placed";
  TriggerShelf& level = *unit->Shelfs[2];

  // The chips onto a level, priced a little over the market price.
  bot_->WalkPath({{3.8f, -1.5f}});
  PickUp(Box("薯片"));
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkPath({{3.8f, -1.5f}, {FrontX, FrontZ}});
  Fill(level);
  EXPECT_EQ(Goods(level), 6);
  ASSERT_TRUE(bot_->Panels().PanelPrices->ActiveSelf()) << "a fresh level asks for its price";
  TypePrice(*shop_, "3.2");
  EXPECT_EQ(PlayerMessages(), std::vector<std::string>{"价格设置完成"});
  EXPECT_FALSE(bot_->Panels().PanelPrices->ActiveSelf());

  EXPECT_EQ(level.TypeShelf, "薯片");
  EXPECT_EQ(level.Prices[0]->text, "3.2");
  for (const auto& slot : level.SlotsMenu) {
    ASSERT_EQ(slot->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(slot->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()->Priceitem, 3.2f);
    EXPECT_EQ(KeshBackend::GetValueFromString(level.SlotKey(*slot)), slot->name + "/icon_chips/薯片/active/3.2");
  }
  EXPECT_EQ(shop_->Controller().TotalItems, 6);
  EXPECT_FALSE(shop_->Controller().IsEmptyShop);
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

}  // namespace
