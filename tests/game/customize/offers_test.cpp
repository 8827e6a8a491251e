// The offers of the computer's customize page: buying, the level gate,
// the two expansions and the colour tint.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/KeshCustomize.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/stock/ComputerController.h"
#include "support/SceneFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float Dt = 1.0f / 60;

// What a test wants on the page. The fields are filled by position, so {"ExpansionTwo", 1, 0,
// false, false, true} is a free offer for level 1 with only the second expansion set.
struct OfferSpec {
  std::string name;
  int32_t level = 1;
  int32_t price = 0;
  bool colorize = false;
  bool one = false;
  bool two = false;
};

// Builds a computer with a customize page, the colour panel and a notification area, with one card
// per entry in specs. A test fills specs and the store first, then calls Launch and OpenPage, and
// after that presses buttons and reads the store, the panels and the banners.
class OffersTest : public testing_support::SceneFixture<> {
 protected:

  Ref<KeshController> manager;
  Ref<GameObject> computer;
  Ref<GameObject> page;
  Ref<GameObject> player;
  Ref<GameObject> colourPanel;
  Ref<GameObject> notifications;
  std::vector<OfferSpec> specs;

  OffersTest() {
    // Starting values for each test. A test that needs other values writes them before Launch.
    store.SetString(KeshBackend::ModeGameLauncher, "done");
    store.SetFloat(KeshRef::StoreLevel, 1);
    store.SetFloat(KeshRef::CashValue, 1000);
  }

  static GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = GameObject::Create(name, parent->GetTransform());
    go->SetActive(active);
    return go;
  }

  void Build() override {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* managerObject = GameObject::Create("GameManager");
    auto* k = managerObject->AddComponent<KeshController>();
    manager = k;
    auto* ui = managerObject->AddComponent<KeshUI>();
    notifications = Child(canvas, "Notifications");
    // The template for banners, kept inactive under the same parent as the banners themselves,
    // which is why Banners has to leave it out.
    GameObject* banner = Child(notifications.Get(), "Banner", false);
    banner->AddComponent<engine::Text>();
    k->NotificationPref = banner;
    // The two areas start out active. An expansion counts as open when its box is hidden.
    k->BoxOne = GameObject::Create("BoxOne");
    k->BoxTwo = GameObject::Create("BoxTwo");

    player = Child(canvas, "PanelController");
    GameObject* panelComputer = Child(canvas, "PanelComputer");
    // Added before the cards are made, since each offer below is handed this component.
    panelComputer->AddComponent<ComputerController>();
    computer = panelComputer;
    ui->PanelComputer = panelComputer;
    // Hidden until the customize page is opened: the offers set up then.
    page = Child(panelComputer, "PanelCustomize", false);

    colourPanel = Child(canvas, "PanelColorize", false);
    auto* colours = colourPanel->AddComponent<KeshCustomColor>();
    colours->PlayerPanel = player;
    colours->ComputePanel = panelComputer;
    colours->WorkCustomizePanel = page;
    ui->PanelColorize = colourPanel;

    for (const OfferSpec& spec : specs) {
      // The card's name matters beyond looking it up: a purchase is stored under it.
      GameObject* card = Child(page.Get(), spec.name);
      auto* offer = card->AddComponent<KeshCustomize>();
      offer->ComputerController = panelComputer->GetComponent<ComputerController>();
      offer->LevelTarget = spec.level;
      offer->Price = spec.price;
      // Authored: the buy button shown, the apply button hidden.
      GameObject* buy = Child(card, "BtnShop");
      buy->AddComponent<engine::Button>();
      GameObject* done = Child(card, "BtnDone", false);
      done->AddComponent<engine::Button>();
      offer->BtnShop = buy;
      offer->BtnDone = done;
      offer->CustomizePage = page;
      offer->PlayerContainer = player;
      offer->IsColorize = spec.colorize;
      offer->ExpandOne = spec.one;
      offer->ExpandTwo = spec.two;
    }
  }


  // Opens the customize page; its offers start in the next frame.
  void OpenPage() {
    page->SetActive(true);
    game->Frame(Dt);
  }

  // The name must be one from specs and the page must be built, because the result of the lookup
  // is dereferenced unchecked.
  KeshCustomize& Offer(const std::string& name) {
    return *page->GetTransform()->Find(name)->GetGameObject()->GetComponent<KeshCustomize>();
  }
  static bool Shown(const Ref<GameObject>& button) { return button->ActiveSelf(); }
  // Returns what Click reports. The tests assert it, so that a button without effect is not
  // mistaken for one that could not be pressed.
  static bool Press(const Ref<GameObject>& button) { return button->GetComponent<engine::Button>()->Click(); }

  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    for (engine::Transform* child : notifications->GetTransform()->Children()) {
      GameObject* go = child->GetGameObject();
      // Leaves out the template, banners not shown yet and those about to be destroyed, so only
      // the visible ones are returned.
      if (go == manager->NotificationPref.Get() || !go->ActiveSelf() || go->IsDestroyPending()) continue;
      out.push_back(go->GetComponent<engine::Text>()->text);
    }
    return out;
  }
};

TEST_F(OffersTest, AnExactBalanceBuysAndOneLessIsRefused) {
  specs = {{"Theme", 1, 300}, {"Sign", 1, 300}};
  // Replaces the 1000 of the fixture with exactly the price, the edge at which buying must still
  // work.
  store.SetFloat(KeshRef::CashValue, 300);
  Launch();
  OpenPage();
  KeshCustomize& theme = Offer("Theme");
  ASSERT_TRUE(Shown(theme.BtnShop));
  ASSERT_FALSE(Shown(theme.BtnDone));
  ASSERT_TRUE(Press(theme.BtnShop));
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 0.0f);
  EXPECT_EQ(store.GetString("Theme"), "done") << "the purchase is kept under the offer's name";
  EXPECT_FALSE(Shown(theme.BtnShop));
  EXPECT_TRUE(Shown(theme.BtnDone));

  // Half a coin short of the price of 300, so a balance rounded up to whole coins would wrongly
  // buy.
  store.SetFloat(KeshRef::CashValue, 299.5f);
  KeshCustomize& sign = Offer("Sign");
  ASSERT_TRUE(Press(sign.BtnShop));
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 299.5f);
  // Looks for the key itself, so a refused purchase may not even leave an empty entry behind.
  EXPECT_FALSE(store.FindString("Sign"));
  EXPECT_TRUE(Shown(sign.BtnShop));
  EXPECT_FALSE(Shown(sign.BtnDone));
  // Long enough for the banner, which shows 0.3 s after the call.
  game->RunFor(0.35f, Dt);
  EXPECT_EQ(Banners(), (std::vector<std::string>{"没有足够的金币"}));

  // A plain offer's apply changes nothing stored.
  ASSERT_TRUE(Press(theme.BtnDone));
  EXPECT_TRUE(Shown(theme.BtnDone));
  EXPECT_FALSE(store.FindString(KeshRef::ExpandBoxOne));
}

TEST_F(OffersTest, TheLevelGateIsReadOnceFromTheStoredLevel) {
  // LockedFree shows that the level comes before the price: a free offer would show its apply
  // button if the gate were open.
  specs = {{"Open", 1, 100}, {"Locked", 2, 100}, {"LockedFree", 2, 0}};
  // A stored level of 0 opens an offer for level 1 but not one for level 2, which needs a stored
  // 1. The stored level therefore runs one behind the level in the offer.
  store.SetFloat(KeshRef::StoreLevel, 0);
  Launch();
  OpenPage();
  EXPECT_FALSE(Offer("Open").IsLocked());
  EXPECT_TRUE(Shown(Offer("Open").BtnShop));

  // A locked offer keeps its authored buttons, and they do nothing.
  KeshCustomize& locked = Offer("Locked");
  EXPECT_TRUE(locked.IsLocked());
  EXPECT_TRUE(Shown(locked.BtnShop));
  EXPECT_FALSE(Shown(locked.BtnDone));
  // The press itself goes through, and the unchanged balance and missing key below show that the
  // offer ignored it.
  ASSERT_TRUE(Press(locked.BtnShop));
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 1000.0f);
  EXPECT_FALSE(store.FindString("Locked"));
  EXPECT_TRUE(Offer("LockedFree").IsLocked());
  EXPECT_FALSE(Shown(Offer("LockedFree").BtnDone)) << "free, but locked";

  // Reaching the level while the scene runs opens nothing yet.
  store.SetFloat(KeshRef::StoreLevel, 1);
  // Hides and shows the page again, to prove that reopening does not read the level a second time.
  page->SetActive(false);
  OpenPage();
  EXPECT_TRUE(Offer("Locked").IsLocked());
  // The old game is taken down before the new one is launched. The store belongs to the fixture
  // and outlives it, so the new scene starts with the raised level.
  game.reset();
  Launch();
  OpenPage();
  EXPECT_FALSE(Offer("Locked").IsLocked()) << "the next start opens it";
}

TEST_F(OffersTest, ApplyingAnExpansionOpensItsAreaAndHidesTheApplyButton) {
  specs = {{"ExpansionOne", 1, 500, false, true}, {"ExpansionTwo", 1, 0, false, false, true}};
  Launch();
  OpenPage();
  KeshCustomize& one = Offer("ExpansionOne");
  KeshCustomize& two = Offer("ExpansionTwo");
  EXPECT_TRUE(Shown(one.BtnShop));
  EXPECT_FALSE(Shown(two.BtnShop)) << "a free offer is applied without buying";
  ASSERT_TRUE(Shown(two.BtnDone));

  // The second expansion is applied first, with the first neither bought nor applied: neither
  // depends on the other, and BoxOne has to stay as it was.
  ASSERT_TRUE(Press(two.BtnDone));
  EXPECT_EQ(store.GetString(KeshRef::ExpandBoxTwo), "done");
  EXPECT_FALSE(manager->BoxTwo->ActiveSelf());
  EXPECT_TRUE(manager->BoxOne->ActiveSelf());
  EXPECT_FALSE(Shown(two.BtnDone));

  // Buying only brings up the apply button; the area opens with the second press. Only the first
  // expansion costs anything, so 1000 falls to 500.
  ASSERT_TRUE(Press(one.BtnShop));
  ASSERT_TRUE(Press(one.BtnDone));
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 500.0f);
  EXPECT_EQ(store.GetString(KeshRef::ExpandBoxOne), "done");
  EXPECT_FALSE(manager->BoxOne->ActiveSelf());
  EXPECT_FALSE(Shown(one.BtnDone));
}

TEST_F(OffersTest, AfterARestartABoughtExpansionShowsApplyAndAFreeAppliedOneShowsNothing) {
  specs = {{"ExpansionOne", 1, 500, false, true}, {"ExpansionTwo", 1, 0, false, false, true}};
  // Two separate marks are kept: one under the offer's name for the purchase, one under the
  // expansion's key for having applied it. The first expansion gets both, the free one only the
  // second, as it was not bought.
  store.SetString("ExpansionOne", "done");
  store.SetString(KeshRef::ExpandBoxOne, "done");
  store.SetString(KeshRef::ExpandBoxTwo, "done");
  Launch();
  // Checked before the page is opened. The offers have not started yet, so the boxes are hidden
  // without their help.
  EXPECT_FALSE(manager->BoxOne->ActiveSelf()) << "applied expansions stay open";
  EXPECT_FALSE(manager->BoxTwo->ActiveSelf());
  OpenPage();
  KeshCustomize& one = Offer("ExpansionOne");
  EXPECT_FALSE(Shown(one.BtnShop));
  EXPECT_TRUE(Shown(one.BtnDone)) << "the bought mark wins";
  // Applying again must be harmless: the mark stays as it is and no coins are taken.
  ASSERT_TRUE(Press(one.BtnDone));
  EXPECT_EQ(store.GetString(KeshRef::ExpandBoxOne), "done");
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 1000.0f) << "applying again costs nothing";

  KeshCustomize& two = Offer("ExpansionTwo");
  // Without a purchase mark the applied mark decides, so a free expansion already in use offers
  // neither button.
  EXPECT_FALSE(Shown(two.BtnShop));
  EXPECT_FALSE(Shown(two.BtnDone));
}

TEST_F(OffersTest, TheColourOfferOpensTheColourPanelAsOftenAsWanted) {
  specs = {{"Colour", 1, 0, true}};
  Launch();
  OpenPage();
  KeshCustomize& colour = Offer("Colour");
  auto* back = colourPanel->GetComponent<KeshCustomColor>();
  // The second round starts from what BackOriginal left behind, so a panel it failed to restore
  // would show up here.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Press(colour.BtnDone));
    EXPECT_TRUE(colourPanel->ActiveSelf());
    EXPECT_FALSE(computer->ActiveSelf());
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_FALSE(page->ActiveSelf());
    // Called directly on the component, since the colour panel of this fixture has no button for
    // it.
    back->BackOriginal();
    EXPECT_FALSE(colourPanel->ActiveSelf());
    EXPECT_TRUE(computer->ActiveSelf());
    EXPECT_TRUE(player->ActiveSelf());
    EXPECT_TRUE(page->ActiveSelf());
    EXPECT_TRUE(Shown(colour.BtnDone)) << "the colour offer never hides its apply button";
    // Runs a frame with the page shown again before the next press, so anything that happens on
    // reopening has taken place.
    game->Frame(Dt);
  }
  // Catches errors raised inside the scene's own hooks, which the checks on the panels would not
  // reveal.
  EXPECT_EQ(game->HookErrors(), 0);
}

}  // namespace
