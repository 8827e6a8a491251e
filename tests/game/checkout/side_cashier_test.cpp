/*
 * Checks the hired cashier, which serves its queue without the player. Client() puts a customer
 * with goods at the desk and into the cashier's list, and the tests then only run frames and
 * watch: the clerk's animation, the parents of the goods, the customer's flags and the stored
 * balance. Between them they cover the timing of a service, the hand-over to the next client, an
 * empty basket and a desk hidden halfway through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/NumberText.h"
#include "game/frame/KeshRef.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;

namespace {

// A customer standing at the cashier's queue with these goods, assigned to it.
NPC* Client(World& w, SideCashier* cashier, const std::vector<float>& prices, bool arrived = true) {
  const Vector3 spot = cashier->ArrivePoint->Position();
  NPC* customer = w.Settled(spot, spot, 1, ModePayement::Cash);
  customer->LastStep = true;
  customer->Agent->SetEnabled(false);
  for (float price : prices) {
    ItemInfo* good = World::Good(price);
    good->GetTransform()->SetParent(customer->ShoppingBasket->GetTransform(), false);
    customer->Items.emplace_back(good);
  }
  cashier->Clients.emplace_back(customer->GetTransform());
  cashier->TotalClients += 1;
  // With `arrived` false the customer is queued and counted but not yet servable; a test sets the
  // flag later to let it be served.
  customer->IsArrivedCashier = arrived;
  return customer;
}

engine::Animator* Clerk(SideCashier* cashier) { return cashier->_anim.Get(); }

TEST(HiredCashier, ServesThreeGoodsForTheirSumWithoutLevelProgress) {
  World w;
  SideCashier* cashier = Cashier({0, 0, 0});
  w.store.SetFloat(KeshRef::CashValue, 50);
  w.store.SetFloat(KeshRef::LevelPickedValue, 7);
  NPC* client = Client(w, cashier, {3, 4.5f, 2});
  // A copy of the list, so the goods can still be inspected after the sale whatever happens to the
  // customer's own list.
  std::vector<Ref<ItemInfo>> goods = client->Items;

  int scans = 0;
  bool wasScanning = false;
  // -1 marks a good that has not landed yet, so only the first frame in its slot is recorded.
  std::vector<double> landed(3, -1);
  const double start = w.engine.Time();
  ASSERT_TRUE(w.RunUntil([&] {
    const bool scanning = Clerk(cashier)->IsInState("Scan");
    // Counts entries into the state, not frames spent in it: a scan lasts many frames but adds
    // one.
    if (scanning && !wasScanning) ++scans;
    wasScanning = scanning;
    for (size_t i = 0; i < 3; ++i)
      if (landed[i] < 0 && goods[i]->GetTransform()->Parent() == cashier->Slots[i].Get()) landed[i] = w.engine.Time() - start;
    return client->FinishShopping;
  }, 6));
  const double served = w.engine.Time() - start;
  EXPECT_EQ(scans, 3) << "one scan per good";
  // Expected at 0.8, 1.8 and 2.8 s: one second per good, landing 0.8 s into its turn. The
  // tolerance is three frames of 0.02 s.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(landed[i], 0.8 + 1.0 * static_cast<double>(i), 0.06) << "good " << i;
  // Three seconds of scanning and half a second to close the sale, so 3.5 s in total.
  EXPECT_NEAR(served, 3 * 1.0 + 0.5, 0.08);
  for (const auto& good : goods) {
    EXPECT_FALSE(good->GetGameObject()->ActiveSelf()) << "the goods are put away";
    EXPECT_EQ(good->GetTransform()->LocalScale(), Vector3::One());
  }
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 59.5f);
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::LevelPickedValue), 7) << "hired staff raise no level";
  EXPECT_FALSE(client->ShouldGo);
  EXPECT_EQ(cashier->TotalClients, 0);
  EXPECT_TRUE(cashier->Clients.empty());
  EXPECT_FALSE(cashier->UsingCharacter);
  EXPECT_FALSE(cashier->IsBusy);
  w.Frames(20);
  EXPECT_EQ(w.banners, std::vector<std::string>{"员工被出售: $9.5"});
  EXPECT_TRUE(Clerk(cashier)->IsInState("Idle"));
}

TEST(HiredCashier, TheNextArrivedClientIsTakenInTheFollowingFrame) {
  World w;
  SideCashier* cashier = Cashier({0, 0, 0});
  NPC* first = Client(w, cashier, {1});
  NPC* second = Client(w, cashier, {2});
  NPC* third = Client(w, cashier, {4}, false);
  ASSERT_TRUE(w.RunUntil([&] { return first->FinishShopping; }, 3));
  EXPECT_FALSE(cashier->IsBusy);
  // Three clients were queued and the count drops as soon as the first has paid, before the second
  // is taken.
  EXPECT_EQ(cashier->TotalClients, 2);
  w.Frames(1);
  EXPECT_TRUE(cashier->IsBusy);
  EXPECT_EQ(cashier->UsingCharacter.Get(), second->GetTransform());
  ASSERT_TRUE(w.RunUntil([&] { return second->FinishShopping; }, 3));
  w.Frames(30);
  EXPECT_EQ(cashier->UsingCharacter.Get(), third->GetTransform()) << "taken as next, waiting for it to arrive";
  EXPECT_FALSE(cashier->IsBusy);
  third->IsArrivedCashier = true;
  ASSERT_TRUE(w.RunUntil([&] { return third->FinishShopping; }, 3));
  // The balance starts at nothing here, so 1 + 2 + 4 = 7 shows that each client was booked once.
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 7);
}

TEST(HiredCashier, AClientWithNothingToPayLeavesUnbooked) {
  World w;
  SideCashier* cashier = Cashier({0, 0, 0});
  w.store.SetFloat(KeshRef::CashValue, 20);
  NPC* client = Client(w, cashier, {});
  w.Frames(30);
  EXPECT_TRUE(client->ItsTooLong) << "walks out without a bag";
  EXPECT_FALSE(client->FinishShopping);
  EXPECT_EQ(cashier->TotalClients, 0);
  EXPECT_FALSE(cashier->IsBusy);
  EXPECT_TRUE(w.banners.empty());
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 20);
}

TEST(HiredCashier, HiddenWhileServingItServesTheClientOnceItIsBack) {
  World w;
  SideCashier* cashier = Cashier({0, 0, 0});
  NPC* client = Client(w, cashier, {3, 3});
  // 40 frames are 0.8 s, which is inside the first good's turn.
  w.Frames(40);
  ASSERT_TRUE(cashier->IsBusy);
  // Picked up as furniture: the service stops with it.
  cashier->GetGameObject()->SetActive(false);
  // Four seconds hidden, while two goods need about 2 * 1.0 + 0.5 = 2.5 s, so a service that kept
  // running would have finished.
  w.Frames(200);
  EXPECT_FALSE(client->FinishShopping);
  cashier->GetGameObject()->SetActive(true);
  ASSERT_TRUE(w.RunUntil([&] { return client->FinishShopping; }, 4));
  // Another 0.6 s after the sale gives a second booking or banner the time to show up.
  w.Frames(30);
  EXPECT_FLOAT_EQ(w.store.GetFloat(KeshRef::CashValue), 6) << "booked once";
  EXPECT_EQ(w.banners.size(), 1u);
  EXPECT_EQ(cashier->TotalClients, 0);
}

}  // namespace
