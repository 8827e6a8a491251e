// The shop computer in the real shop, worked the way a person works it:
// walk up, press interact, then only clicks on the buttons the screen shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/PlayerBot.h"
#include "e2e/ShopPlay.h"
#include "e2e/ShopSession.h"
#include "engine/host/HostBridge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/KeshCustomize.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshRef.h"
#include "game/publisher/DesktopHost.h"
#include "game/stock/ComputerController.h"
#include "game/stock/KeshBox.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::GameObject;

// Plays the shop computer through a live session: ordering stock, the advert reward, and the
// colour and expansion offers. A test calls Start, which builds the session on a store file in a
// temporary folder and then the bot that works it, and next OpenComputer, since the other helpers
// look things up on that screen. Clicks go through the bot, while results are read back from the
// screen objects and from the store. The fixture takes the host out before a test and puts it back
// in TearDown, so an installed host doesn't reach the next test.
class ShellComputerTest : public ::testing::Test {
 protected:
  // Declared first, so it is destroyed last and the folder outlives the session whose store file
  // lies in it.
  testing_support::TempDir dir_;
  std::unique_ptr<ShopSession> shop_;
  std::unique_ptr<PlayerBot> bot_;
  // Runs as the fixture is built: the test begins with no host, and the one that was set is held
  // here until TearDown.
  std::unique_ptr<engine::Host> previousHost_ = engine::HostBridge::SetHost(nullptr);

  // Called again after a restart, it opens the same shop.db. Reset bot_ and shop_ before that,
  // because make_unique builds the new session before the assignment lets go of the old one.
  void Start(bool firstLaunch) {
    engine::Input::Reset();
    shop_ = std::make_unique<ShopSession>(dir_ / "shop.db");
    bot_ = std::make_unique<PlayerBot>(*shop_);
    if (firstLaunch) {
      bot_->StartFirstLaunch();
    } else {
      shop_->Run(1.7f);
    }
  }
  void TearDown() override {
    // The bot was built on *shop_, so it goes before the session does.
    bot_.reset();
    shop_.reset();
    engine::Input::Reset();
    engine::HostBridge::SetHost(std::move(previousHost_));
  }

  // Looked up afresh on each call, so after a restart it gives the new session's computer.
  // References taken before the restart must not be used again.
  ComputerController& Computer() { return *shop_->Controller().ComputerController; }
  GameObject* Screen() { return Computer().GetGameObject(); }

  // Walks to the desk, aims at the computer and presses interact.
  void OpenComputer() {
    bot_->WalkPath({{-2.0f, 0}, {-4.6f, 3.5f}});
    // A failed ASSERT returns from its own function and no further, so the walk's failure is
    // checked here and the tests check again after OpenComputer.
    if (HasFatalFailure()) return;
    bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
    bot_->Press(bot_->Links().BtnInteract, "the interact button at the computer");
    shop_->Frames(1);
    ASSERT_TRUE(Screen()->ActiveInHierarchy());
  }

  // The shown button of this name on the computer screen.
  void Click(const std::string& name, GameObject* below = nullptr) {
    // Names such as "+", "Basket" and "BtnShop" occur once per product or offer, so pass the entry
    // or offer as `below` to say which one is meant.
    engine::Button* button = PlayerBot::ButtonBelow(below ? below : Screen(), name);
    bot_->Press(button, name.c_str());
    shop_->Frames(1);
  }

  // Finds a page by its visible caption and gives null when no page carries it.
  GameObject* PageButton(const std::string& caption) {
    for (const auto& page : Computer().COMP)
      if (page->GetGameObject()->GetComponentInChildren<engine::Text>()->text == caption) return page->GetGameObject();
    return nullptr;
  }
  GameObject* Entry(const std::string& name) {
    // Goes through all the pages, hidden ones too, so null means that no page holds the entry yet,
    // not that it is out of sight.
    for (const auto& page : Computer().COMP) {
      engine::Transform* content = page->ContentContainer->GetTransform();
      // Starts at 1: child 0 of the container is not counted as an entry.
      for (int i = 1; i < content->ChildCount(); ++i) {
        GameObject* entry = content->GetChild(i)->GetGameObject();
        if (entry->GetTransform()->Find("ItemName")->GetGameObject()->GetComponent<engine::Text>()->text == name)
          return entry;
      }
    }
    return nullptr;
  }
  GameObject* Offer(const std::string& name) {
    return Computer().PanelCustomize->GetTransform()->Find("Offers/" + name)->GetGameObject();
  }
  // Null counts as not shown, so EXPECT_FALSE(Shown(...)) also passes for an object that was never
  // made.
  static bool Shown(GameObject* go) { return go && go->ActiveInHierarchy(); }
  // Reads the stored money, not the label on the screen, which the tests check separately.
  float Balance() { return shop_->Store().GetFloat(KeshRef::CashValue); }
};

// The balance runs 700 - 6 = 694 for three colas at 2 each, then 694 + 200 = 894 for the advert,
// and stays there when an unpaid basket is dropped.
TEST_F(ShellComputerTest, OrderingAtTheComputerPaysAndDeliversAndTheRewardWaitsForTheHost) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  OpenComputer();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(Shown(Computer().RewardHelper.Get())) << "no reward on the very first opening";
  EXPECT_EQ(Computer().PriceCash->text, "店铺余额: $700.00");

  Click("Shop");
  ASSERT_TRUE(Shown(Computer().PanelShop.Get()));
  ASSERT_EQ(Computer().COMP.size(), 5u) << "one page per product group";
  ASSERT_NE(Entry("薯片"), nullptr) << "the first page opens by itself";
  EXPECT_EQ(Entry("可乐"), nullptr) << "other pages wait until shown";
  bot_->Press(PageButton("饮料")->GetComponent<engine::Button>(), "the drinks page");
  GameObject* cola = Entry("可乐");
  ASSERT_NE(cola, nullptr);
  EXPECT_FALSE(Shown(Computer().COMP[0]->ScroolView.Get())) << "one page at a time";

  // Store level 1: level 2 is open, level 4 shows its lock.
  EXPECT_FALSE(Shown(Entry("橙汁")->GetTransform()->Find("LevelLock")->GetGameObject()));
  // Entries above the store's level are still listed, but with a lock naming the level they need
  // and without their "+" button.
  GameObject* coffeeLock = Entry("咖啡")->GetTransform()->Find("LevelLock")->GetGameObject();
  ASSERT_TRUE(Shown(coffeeLock));
  EXPECT_EQ(coffeeLock->GetComponentInChildren<engine::Text>()->text, "等级 4");
  EXPECT_FALSE(Shown(Entry("咖啡")->GetTransform()->Find("Adding/+")->GetGameObject()));

  for (int i = 0; i < 3; ++i) Click("+", cola);
  EXPECT_EQ(cola->GetComponentInChildren<engine::InputField>()->GetText(), "3");
  Click("Basket", cola);
  Click("OpenBasket");
  ASSERT_TRUE(Shown(Computer().PanelBasket.Get()));
  // Counts the lines in the basket, not the pieces: three colas are one item, while the price is 3
  // * 2 = 6.
  EXPECT_EQ(Computer().TotalItems->text, "1");
  EXPECT_EQ(Computer().TotalPrice->text, std::string("6") + ComputerController::TotalSuffix);

  Click("OrderBtn");
  EXPECT_EQ(Balance(), 694.0f);
  EXPECT_FALSE(Shown(Computer().OrderBtn.Get()));
  KeshBox* box = LiveBox(*shop_, "可乐");
  ASSERT_NE(box, nullptr) << "the order arrives as a box";
  // The box carries the quantity that was ordered, so one order line of three becomes one box with
  // a count of 3.
  EXPECT_EQ(box->CountItems, 3);
  EXPECT_EQ(bot_->Banners(0.5f), (std::vector<std::string>{"可乐"}));
  shop_->Frames(1);
  EXPECT_EQ(Computer().PriceCash->text, "店铺余额: $694.00");

  // From the second opening the advert reward is offered where a host plays
  // adverts (none on the desktop: no offer); it pays only when the host
  // reports the advert watched.
  auto reopen = [&] {
    // No walk is needed here: the player still stands at the desk, so switching off and pressing
    // interact is enough to open the screen again.
    bot_->Press(bot_->Links().TurnOff, "TurnOff");
    shop_->Frames(1);
    bot_->Press(bot_->Links().BtnInteract, "the interact button at the computer");
    shop_->Frames(1);
  };
  reopen();
  EXPECT_FALSE(Shown(Computer().RewardHelper.Get())) << "no host, no advert offer";
  // Installed halfway on purpose, so the same reopening is seen first without a host and then with
  // one. TearDown replaces it.
  InstallDesktopHost();
  reopen();
  ASSERT_TRUE(Shown(Computer().RewardHelper.Get()));
  Click("WatchBtn");
  EXPECT_FALSE(Shown(Computer().RewardHelper.Get()));
  shop_->Run(DesktopHost::AdvertSeconds / 2);
  EXPECT_EQ(Balance(), 694.0f) << "no reward before the advert ends";
  // Half the advert has run already, so this brings the total to one and a half times its length,
  // well past the end whatever the frame rounding.
  shop_->Run(DesktopHost::AdvertSeconds);
  EXPECT_EQ(Balance(), 894.0f);

  // Closing the catalog drops a basket nobody paid for.
  Click("Shop");
  Click("+", Entry("薯片"));
  Click("Basket", Entry("薯片"));
  Click("CloseShop");
  // The basket's own data is checked, since the hidden panel alone would not show that the order
  // was dropped.
  EXPECT_TRUE(Computer().ModesData.empty());
  EXPECT_EQ(Balance(), 894.0f);
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

// The balance runs 700, still 700 after the refused expansion, 500 after the colour at 200, then
// it is set to 2000 and ends at 500 after the expansion at 1500.
TEST_F(ShellComputerTest, TheCustomizePageSellsTheColourAndTheExpansionsAndRemembersThem) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  OpenComputer();
  ASSERT_FALSE(HasFatalFailure());
  Click("Customization");
  ASSERT_TRUE(Shown(Computer().PanelCustomize.Get()));

  // At store level 1 everything up to level 2 is on sale; level 4 waits.
  for (const char* name : {"OfferColor", "OfferExpansionOne", "OfferScreenTheme"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Shown(Offer(name)->GetTransform()->Find("BtnShop")->GetGameObject()));
    EXPECT_FALSE(Shown(Offer(name)->GetTransform()->Find("BtnDone")->GetGameObject()));
  }
  EXPECT_TRUE(Offer("OfferExpansionTwo")->GetComponent<KeshCustomize>()->IsLocked());
  EXPECT_FALSE(Shown(Offer("OfferExpansionTwo")->GetTransform()->Find("BtnShop")->GetGameObject()));

  // Not enough for the first expansion yet.
  Click("BtnShop", Offer("OfferExpansionOne"));
  // A refused purchase must leave the money untouched and tell the player why in a banner.
  EXPECT_EQ(Balance(), 700.0f);
  EXPECT_EQ(bot_->Banners(0.5f), (std::vector<std::string>{"没有足够的金币"}));

  // The colour tint: buy, apply, drag a channel, come back.
  Click("BtnShop", Offer("OfferColor"));
  EXPECT_EQ(Balance(), 500.0f);
  // Buying and applying are two clicks: BtnShop takes the money, then BtnDone puts the purchase to
  // use, here by opening the tint panel in place of the computer.
  Click("BtnDone", Offer("OfferColor"));
  KeshUI& ui = bot_->Panels();
  ASSERT_TRUE(Shown(ui.PanelColorize.Get()));
  EXPECT_FALSE(Shown(Screen()));
  EXPECT_FALSE(Shown(ui.PanelController.Get()));
  engine::Slider* green = nullptr;
  // The SliderMods component is used without a null check, so a slider added to this panel needs
  // one too.
  for (auto* slider : ui.PanelColorize->GetComponentsInChildren<engine::Slider>())
    if (slider->GetComponent<SliderMods>()->Manager == Morvane::Enum::Mode::ColorG) green = slider;
  ASSERT_NE(green, nullptr);
  shop_->Frames(1);  // the sliders start and show the stored tint
  EXPECT_EQ(green->Value(), 0.0f);
  green->SetValue(0.6f);
  shop_->Frames(1);
  EXPECT_EQ(shop_->Store().GetFloat(KeshRef::ColorMode + "g"), 0.6f);
  const auto& renders = shop_->Controller().ColorManagement->Renders;
  ASSERT_FALSE(renders.empty());
  const auto& materials = renders[0]->Materials();
  // The tint goes on the second material where a renderer has two or more, otherwise on its single
  // one. With green at 0.6 and the other channels untouched the colour is (1, 0.6, 0, 1).
  EXPECT_EQ((materials.size() >= 2 ? materials[1] : materials[0]).MainColor(), engine::Color(1, 0.6f, 0, 1))
      << "the shop shows the tint while dragging";
  Click("Back", ui.PanelColorize.Get());
  EXPECT_FALSE(Shown(ui.PanelColorize.Get()));
  EXPECT_TRUE(Shown(Screen()));
  EXPECT_TRUE(Shown(Computer().PanelCustomize.Get()));

  // Money from sales, then the first expansion.
  shop_->Store().SetFloat(KeshRef::CashValue, 2000);
  Click("BtnShop", Offer("OfferExpansionOne"));
  EXPECT_EQ(Balance(), 500.0f);
  Click("BtnDone", Offer("OfferExpansionOne"));
  EXPECT_EQ(shop_->Store().GetString(KeshRef::ExpandBoxOne), "done");
  EXPECT_FALSE(Shown(shop_->Controller().BoxOne.Get())) << "the wall piece is gone";
  EXPECT_TRUE(Shown(shop_->Controller().BoxTwo.Get()));
  EXPECT_FALSE(Shown(Offer("OfferExpansionOne")->GetTransform()->Find("BtnDone")->GetGameObject()));

  // A restart keeps the area open and offers the bought expansion's apply again.
  bot_.reset();
  // Both go before Start, so the first session has let go of shop.db when the second one opens it.
  shop_.reset();
  Start(false);
  EXPECT_FALSE(Shown(shop_->Controller().BoxOne.Get()));
  EXPECT_FALSE(shop_->Controller().UIController->PanelLoginName->ActiveSelf());
  OpenComputer();
  ASSERT_FALSE(HasFatalFailure());
  Click("Customization");
  EXPECT_FALSE(Shown(Offer("OfferExpansionOne")->GetTransform()->Find("BtnShop")->GetGameObject()));
  EXPECT_TRUE(Shown(Offer("OfferExpansionOne")->GetTransform()->Find("BtnDone")->GetGameObject()));
  EXPECT_TRUE(Shown(Offer("OfferColor")->GetTransform()->Find("BtnDone")->GetGameObject()));
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

}  // namespace
