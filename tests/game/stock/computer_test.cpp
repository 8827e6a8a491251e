// The ordering computer: catalog pages, quantities, level locks, the
// basket, paying for an order and the advert reward.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "game/publisher/ADSS.h"
#include "tests/game/stock/ComputerFixture.h"

namespace computer_test {
namespace {

// Totals end in this suffix while line prices end in a plain "$", so the expected totals are built
// as a number plus this text.
const std::string Green = ComputerController::TotalSuffix;

class ComputerTest : public ComputerFixture {};

// Covers both ends of the range and text that is not a clean number. "12" plus one stays "12", "0"
// minus one stays "0", "x7" is read as 7 and becomes "8", and an empty field counts as 0 and
// becomes "1". The basket button is shown exactly when the result is above zero.
TEST_F(ComputerTest, QuantityStepsStayWithinZeroAndTwelve) {
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  ASSERT_NE(chips, nullptr);
  engine::InputField* quantity = Quantity(chips);
  const struct {
    const char* before;
    const char* button;
    const char* after;
    bool basketShown;
  } cases[] = {
      {"11", "+", "12", true},  {"12", "+", "12", true},  {"3", "-", "2", true},
      {"0", "-", "0", false},   {"0", "+", "1", true},    {"1", "-", "0", false},
      {"x7", "+", "8", true},   {"", "+", "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.button);
    // Writing the starting text makes the rows independent of each other, although they share one
    // entry.
    quantity->SetText(c.before);
    ASSERT_TRUE(Press(chips, c.button));
    EXPECT_EQ(quantity->GetText(), c.after);
    EXPECT_EQ(BasketButton(chips)->ActiveSelf(), c.basketShown);
  }
}

TEST_F(ComputerTest, SteppingToZeroKeepsThePendingLineItHad) {
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press(chips, "+"));
  // The pending line is what the basket button would add. The steps update it together with the
  // visible field, so its item data is checked here as well.
  const ManagerSpawning& pending = chips->GetComponent<PendingLine>()->Line;
  EXPECT_EQ(pending.ItemsToSpawn, 3);
  EXPECT_EQ(pending.NameItem, "薯片");
  EXPECT_EQ(pending.PriceValue, 2.5f);
  EXPECT_EQ(pending.ModelKesh.Get(), snackModel.Get());
  EXPECT_EQ(pending.IconItem.name, "icon_chips");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press(chips, "-"));
  EXPECT_EQ(Quantity(chips)->GetText(), "0");
  EXPECT_FALSE(BasketButton(chips)->ActiveSelf());
  // Stepping down goes 3, 2, 1, 0, and the last step leaves the line at 1. The hidden basket
  // button keeps that leftover from being added.
  EXPECT_EQ(chips->GetComponent<PendingLine>()->Line.ItemsToSpawn, 1) << "the last non-zero step";
}

// Page 0 shows the usual entry with quantity controls, page 1 an item flagged AddToBasket, where
// one press must order exactly one piece.
TEST_F(ComputerTest, AnEntryShowsItsItemAndAnOrderOfOneHasNoQuantityControls) {
  Launch();
  Open();
  ASSERT_EQ(Entries(0).size(), 3u);
  EXPECT_TRUE(Entries(1).empty()) << "a page is built when it is first shown";
  GameObject* chips = Entry("薯片");
  EXPECT_TRUE(chips->ActiveSelf());
  EXPECT_EQ(Find(chips, "ItemDescription")->GetComponent<engine::Text>()->text, "薯片的介绍");
  EXPECT_EQ(Find(chips, "Price")->GetComponent<engine::Text>()->text, "2.5$");
  GameObject* picture = Find(chips, "ItemImage");
  EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite.name, "icon_chips");
  EXPECT_EQ(picture->GetComponent<engine::RectTransform>()->Size(), engine::Vector2(400, 400)) << "its own size";
  // The picture keeps its sprite size and is reduced by scale alone: 400 times 0.4 gives 160
  // units.
  EXPECT_EQ(picture->GetTransform()->LocalScale(), engine::Vector3(0.4f, 0.4f, 0.4f));
  EXPECT_EQ(chips->GetComponent<PendingLine>()->Line.ModelKesh.Get(), snackModel.Get());
  EXPECT_FALSE(BasketButton(chips)->ActiveSelf()) << "no basket button before a quantity";

  // The shelf page has to be shown first, because Entry searches built pages.
  ASSERT_TRUE(ShowPage(1));
  ASSERT_FALSE(Page(0).ScroolView->ActiveSelf()) << "one page at a time";
  GameObject* shelf = Entry("木货架");
  EXPECT_EQ(Find(shelf, "Price")->GetComponent<engine::Text>()->text, "150$");
  EXPECT_FALSE(Find(shelf, "Adding/-")->ActiveSelf());
  EXPECT_FALSE(Find(shelf, "Adding/+")->ActiveSelf());
  EXPECT_FALSE(Find(shelf, "Adding/Quantity")->ActiveSelf());
  ASSERT_TRUE(BasketButton(shelf)->ActiveSelf());
  // The template places this button at (35, -200, 4), so both y and z must have been set for this
  // entry.
  EXPECT_EQ(BasketButton(shelf)->GetTransform()->LocalPosition(), engine::Vector3(35, -260, 0));
  ASSERT_TRUE(Press(shelf, "basket"));
  ASSERT_EQ(computer->ModesData.size(), 1u);
  // No quantity was entered anywhere, so the count of 1 comes from the entry itself.
  EXPECT_EQ(computer->ModesData[0].ItemsToSpawn, 1);
  EXPECT_TRUE(computer->ModesData[0].IsBigBox);
  EXPECT_EQ(BasketLines(), (std::vector<std::string>{"木货架 x1 | 150$"}));
}

// An item is locked when its level exceeds the stored level plus one. With 0 stored, level 1 is
// open and levels 2 and 3 are locked; with 2 stored, level 3 opens too.
TEST_F(ComputerTest, LevelLocksFollowTheStoredLevel) {
  const struct {
    float storeLevel;
    std::vector<bool> locked;  // 薯片 (level 1), 糖果 (2), 坚果 (3)
  } cases[] = {{0, {false, true, true}}, {1, {false, false, true}}, {2, {false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storeLevel);
    // Set before launching, because the locks are decided when the page is built.
    store.SetFloat(KeshRef::StoreLevel, c.storeLevel);
    Launch();
    Open();
    const std::vector<GameObject*> entries = Entries(0);
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < entries.size(); ++i) {
      GameObject* entry = entries[i];
      GameObject* lock = Find(entry, "LevelLock");
      // The overlay exists on open entries too, merely hidden, so the lock state is read from its
      // active flag and not from its presence.
      ASSERT_NE(lock, nullptr) << "every entry gets the overlay";
      EXPECT_EQ(lock->ActiveSelf(), c.locked[i]) << i;
      EXPECT_EQ(Find(entry, "Adding/-")->ActiveSelf(), !c.locked[i]);
      EXPECT_EQ(Find(entry, "Adding/+")->ActiveSelf(), !c.locked[i]);
      EXPECT_EQ(Find(entry, "Adding/Quantity")->ActiveSelf(), !c.locked[i]);
      EXPECT_EQ(entry->GetComponent<engine::Image>()->sprite.name == "ui_locked_entry", c.locked[i]);
      if (c.locked[i]) {
        // Index plus one equals the required level because the fixture lists its items at levels
        // 1, 2 and 3.
        EXPECT_EQ(lock->GetComponentInChildren<engine::Text>(true)->text, "等级 " + std::to_string(i + 1));
        EXPECT_EQ(lock->GetTransform()->LocalScale(), engine::Vector3(1.03f, 1.02f, 1));
        EXPECT_EQ(lock->GetTransform()->LocalPosition(), engine::Vector3::Zero());
        EXPECT_FALSE(Control(entry, "+")->Click()) << "a locked entry takes no quantity";
      }
    }
    // The game is ended so that the next row launches a new one with its own stored level.
    game.reset();
  }
}

// Locks are fixed for as long as a page stays built. Switching pages keeps them, and only closing
// the shop throws the entries away so that the next opening reads the level again.
TEST_F(ComputerTest, ClosingTheShopRebuildsThePagesAndReevaluatesTheLocks) {
  store.SetFloat(KeshRef::StoreLevel, 0);
  Launch();
  Open();
  EXPECT_EQ(Page(0).GetGameObject()->ParentObject()->name, "Page_1+") << "the built mark";
  EXPECT_TRUE(Find(Entry("糖果"), "LevelLock")->ActiveSelf());

  // A level gained while the catalog is open changes nothing yet.
  store.SetFloat(KeshRef::StoreLevel, 1);
  // Going to the other page and back would double the list to six entries if the built mark were
  // ignored.
  ASSERT_TRUE(ShowPage(1));
  ASSERT_TRUE(ShowPage(0));
  EXPECT_EQ(Entries(0).size(), 3u) << "a built page is not built again";
  EXPECT_TRUE(Find(Entry("糖果"), "LevelLock")->ActiveSelf());

  // Puts a line in the basket so that closing the shop has something unpaid to drop.
  ASSERT_TRUE(Press(Entry("薯片"), "+"));
  ASSERT_TRUE(Press(Entry("薯片"), "basket"));
  computer->OpenShop(false);
  EXPECT_FALSE(computer->PanelShop->ActiveSelf());
  EXPECT_FALSE(computer->PanelBasket->ActiveSelf());
  EXPECT_TRUE(computer->ModesData.empty()) << "an unpaid basket is dropped";
  EXPECT_EQ(computer->TotalItems->text, "0");
  EXPECT_EQ(Page(0).GetGameObject()->ParentObject()->name, "Page_1");
  EXPECT_EQ(Page(1).GetGameObject()->ParentObject()->name, "Page_2");
  // Checked before a frame has run; the old entries are merely marked for destruction at this
  // point, which is enough for Entries to leave them out.
  EXPECT_TRUE(Entries(0).empty());
  EXPECT_TRUE(Entries(1).empty());
  EXPECT_FALSE(Page(0).ScroolView->ActiveSelf());
  Frames(1);
  EXPECT_TRUE(BasketLines().empty());

  // The panel itself is hidden and shown again, so the pages are built anew with the stored level
  // of 1.
  Close();
  Open();
  ASSERT_EQ(Entries(0).size(), 3u);
  EXPECT_FALSE(Find(Entry("糖果"), "LevelLock")->ActiveSelf()) << "level 2 opens at a stored level of 1";
  EXPECT_TRUE(Find(Entry("坚果"), "LevelLock")->ActiveSelf());
  EXPECT_EQ(Page(0).ScroolView->GetComponent<engine::ScrollRect>()->VerticalNormalizedPosition(), 1.0f);
}

// Adding copies the pending line, so later steps on the entry do not reach into the basket. Adding
// the same item again makes a second line and does not merge: 3 at 2.5 is 7.5, 5 at 2.5 is 12.5,
// together 20.
TEST_F(ComputerTest, ABasketLineKeepsTheQuantityItWasAddedWith) {
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  for (int i = 0; i < 3; ++i) Press(chips, "+");
  ASSERT_TRUE(Press(chips, "basket"));
  EXPECT_TRUE(computer->ClearBasket->ActiveSelf());
  EXPECT_TRUE(computer->OrderBtn->ActiveSelf());
  // These two steps raise the entry from 3 to 5, while the line already in the basket must stay at
  // 3.
  Press(chips, "+");
  Press(chips, "+");
  ASSERT_EQ(computer->ModesData.size(), 1u);
  EXPECT_EQ(computer->ModesData[0].ItemsToSpawn, 3);
  ASSERT_TRUE(Press(chips, "basket"));

  EXPECT_EQ(BasketLines(), (std::vector<std::string>{"薯片 x3 | 7.5$", "薯片 x5 | 12.5$"}));
  EXPECT_EQ(computer->TotalItems->text, "2") << "lines, not units";
  EXPECT_EQ(computer->TotalPricePaid, 20.0f);
  EXPECT_EQ(computer->TotalPrice->text, "20" + Green);

  computer->ClearAllBasket();
  EXPECT_TRUE(computer->ModesData.empty());
  EXPECT_FALSE(computer->ClearBasket->ActiveSelf());
  EXPECT_FALSE(computer->OrderBtn->ActiveSelf());
  EXPECT_EQ(computer->TotalPrice->text, "0" + Green);
  EXPECT_EQ(computer->TotalItems->text, "0");
  // The removed lines are destroyed with a delay, and ChildCount would still include them without
  // this frame.
  Frames(1);
  EXPECT_TRUE(BasketLines().empty());
  EXPECT_EQ(computer->BasketSall->ParentObject()->ChildCount(), 1) << "the template stays";
}

// The limit counts lines, not units or different items, so five presses on one entry are enough to
// fill the basket.
TEST_F(ComputerTest, ASixthLineIsRefused) {
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  Press(chips, "+");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Press(chips, "basket"));
  // The click itself is accepted, as the button does not know the limit. The refusal happens in
  // the computer, which leaves the lines and the total of 5 times 2.5 unchanged.
  ASSERT_TRUE(Press(chips, "basket"));
  EXPECT_EQ(computer->ModesData.size(), 5u);
  EXPECT_EQ(computer->TotalItems->text, "5");
  EXPECT_EQ(computer->TotalPricePaid, 12.5f);
  EXPECT_EQ(computer->TotalPrice->text, "12.5" + Green);
  EXPECT_EQ(BasketLines().size(), 5u);
  // Banners do not have to appear in the same frame, so the test waits before reading them.
  game->RunFor(0.35f, Dt);
  EXPECT_EQ(Banners(), (std::vector<std::string>{"最多订购 5 件商品"}));
}

// The boundary case of payment: 3 and 1 units at 2.5 make exactly 10, and a balance equal to the
// total is enough.
TEST_F(ComputerTest, AnOrderEqualToTheBalanceIsPaidAndEveryLineIsDelivered) {
  store.SetFloat(KeshRef::CashValue, 10);
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  for (int i = 0; i < 3; ++i) Press(chips, "+");
  Press(chips, "basket");
  // Two steps down take the entry from 3 to 1, so the two lines differ in count and can be told
  // apart on delivery.
  Press(chips, "-");
  Press(chips, "-");
  Press(chips, "basket");
  ASSERT_EQ(computer->TotalPricePaid, 10.0f);

  // The order button sits inside the basket panel, which starts hidden, so the panel is opened
  // before the click.
  computer->OpenBasket();
  ASSERT_TRUE(computer->OrderBtn->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Balance(), 0.0f);
  EXPECT_TRUE(computer->ModesData.empty());
  EXPECT_FALSE(computer->OrderBtn->ActiveSelf());
  EXPECT_EQ(computer->TotalItems->text, "0");

  // Two lines of the same item are two deliveries, each at its own anchor.
  Frames(1);
  std::vector<KeshBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  std::vector<int32_t> counts;
  for (KeshBox* box : boxes) {
    EXPECT_EQ(box->ItemName, "薯片");
    counts.push_back(box->CountItems);
  }
  // The counts come in basket order, 3 before 1, which matches the anchors at x = 10 and x = 11
  // checked below.
  EXPECT_EQ(counts, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(boxes[0]->GetTransform()->Position(), engine::Vector3(10, 0, 0));
  EXPECT_EQ(boxes[1]->GetTransform()->Position(), engine::Vector3(11, 0, 0));
  // Three messages are expected, one for the order and one for each delivery, so this wait is
  // longer than where a single banner is checked.
  game->RunFor(0.65f, Dt);
  EXPECT_EQ(Banners(), (std::vector<std::string>{"订购的项目", "薯片 到了", "薯片 到了"}));
}

// The balance is 7.49 against a total of 7.5, so being one cent short must already refuse the
// order. Nothing may change, so that the player can earn more and order again.
TEST_F(ComputerTest, ARefusedOrderLeavesTheBasketAndTheBalance) {
  store.SetFloat(KeshRef::CashValue, 7.49f);
  Launch();
  Open();
  GameObject* chips = Entry("薯片");
  for (int i = 0; i < 3; ++i) Press(chips, "+");
  Press(chips, "basket");
  computer->OrderBasket();
  // Exact comparison of 7.49 works because the stored value must be the untouched float and not
  // the result of a calculation.
  EXPECT_EQ(Balance(), 7.49f);
  ASSERT_EQ(computer->ModesData.size(), 1u);
  EXPECT_EQ(computer->ModesData[0].ItemsToSpawn, 3);
  EXPECT_EQ(computer->TotalPricePaid, 7.5f);
  EXPECT_EQ(BasketLines().size(), 1u);
  EXPECT_TRUE(computer->OrderBtn->ActiveSelf());
  game->RunFor(0.35f, Dt);
  EXPECT_EQ(Banners(), (std::vector<std::string>{"没有足够的金币"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ComputerTest, AnEmptyBasketOrdersNothingAndCostsNothing) {
  Launch();
  Open();
  computer->OrderBasket();
  // Half a second is longer than the wait used for a refusal banner elsewhere, so a message that
  // was merely late would still be caught.
  Frames(30);
  EXPECT_EQ(Balance(), 700.0f);
  EXPECT_TRUE(Banners().empty());
  EXPECT_TRUE(Boxes().empty());
}

// The manager object carries the delivery components too, so an order placed after its removal
// could not be fulfilled. The money and the basket line must both survive the attempt.
TEST_F(ComputerTest, WithoutAGameManagerNothingIsPaid) {
  Launch();
  Open();
  Press(Entry("薯片"), "+");
  Press(Entry("薯片"), "basket");
  engine::Destroy(manager->GetGameObject());
  // Destruction takes effect with a delay, so a frame must pass before the computer sees the
  // manager as gone.
  Frames(1);
  computer->OrderBasket();
  EXPECT_EQ(Balance(), 700.0f) << "no one could deliver it";
  EXPECT_EQ(computer->ModesData.size(), 1u);
}

// The label always has two decimals, unlike item prices such as "2.5$", and picks up a change made
// straight in the store within one frame.
TEST_F(ComputerTest, TheBalanceDisplayFollowsTheStore) {
  Launch();
  Open();
  EXPECT_EQ(computer->PriceCash->text, "店铺余额: $700.00");
  store.SetFloat(KeshRef::CashValue, 12.5f);
  Frames(1);
  EXPECT_EQ(computer->PriceCash->text, "店铺余额: $12.50");
}

// Records what the host was asked; answers only when told to.
class QuietHost : public engine::Host {
 public:
  std::vector<std::string>* calls;
  // The list belongs to the test and is not owned here, so it must outlive this host.
  explicit QuietHost(std::vector<std::string>* c) : calls(c) {}
  // Returning true reports the call as handled. No callback is sent, so a test decides when the
  // advert counts as watched.
  bool Call(std::string_view method, std::span<const std::string>) override {
    calls->push_back(std::string(method));
    return true;
  }
};

// Asking for an advert and being paid for it are separate steps. A request allows one payment of
// 200, and the callback from the host collects it: 700 becomes 900, a repeated callback adds
// nothing, and a new request with its callback gives 1100.
TEST_F(ComputerTest, TheRewardPanelComesFromTheSecondOpeningAndPaysOnlyWhenTheHostSaysSo) {
  std::vector<std::string> calls;
  // The host is shared beyond this test, so the old one is kept here and put back at the end.
  auto previous = engine::HostBridge::SetHost(std::make_unique<QuietHost>(&calls));
  Launch();
  Open();
  EXPECT_FALSE(computer->RewardHelper->ActiveSelf()) << "not on the very first opening";
  // The number of openings is kept in the store, which is how the second opening can be
  // recognized.
  EXPECT_EQ(store.GetFloat("PanelComputer"), 1.0f);
  Close();
  Open();
  EXPECT_TRUE(computer->RewardHelper->ActiveSelf());

  computer->GetRewardValue();
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_JL"}));
  // Several frames pass so that a payment made late, without the callback, would show up too.
  Frames(5);
  EXPECT_EQ(Balance(), 700.0f) << "asking pays nothing";
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(Balance(), 900.0f);
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(Balance(), 900.0f) << "one advert pays once";
  computer->GetRewardValue();
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(Balance(), 1100.0f) << "each advert asked for pays";
  engine::HostBridge::SetHost(std::move(previous));
}

// OpenBasket takes no argument and flips the panel on each call, while OpenCustomize sets the
// state it is given.
TEST_F(ComputerTest, TheBasketPanelTogglesAndTheCustomizePageFollowsItsButtons) {
  Launch();
  Open();
  computer->OpenBasket();
  EXPECT_TRUE(computer->PanelBasket->ActiveSelf());
  computer->OpenBasket();
  EXPECT_FALSE(computer->PanelBasket->ActiveSelf());
  computer->OpenCustomize(true);
  EXPECT_TRUE(computer->PanelCustomize->ActiveSelf());
  computer->OpenCustomize(false);
  EXPECT_FALSE(computer->PanelCustomize->ActiveSelf());
  // Runs last so that it covers the whole sequence: a missing panel or link that was merely logged
  // would still fail the test.
  EXPECT_EQ(logs.Count(engine::Log::Level::Error), 0);
  EXPECT_EQ(game->HookErrors(), 0);
}

}  // namespace
}  // namespace computer_test
