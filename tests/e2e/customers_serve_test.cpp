// The shop earning money, through the controls only: a stocked and priced
// shelf, the door opened, customers walking in, shopping and queueing, and
// the player serving one at the counter: walking into the counter area,
// scanning each good by aiming at it, taking the card or cash and typing
// the receipt's total on the terminal's keypad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/shop/Doors.h"
#include "e2e/PlayerShopTest.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/NPC.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"

namespace {

using namespace e2e;
using engine::GameObject;

class CustomersServeTest : public PlayerShopTest {
 protected:
  CashRegister& Counter() { return *engine::FindObjectOfType<CashRegister>(); }

  // Runs the shop until `done` holds; false after `seconds`.
  template <class Done>
  bool RunUntil(Done done, float seconds) {
    for (float t = 0; t < seconds; t += FrameTime) {
      if (done()) return true;
      shop_->Frames(1);
    }
    return done();
  }

  // The first client of the counter who stands at its queue spot.
  NPC* ArrivedClient() {
    for (const auto& client : Counter().Clients)
      if (client)
        if (NPC* c = client->GetComponent<NPC>(); c && c->IsArrivedCashier) return c;
    return nullptr;
  }

  // Goods lying on the counter's slots.
  std::vector<ItemInfo*> OnCounter() {
    std::vector<ItemInfo*> goods;
    for (const auto& slot : Counter().Slots)
      if (slot && slot->ChildCount() > 0)
        if (auto* info = slot->GetChild(0)->GetGameObject()->GetComponent<ItemInfo>()) goods.push_back(info);
    return goods;
  }
};

TEST_F(CustomersServeTest, CustomersShopAndQueueAndThePlayerServesOneForTheReceiptsTotal) {
  ASSERT_FALSE(HasFatalFailure()) << "the shop did not start";
  Deliver({{"木货架", 1}, {"薯片", 6}});
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  Stock(Box("薯片"), *unit->Shelfs[2], "2.5");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(shop_->Controller().TotalItems, 6);

  // Open the shop.
  engine::Random::Seed(20260101);
  bot_->WalkTo(0, -4.4f);
  ASSERT_FALSE(HasFatalFailure());
  bot_->AimAt(PlayerBot::Middle(shop_->Named(content::ShopDoors::LeftName)));
  bot_->Press(Links().BtnInteract, "the interact button at the door");
  shop_->Run(1.0f);
  ASSERT_FALSE(bot_->Flags().IsClosed);

  // Customers come in, take goods and queue at the counter.
  NPC* client = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (client = ArrivedClient()) != nullptr; }, 240))
      << "nobody reached the counter; goods left: " << shop_->Controller().TotalItems;
  const engine::Ref<NPC> served(client);
  const size_t taken = client->Items.size();
  ASSERT_GE(taken, 1u) << "a customer with goods pays";
  EXPECT_LT(shop_->Controller().TotalItems, 6);

  // Into the counter area: the player is held there.
  const engine::Vector3 stand = Counter().FlyOut->Position();
  bot_->WalkTo(-2.4f, -2.6f);
  ASSERT_FALSE(HasFatalFailure());
  bot_->WalkTo(stand.x, stand.z, 0.15f);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Counter().IsLocked) << "the counter area did not take the player";
  ASSERT_TRUE(PlayerBot::Shown(Links().LeaveCash));

  // The client comes forward and lays its goods out.
  ASSERT_TRUE(RunUntil([&] { return bot_->Flags().IsBusyWithItems && OnCounter().size() == taken; }, 10));
  EXPECT_EQ(Counter().UsingCharacter.Get(), served->GetTransform());

  // Each good: aim, press, watch it fly over the scanner.
  for (int guard = 0; !OnCounter().empty() && guard < 10; ++guard) {
    ItemInfo* good = OnCounter().front();
    bot_->AimAt(PlayerBot::Middle(good->GetGameObject()));
    ASSERT_TRUE(PlayerBot::Shown(Links().BtnInteract)) << "no scan offer at the good";
    bot_->Press(Links().BtnInteract, "the scan button");
    const engine::Ref<ItemInfo> flying(good);
    ASSERT_TRUE(RunUntil([&] { return !flying || !flying->GetTransform()->Parent(); }, 3));
    shop_->Run(0.1f);
  }
  ASSERT_TRUE(RunUntil([&] { return bot_->Flags().IsCheckingMethode; }, 3));
  EXPECT_EQ(Counter().CashItems.size(), taken);
  const std::string receipt = Counter().PriceTotal->text;
  ASSERT_GE(receipt.size(), 2u);
  ASSERT_EQ(receipt.back(), '$');
  const std::string total = receipt.substr(0, receipt.size() - 1);
  EXPECT_FLOAT_EQ(std::stof(total), served->PriceTotal);

  // The customer holds out its card or its cash.
  GameObject* held = served->Mode == ModePayement::Cash ? served->CashHandy.Get() : served->Bankcard.Get();
  ASSERT_TRUE(held->ActiveSelf());
  bot_->AimAt(PlayerBot::Middle(held));
  ASSERT_TRUE(PlayerBot::Shown(Links().BtnInteract)) << "no payment offer at the " << held->name;
  bot_->Press(Links().BtnInteract, "the take-payment button");
  shop_->Run(2.2f);
  EXPECT_FALSE(held->ActiveSelf());

  // The total on the terminal's keypad, then confirm.
  const float before = shop_->Store().GetFloat(KeshRef::CashValue);
  const float progress = shop_->Store().GetFloat(KeshRef::LevelPickedValue);
  GameObject* terminal = Counter().BankInput.Get();
  bot_->Press(PlayerBot::ButtonBelow(terminal, "Key_Clear"), "the clear key");
  for (char ch : total) bot_->Press(PlayerBot::ButtonBelow(terminal, std::string("Key_") + ch), "a keypad key");
  shop_->Frames(1);
  bot_->Press(PlayerBot::ButtonBelow(bot_->Panels().carPrice2.Get(), "Conferm"), "the confirm button");
  shop_->Frames(1);

  EXPECT_FLOAT_EQ(shop_->Store().GetFloat(KeshRef::CashValue), before + std::stof(total)) << "receipt " << receipt;
  EXPECT_FLOAT_EQ(shop_->Store().GetFloat(KeshRef::LevelPickedValue), progress + static_cast<float>(taken) - 1);
  ASSERT_TRUE(served);
  EXPECT_TRUE(served->ShouldGo);
  EXPECT_EQ(Counter().PriceTotal->text, "0$");
  EXPECT_TRUE(Counter().CashItems.empty());

  // The paid customer walks out with its bag and is gone at its exit.
  EXPECT_TRUE(RunUntil([&] { return served && served->Paperbag->ActiveSelf(); }, 1)) << "it carries a paper bag";
  EXPECT_TRUE(RunUntil([&] { return !served; }, 60)) << "the paid customer never left";
  shop_->Run(2.2f);
  EXPECT_TRUE(PlayerBot::Shown(Links().LeaveCash));
  bot_->Press(Links().LeaveCash, "LeaveCash");
  EXPECT_FALSE(Counter().IsLocked);
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

}  // namespace

namespace {

TEST_F(CustomersServeTest, AHiredCashierFromTheCatalogServesCustomersOnItsOwn) {
  ASSERT_FALSE(HasFatalFailure()) << "the shop did not start";
  // A shop some way into the game: a store level and savings for staff.
  shop_->Store().SetFloat(KeshRef::StoreLevel, 3);
  shop_->Store().SetFloat(KeshRef::CashValue, 2000);
  Deliver({{"木货架", 1}, {"薯片", 6}, {"收银员", 1}});
  SideCashier* cashier = LivePiece<SideCashier>(*shop_, "CashierDesk");
  ASSERT_NE(cashier, nullptr) << "the cashier was not set into the shop";
  ASSERT_TRUE(cashier->ArrivePoint);
  KeshShelf* unit = SetUpShelf(Box("木货架"));
  ASSERT_NE(unit, nullptr);
  Stock(Box("薯片"), *unit->Shelfs[2], "2.5");
  ASSERT_FALSE(HasFatalFailure());

  engine::Random::Seed(7);
  bot_->WalkTo(0, -4.4f);
  ASSERT_FALSE(HasFatalFailure());
  bot_->AimAt(PlayerBot::Middle(shop_->Named(content::ShopDoors::LeftName)));
  bot_->Press(Links().BtnInteract, "the interact button at the door");

  // The player never goes to the counter: only the cashier serves.
  const float before = shop_->Store().GetFloat(KeshRef::CashValue);
  std::vector<std::string> sales;
  for (int round = 0; round < 60 && sales.empty(); ++round)
    for (const std::string& text : bot_->Banners(5))
      if (text.rfind(SideCashier::SoldMessage, 0) == 0) sales.push_back(text);
  ASSERT_FALSE(sales.empty()) << "the cashier sold nothing; goods left: " << shop_->Controller().TotalItems;
  const float sum = std::stof(sales[0].substr(std::string(SideCashier::SoldMessage).size()));
  EXPECT_GT(sum, 0);
  EXPECT_FLOAT_EQ(shop_->Store().GetFloat(KeshRef::CashValue), before + sum);
  EXPECT_EQ(Counter().CashItems.size(), 0u);
  EXPECT_EQ(shop_->Engine().HookErrors(), 0);
}

}  // namespace
