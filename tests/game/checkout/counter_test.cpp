/*
 * Plays checkouts at a counter in a simulated world, running frames until a condition holds or a
 * time limit passes. Client puts a customer with its goods in line, and LayOut carries the service
 * on until those goods lie on the counter, which is where the scan tests begin. Service waits for
 * IsLocked, set while the player is at the counter. Two flags shared through the world mark
 * progress: IsBusyWithItems once the goods are laid out, IsCheckingMethode once the last of them
 * is scanned.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;

namespace {

// A customer standing at the counter's queue spot with these goods in its
// basket, assigned to the counter as the checkout choice does.
NPC* Client(World& w, Counter& c, const std::vector<float>& prices, ModePayement mode) {
  const Vector3 spot = c.payingZone->GetTransform()->Position();
  NPC* customer = w.Settled(spot, spot, 1, mode);
  customer->Mode = mode;
  customer->LastStep = true;
  // With the agent off, navigation does not mix with the slide to the counter, which the tests
  // time.
  customer->Agent->SetEnabled(false);
  customer->ShoppingBasket->SetActive(true);
  for (size_t i = 0; i < prices.size(); ++i) {
    // Names follow the basket order from item0, and the receipt rows are compared with them.
    ItemInfo* good = World::Good(prices[i], "item" + std::to_string(i));
    good->GetTransform()->SetParent(customer->ShoppingBasket->GetTransform(), false);
    customer->Items.emplace_back(good);
  }
  // A waiting client is recorded in three places that have to agree: Clients, TotalClients and the
  // queue's ListNPC. The test of the empty basket checks that leaving undoes all three.
  c.counter->Clients.emplace_back(customer->GetTransform());
  c.counter->TotalClients += 1;
  auto* queue = c.payingZone->GetComponent<CashPositionIndex>();
  // The first client creates the queue component and later ones reuse it, so everyone waits in the
  // same list.
  if (!queue) queue = c.payingZone->AddComponent<CashPositionIndex>();
  queue->ListNPC.emplace_back(customer->GetGameObject());
  customer->IsArrivedCashier = true;
  return customer;
}

// Good i belongs on slot i; the parent decides, not the position.
bool OnSlot(const ItemInfo* good, const Counter& c, size_t i) {
  return good->GetTransform()->Parent() == c.counter->Slots[i].Get();
}

TEST(CounterService, AClientIsBroughtForwardAndItsGoodsLaidOutOnlyWhileThePlayerIsThere) {
  World w;
  Counter c = Counter::Build();
  NPC* client = Client(w, c, {2.5f, 4, 1}, ModePayement::Cash);
  w.Frames(100);
  EXPECT_FALSE(c.counter->IsBussy) << "nobody at the counter: nobody served";
  EXPECT_TRUE(client->ShoppingBasket->ActiveSelf());

  c.counter->IsLocked = true;
  w.Frames(1);
  EXPECT_TRUE(c.counter->IsBussy);
  EXPECT_EQ(c.counter->UsingCharacter.Get(), client->GetTransform());
  EXPECT_FALSE(client->ShoppingBasket->ActiveSelf()) << "the basket goes when service starts";

  const Vector3 face = c.counter->FacePosition->Position();
  ASSERT_TRUE(w.RunUntil([&] { return Vector3::Distance(client->GetTransform()->Position(), face) < 1e-4f; }, 2.2f))
      << "the slide takes two seconds at most";
  // The landing times below are measured from this moment, the end of the slide.
  const double arrived = w.engine.Time();
  w.Frames(2);
  EXPECT_TRUE(client->Anim->IsInState("MiddlePick"));

  // -1 marks a good that has not landed yet. The condition below writes each time once, at the
  // first check that finds the good on its slot, and ends the wait with the third.
  std::vector<double> landed(3, -1);
  ASSERT_TRUE(w.RunUntil([&] {
    for (size_t i = 0; i < 3; ++i)
      if (landed[i] < 0 && OnSlot(client->Items[i].Get(), c, i)) landed[i] = w.engine.Time() - arrived;
    return landed[2] >= 0;
  }, 4));
  // The expected times are 1.7, 1.9 and 2.1 seconds after arrival. The margin of 0.07 absorbs
  // frame steps but stays well below the 0.2 between two goods, so a swapped or late landing
  // shows.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(landed[i], 1.5 + 0.2 * static_cast<double>(i + 1), 0.07) << "good " << i;
  const engine::Transform* first = client->Items[0]->GetTransform();
  EXPECT_EQ(first->LocalPosition(), Vector3::Zero());
  EXPECT_EQ(first->LocalScale(), Vector3::One());
  EXPECT_TRUE(w.flags->IsBusyWithItems) << "set at the end of the last one's frame";
  EXPECT_FALSE(w.flags->IsCheckingMethode);
}

// Lays the client's goods out at a manned counter.
void LayOut(World& w, Counter& c) {
  c.counter->IsLocked = true;
  // A failed assertion returns from this helper only; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(w.RunUntil([&] { return w.flags->IsBusyWithItems; }, 8));
}

TEST(CounterScan, EachScanAddsARowAndThePriceAndTheLastShowsCardOrCash) {
  struct Case {
    ModePayement mode;
    const char* shown;
    const char* hidden;
  };
  // Both modes run the same steps in a world of their own with the two props swapped, so a prop
  // that appeared regardless of the mode would fail one of the rounds.
  for (const Case& k : {Case{ModePayement::Cash, "CashHandy", "Bankcard"}, Case{ModePayement::MasterCard, "Bankcard", "CashHandy"}}) {
    World w;
    Counter c = Counter::Build();
    NPC* client = Client(w, c, {2.5f, 4}, k.mode);
    LayOut(w, c);
    auto prop = [&](const std::string& name) { return (name == "Bankcard" ? client->Bankcard : client->CashHandy).Get(); };

    ItemInfo* first = client->Items[0].Get();
    // The move is a task that runs over several frames. CashItems grows when the good has landed,
    // so that is what the test waits for.
    c.counter->StartTask(c.counter->MoveItem(first));
    ASSERT_TRUE(w.RunUntil([&] { return c.counter->CashItems.size() == 1; }, 3)) << "a flight of two seconds at most";
    EXPECT_EQ(first->GetTransform()->Parent(), nullptr) << "off the counter, where it landed";
    const Vector3 p = first->GetTransform()->Position();
    // Either end slot is accepted; the test does not fix which one a good flies to.
    EXPECT_TRUE(Vector3::Distance(p, c.counter->EndSlots[0]->Position()) < 1e-3f ||
                Vector3::Distance(p, c.counter->EndSlots[1]->Position()) < 1e-3f);
    // Row prices are written as short as possible and the total with two decimals: 2.5$ here
    // against 2.50$ below.
    EXPECT_EQ(c.Rows(), (std::vector<std::pair<std::string, std::string>>{{"item0", "2.5$"}}));
    EXPECT_EQ(c.total->text, "2.50$") << "the total to the cent, as it is paid";
    EXPECT_FALSE(prop(k.shown)->ActiveSelf()) << "one good still on the counter";
    EXPECT_FALSE(w.flags->IsCheckingMethode);

    c.counter->StartTask(c.counter->MoveItem(client->Items[1].Get()));
    ASSERT_TRUE(w.RunUntil([&] { return w.flags->IsCheckingMethode; }, 3));
    EXPECT_EQ(c.Rows(), (std::vector<std::pair<std::string, std::string>>{{"item0", "2.5$"}, {"item1", "4$"}}));
    EXPECT_EQ(c.total->text, "6.50$");
    EXPECT_FLOAT_EQ(client->PriceTotal, 6.5f);
    EXPECT_EQ(c.counter->CashItems.size(), 2u);
    EXPECT_TRUE(prop(k.shown)->ActiveSelf()) << k.shown;
    EXPECT_FALSE(prop(k.hidden)->ActiveSelf()) << k.hidden;
    w.Frames(1);
    EXPECT_TRUE(client->Anim->IsInState("HoldCard"));

    c.counter->CLearMacina();
    // The rows are counted a frame later, when the cleared ones have left the receipt.
    w.Frames(1);
    EXPECT_EQ(c.receipt->GetTransform()->ChildCount(), 1) << "only the row template stays";
    EXPECT_FALSE(c.receipt->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(c.total->text, "0$");
  }
}

TEST(CounterScan, AGoodCountsOnceAndOnlyGoodsOnTheCounterAreScanned) {
  World w;
  Counter c = Counter::Build();
  NPC* client = Client(w, c, {3, 1.25f}, ModePayement::Cash);
  LayOut(w, c);
  ItemInfo* good = client->Items[0].Get();
  // The aim still finds the good while it flies: a second press adds nothing.
  c.counter->StartTask(c.counter->MoveItem(good));
  w.Frames(3);
  c.counter->StartTask(c.counter->MoveItem(good));
  // Goods on a shelf (or anywhere off the counter) are not for sale here.
  ItemInfo* shelved = World::Good(9);
  c.counter->MoveItemToScan(shelved);
  // Long enough for both attempts to finish. Had the second press counted, the price would be 6
  // and the receipt would have two rows.
  w.Frames(200);
  EXPECT_EQ(c.Rows().size(), 1u);
  EXPECT_FLOAT_EQ(client->PriceTotal, 3);
  EXPECT_EQ(c.counter->CashItems.size(), 1u);
  EXPECT_EQ(shelved->GetTransform()->Parent(), nullptr);
  EXPECT_EQ(shelved->GetTransform()->Position(), Vector3::Zero()) << "left where it was";
  EXPECT_FALSE(w.flags->IsCheckingMethode) << "one good is still to scan";
}

TEST(CounterService, AClientWithNothingToPayLeavesAndTheNextIsServed) {
  World w;
  Counter c = Counter::Build();
  // The empty basket stands first in line, so it has to leave before the other client can be
  // served.
  NPC* empty = Client(w, c, {}, ModePayement::MasterCard);
  NPC* next = Client(w, c, {5}, ModePayement::Cash);
  ASSERT_EQ(c.counter->TotalClients, 2);
  c.counter->IsLocked = true;
  w.Frames(2);
  EXPECT_TRUE(empty->ItsTooLong) << "it walks out without paying";
  EXPECT_FALSE(empty->FinishShopping) << "and without a bag";
  EXPECT_EQ(c.counter->TotalClients, 1);
  // The one left is also the one being served: coming forward does not take a client off this
  // list.
  ASSERT_EQ(c.counter->Clients.size(), 1u);
  EXPECT_EQ(c.counter->Clients[0].Get(), next->GetTransform());
  const auto& queue = c.payingZone->GetComponent<CashPositionIndex>()->ListNPC;
  EXPECT_EQ(std::count(queue.begin(), queue.end(), empty->GetGameObject()), 0);
  EXPECT_EQ(c.counter->UsingCharacter.Get(), next->GetTransform()) << "the next client comes forward at once";
  ASSERT_TRUE(w.RunUntil([&] { return w.flags->IsBusyWithItems; }, 8));
  EXPECT_TRUE(OnSlot(next->Items[0].Get(), c, 0));
  EXPECT_EQ(w.store.GetFloat("CashValue"), 0) << "nothing booked";
}

TEST(CounterService, DestroyedClientsAreDroppedWhenTheNextIsTaken) {
  World w;
  Counter c = Counter::Build();
  NPC* gone = Client(w, c, {1}, ModePayement::Cash);
  NPC* waiting = Client(w, c, {2}, ModePayement::Cash);
  // The first in line is destroyed before the player arrives, so the counter finds a dead entry at
  // the front when it picks its next client.
  engine::Destroy(gone->GetGameObject());
  w.Frames(1);
  c.counter->IsLocked = true;
  w.Frames(1);
  EXPECT_EQ(c.counter->UsingCharacter.Get(), waiting->GetTransform());
  EXPECT_EQ(c.counter->Clients.size(), 1u);
}

}  // namespace
