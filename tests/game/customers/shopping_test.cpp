/*
 * Runs a customer's shopping routine and its price judgment in small worlds holding a shelf unit
 * and often a counter, and checks what changes in the goods, the counts and the banners. Most
 * routine tests go through Shopper, which reserves the unit and starts LoadingAction, then run the
 * world until DoneShopping sees the reservation gone. The timing tests watch the animator and the
 * level's count frame by frame instead. The judgment tests mostly call CheckPrice directly on a
 * reserved unit, so no walk is needed. Random outcomes are handled with fixed seeds, wide
 * tolerances or a search over seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;

namespace {

// A customer standing at the unit's shopping point with the unit reserved,
// its routine started; it queues at `counter` when done.
NPC* Shopper(World& w, KeshShelf* unit, Counter& counter) {
  const Vector3 at = unit->PointTarget->GetTransform()->Position();
  NPC* c = w.Settled(at, at, 1, ModePayement::Cash);
  c->PayingZone = counter.payingZone->GetTransform();
  c->LastStep = true;  // its own decisions stay out of the way
  c->SelectedShelf = unit;
  // Must be set before the routine starts: DoneShopping reads a free unit as the end, so an
  // unreserved one would stop every wait at once.
  unit->IsOnUse = true;
  c->IsHoldWaiting = true;
  c->StartTask(c->LoadingAction());
  return c;
}

// Goods left on all levels of the unit.
int OnUnit(const KeshShelf* unit) {
  int n = 0;
  // Counts the objects parented to the slots and not the TotalItems fields, so the tests can hold
  // the stored counts against what really lies on the unit.
  for (const auto& level : unit->Shelfs)
    for (const auto& slot : level->SlotsMenu) n += slot->GetTransform()->ChildCount();
  return n;
}

// The routine is over once the customer has let go of its unit for a checkout.
bool DoneShopping(const NPC* c) { return c->SelectedShelf && !c->SelectedShelf->IsOnUse; }

TEST(ShoppingCount, OneOfOneOneOfTwoAndOneToSixOfTwenty) {
  // With one or two goods the answer is fixed at 1; the 200 repeats would catch a random draw
  // slipping into these cases.
  for (int total = 1; total <= 2; ++total)
    for (int32_t i = 0; i < 200; ++i) EXPECT_EQ(NPC::ItemsToTake(total), 1) << total;
  // A fixed seed gives the same draws on each run, so the tolerances below cannot fail now and
  // then.
  engine::Random::Seed(3);
  std::map<int32_t, int> seen;
  // A multiple of 19, the number of equally likely first draws for 20 goods: each first draw is
  // expected 1000 times.
  const int draws = 19000;
  for (int i = 0; i < draws; ++i) ++seen[NPC::ItemsToTake(20)];
  // The map is sorted by key, so its first and last entries are the smallest and largest amounts
  // drawn.
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 6) << "never more than six";
  // Six only from the first draw; a first draw of 7 or more is redrawn from 1 to 5.
  EXPECT_NEAR(seen[6], draws / 19, draws / 19 / 5);
  // One to five come up directly or through the redraw of the 13 first draws from 7 to 19: 1000 +
  // 13000 / 5 = 3600 each, give or take 250. With 1000 sixes that makes up the 19000 draws.
  for (int n = 1; n <= 5; ++n) EXPECT_NEAR(seen[n], draws * (1.0 / 19 + 13.0 / 19 / 5), 250) << n;
}

TEST(ShoppingRoutine, TakesTheGoodsIntoTheBasketAndTellsTheLevels) {
  struct Case {
    int goods;
    int minTaken;
    int maxTaken;
  };
  // One or two goods must give exactly one taken. Twenty give a random amount, hence a range and
  // three seeds.
  for (const Case& k : {Case{1, 1, 1}, Case{2, 1, 1}, Case{20, 1, 6}})
    for (uint32_t seed : {1u, 2u, 3u}) {
      World w(seed);
      Counter counter = Counter::Build({-6, 0, 0});
      KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.9f, 0.3f}, 10);
      // The first level gets the odd good: 1 splits into 1 and 0, 2 into 1 and 1, 20 into 10 and
      // 10. With a single good the second level is empty, so the routine also has to cope with a
      // level that has nothing to give.
      w.Stock(unit->Shelfs[0].Get(), k.goods - k.goods / 2, 0);
      w.Stock(unit->Shelfs[1].Get(), k.goods / 2, 0);
      NPC* c = Shopper(w, unit, counter);
      // A hard stop, since the counts below mean something only once the routine has ended.
      ASSERT_TRUE(w.RunUntil([&] { return DoneShopping(c); }, 60)) << k.goods;
      const int taken = static_cast<int>(c->Items.size());
      EXPECT_GE(taken, k.minTaken) << k.goods << " seed " << seed;
      EXPECT_LE(taken, k.maxTaken) << k.goods << " seed " << seed;
      // The slots, the unit's count and the shop's count must all fall by the same number. If 5 of
      // 20 are taken, each of the three says 15.
      EXPECT_EQ(OnUnit(unit), k.goods - taken);
      EXPECT_EQ(unit->TotalItems, k.goods - taken);
      EXPECT_EQ(w.controller->TotalItems, k.goods - taken);
      // Only goods parented to a basket slot are counted. Five taken goods give 3 here, while all
      // five stay in Items.
      int inBasket = 0;
      for (engine::Transform* slot : c->ShoppingBasket->GetTransform()->Children()) inBasket += slot->ChildCount();
      EXPECT_EQ(inBasket, std::min(taken, 3)) << "three basket slots; the rest stays in the bag";
      for (const auto& item : c->Items) {
        ASSERT_TRUE(item);
        // Holds for the goods beyond the third too: they have no basket slot but still move with
        // the customer.
        EXPECT_TRUE(item->GetTransform()->IsChildOf(c->GetTransform()));
      }
      EXPECT_FALSE(unit->IsOnUse) << "released when it heads to the checkout";
      // Shopper had already set this, so the check is that it is still set when the routine ends.
      EXPECT_TRUE(c->LastStep);
    }
}

TEST(ShoppingPick, TheAnimationFollowsTheKindOfUnitAndTheHeight) {
  // The height the level is compared with. The middle band reaches 0.1 to either side of it, from
  // 0.75 to 0.95.
  const float h = 0.85f;
  struct Case {
    const char* unit;
    float y;
    const char* state;
  };
  // nextafter gives the closest float beyond an edge, which pins both edges of the band as
  // belonging to the middle. A freezer is picked from low down even at 1.9, and the name
  // Shelf_Freezer shows that the freezer rule wins over the shelf rule. Kinds that are neither
  // shelf, fridge nor freezer give an empty state.
  const Case cases[] = {
      {"ShelfWood", h + 0.1f, "MiddlePick"},
      {"ShelfWood", std::nextafter(h + 0.1f, 10.0f), "HighPick"},
      {"ShelfWood", h - 0.1f, "MiddlePick"},
      {"ShelfWood", std::nextafter(h - 0.1f, -10.0f), "LowPick"},
      {"FridgeGlass", 1.6f, "HighPick"},
      {"BIGFRIDGE", 0.2f, "LowPick"},
      {"FreezerChest", 1.9f, "LowPick"},
      {"Shelf_Freezer", 1.9f, "LowPick"},
      {"RackMetal", 0.9f, ""},
      {"PlantPot", 0.9f, ""},
  };
  // EXPECT_STREQ compares the characters and tells null from an empty string, so an unknown kind
  // has to return "" and not null.
  for (const Case& c : cases) EXPECT_STREQ(NPC::PickState(c.unit, c.y, h), c.state) << c.unit << " at " << c.y;
}

// The state the customer's animator enters first during its routine.
std::string FirstPick(World& w, NPC* c) {
  std::string state;
  w.RunUntil([&] {
    const engine::Animator::StateInfo info = c->Anim->GetCurrentStateInfo();
    // The first state other than Idle ends the run. If the routine finishes without one, or 20
    // seconds pass, the result stays empty.
    if (info.name != "Idle") state = info.name;
    return !state.empty() || DoneShopping(c);
  }, 20);
  return state;
}

TEST(ShoppingPick, TheCustomerPicksHighLowOrNotAtAllAtRealUnits) {
  struct Case {
    const char* unit;
    float level;
    const char* state;
  };
  // The same height of 1.3 gives a high pick at a shelf and a low one at a freezer, so the unit's
  // name has to reach the choice.
  for (const Case& k : {Case{"ShelfWood", 1.3f, "HighPick"}, Case{"ShelfWood", 0.3f, "LowPick"},
                        Case{"ShelfWood", 0.88f, "MiddlePick"}, Case{"FreezerChest", 1.3f, "LowPick"}}) {
    World w;
    Counter counter = Counter::Build({-6, 0, 0});
    KeshShelf* unit = w.Unit(k.unit, {0, 0, 3}, {k.level}, 4);
    // Turned before the customer is placed, so that its facing is compared with an angle set on
    // purpose and not with an unrotated point.
    unit->PointTarget->GetTransform()->SetEulerAngles({0, 30, 0});
    w.Stock(unit->Shelfs[0].Get(), 1, 0);
    NPC* c = Shopper(w, unit, counter);
    EXPECT_EQ(FirstPick(w, c), k.state) << k.unit << " " << k.level;
    // Read right after the first pick state appears: the customer must have turned by then, not
    // merely by the end of the routine.
    const engine::Quaternion facing = unit->PointTarget->GetTransform()->Rotation();
    EXPECT_LT(engine::Quaternion::Angle(c->GetTransform()->Rotation(), facing), 0.5f) << "turned like the shopping point";
  }
  // A unit of another kind gives nothing, and the customer still heads to pay.
  World w;
  Counter counter = Counter::Build({-6, 0, 0});
  KeshShelf* plant = w.Unit("PlantPot", {0, 0, 3}, {0.9f}, 4);
  w.Stock(plant->Shelfs[0].Get(), 3, 0);
  NPC* c = Shopper(w, plant, counter);
  // With nothing to pick the routine must still end and let go of the unit, or the wait runs out.
  ASSERT_TRUE(w.RunUntil([&] { return DoneShopping(c); }, 30));
  EXPECT_TRUE(c->Items.empty());
  EXPECT_EQ(OnUnit(plant), 3);
  EXPECT_EQ(counter.counter->TotalClients, 1);
}

// From each pick request: when the good's level was told (the good has left
// its slot), when the good reached the basket, and when the routine ended.
struct Pick {
  // Seconds since the request of this pick; -1 means the event was not seen before the run
  // stopped.
  float told = -1;
  float inBasket = -1;
  float ended = -1;
};

// Samples the customer once per check of RunUntil and returns one entry per pick animation, in
// order. A new entry opens when a pick state begins, and later events are written to the newest
// entry. The level must already be stocked, because its count at the call is the baseline.
std::vector<Pick> PickTimes(World& w, NPC* c, TriggerShelf* level) {
  std::vector<Pick> picks;
  double requested = -1;
  int count = level->TotalItems;
  std::string last = "Idle";
  float lastTime = 0;
  w.RunUntil([&] {
    const engine::Animator::StateInfo info = c->Anim->GetCurrentStateInfo();
    // A pick begins (or begins again) in the animator's update after the
    // request, one frame later.
    const bool pick = info.name.find("Pick") != std::string::npos;
    // Two picks in a row can use the same state, so a changed name is not enough. The normalized
    // time jumping back shows that the clip was started again.
    if (pick && (info.name != last || info.normalizedTime < lastTime)) {
      // The animator shows the pick one frame after the request, so one step is taken off to
      // measure from the request itself.
      requested = w.engine.Time() - Step;
      picks.emplace_back();
    }
    last = info.name;
    lastTime = info.normalizedTime;
    const float since = static_cast<float>(w.engine.Time() - requested);
    // The lower count becomes the new baseline, so each fall is credited once, to the pick under
    // way.
    if (level->TotalItems < count) {
      count = level->TotalItems;
      if (!picks.empty()) picks.back().told = since;
    }
    // The test for a negative value keeps the first time only. A good in the basket hangs under a
    // slot, so the basket is its grandparent.
    if (!picks.empty() && picks.back().inBasket < 0 && !c->Items.empty() && c->Items.back() &&
        c->Items.back()->GetTransform()->Parent()->Parent() == c->ShoppingBasket->GetTransform())
      picks.back().inBasket = since;
    const bool done = DoneShopping(c);
    // Only the last pick gets an end time; earlier entries keep -1.
    if (done && !picks.empty()) picks.back().ended = since;
    return done;
  }, 40);
  return picks;
}

TEST(ShoppingTiming, OneGoodWaitsTheWholeClipAndEarlierGoodsAreShortened) {
  // Idle clip 4 s: one good takes 1 + 2 + 2 seconds from its pick, and
  // leaves its slot (its level counts it off) after the first second.
  {
    World w;
    Counter counter = Counter::Build({-6, 0, 0});
    // A height of 0.88 gives the middle pick, whose wait in the hand is half of the 4 s clip.
    KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.88f}, 4);
    w.Stock(unit->Shelfs[0].Get(), 1, 0);
    NPC* c = Shopper(w, unit, counter);
    const std::vector<Pick> picks = PickTimes(w, c, unit->Shelfs[0].Get());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_NEAR(picks[0].told, 1.0f, 0.05f);
    EXPECT_NEAR(picks[0].inBasket, 3.0f, 0.08f);
    EXPECT_NEAR(picks[0].ended, 5.0f, 0.08f) << "not shortened by 3.7 for a single good";
  }
  // A high pick waits 1.2 s in the hand instead of half the clip.
  {
    World w;
    Counter counter = Counter::Build({-6, 0, 0});
    // At 1.4 the level lies above the middle band, so the high pick is used.
    KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {1.4f}, 4);
    w.Stock(unit->Shelfs[0].Get(), 1, 0);
    NPC* c = Shopper(w, unit, counter);
    const std::vector<Pick> picks = PickTimes(w, c, unit->Shelfs[0].Get());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_NEAR(picks[0].inBasket, 1.0f + 1.2f, 0.08f);
    // The fixed 1.2 s replaces only the first half of the clip: 1 + 1.2 + 2 = 4.2 s, against 5 s
    // for the middle pick.
    EXPECT_NEAR(picks[0].ended, 1.0f + 1.2f + 2.0f, 0.08f);
  }
  // Two goods of three: the first waits 1 + 2 × (4 - 3.7) / 2; the last
  // takes its reference from the first pick's clip (2.5 s), still playing.
  bool sawTwo = false;
  for (uint32_t seed = 1; seed < 12 && !sawTwo; ++seed) {
    World w(seed);
    Counter counter = Counter::Build({-6, 0, 0});
    KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.88f}, 4);
    w.Stock(unit->Shelfs[0].Get(), 3, 0);
    NPC* c = Shopper(w, unit, counter);
    const std::vector<Pick> picks = PickTimes(w, c, unit->Shelfs[0].Get());
    // How many goods are taken is random, so seeds 1 to 11 are tried until a run shows exactly two
    // picks.
    if (picks.size() != 2) continue;
    sawTwo = true;
    EXPECT_NEAR(picks[0].told, 1.0f, 0.05f);
    // The clip shortened by 3.7 leaves 0.3 s, and half of it passes before the basket: 1 + 0.15 =
    // 1.15 s.
    EXPECT_NEAR(picks[0].inBasket, 1.15f, 0.08f);
    EXPECT_NEAR(picks[1].told, 1.0f, 0.05f);
    EXPECT_NEAR(picks[1].ended, 1.0f + 2.5f, 0.08f);
  }
  // Without this check the test would pass without measuring anything if no seed gave two picks.
  EXPECT_TRUE(sawTwo);
}

TEST(ShoppingRoutine, AGoodEndsInTheLastBasketSlotThatWasFree) {
  World w;
  Counter counter = Counter::Build({-6, 0, 0});
  KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.88f}, 4);
  GameObject* good = w.Stock(unit->Shelfs[0].Get(), 1, 0)[0];
  NPC* c = w.Settled({0, 0, 2}, {0, 0, 2}, 1, ModePayement::Cash);
  engine::Transform* basket = c->ShoppingBasket->GetTransform();
  // Fills the first of the three slots beforehand, leaving the second and third free. The good
  // must go to the third and leave the second empty.
  GameObject::Create("Apple", basket->GetChild(0));
  c->PayingZone = counter.payingZone->GetTransform();
  c->LastStep = true;
  c->SelectedShelf = unit;
  unit->IsOnUse = true;
  c->StartTask(c->LoadingAction());
  ASSERT_TRUE(w.RunUntil([&] { return DoneShopping(c); }, 20));
  EXPECT_EQ(good->GetTransform()->Parent(), basket->GetChild(2));
  // Whatever scale the good had on its way, it has to end at exactly one relative to its slot.
  EXPECT_EQ(good->GetTransform()->LocalScale(), Vector3::One());
  EXPECT_EQ(basket->GetChild(1)->ChildCount(), 0);
  EXPECT_TRUE(c->Paperbag->ActiveSelf()) << "the bag carried the good on its way";
  EXPECT_FALSE(c->Paperbag->GetComponent<engine::MeshRenderer>()->IsEnabled()) << "but stays invisible";
}

TEST(ShoppingRoutine, CountsThatClaimGoodsNoSlotHoldsEndTheRoutineInBoundedTime) {
  World w;
  Counter counter = Counter::Build({-6, 0, 0});
  KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.88f}, 4);
  // The level says three, its slots hold nothing.
  unit->Shelfs[0]->TotalItems = 3;
  // The level, the unit and the shop agree on three goods, so nothing but the empty slots can tell
  // the routine that there is nothing to take.
  unit->TotalItems = 3;
  w.controller->TotalItems = 3;
  NPC* c = Shopper(w, unit, counter);
  // A level and a slot are each given up after so many frames.
  const int bound = 2 * NPC::MaxChoiceFrames + 10;
  // The limit is counted in frames, one full allowance for the level, one for the slot and ten to
  // spare, and turned into seconds here.
  ASSERT_TRUE(w.RunUntil([&] { return DoneShopping(c); }, bound * Step));
  EXPECT_TRUE(c->LastStep);
  EXPECT_TRUE(c->Items.empty());
  EXPECT_FALSE(unit->IsOnUse);
}

TEST(ShoppingRoutine, TakingTheShopsLastGoodWarnsOnceAndStillGoesToPay) {
  World w;
  Counter counter = Counter::Build({-6, 0, 0});
  KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.88f}, 4);
  w.Stock(unit->Shelfs[0].Get(), 1, 0);
  // It walks up, reserves, judges (a price of 0 never turns it away) and shops.
  NPC* c = w.Settled({0, 0, 1.2f}, {0, 0, 1.2f}, 1, ModePayement::Cash);
  // LastStep is left alone in this test, unlike in Shopper, because the customer has to make its
  // own way through the steps and the wait below relies on the flag changing.
  c->PayingZone = counter.payingZone->GetTransform();
  ASSERT_TRUE(w.RunUntil([&] { return c->IsHoldWaiting; }, 10));
  ASSERT_TRUE(w.RunUntil([&] { return c->LastStep; }, 20));
  EXPECT_EQ(c->Items.size(), 1u);
  EXPECT_TRUE(c->IsGoAway) << "told in the step after the take";
  w.Frames(60);  // banners show 0.3 s after the call
  EXPECT_EQ(w.Count(NPC::ClosedMessage), 1);
  EXPECT_EQ(counter.counter->TotalClients, 1) << "heads to the counter with its good";
  // Stops the test if the list is not exactly one long, since the next line reads its first entry.
  ASSERT_EQ(counter.counter->Clients.size(), 1u);
  EXPECT_EQ(counter.counter->Clients[0].Get(), c->GetTransform());
}

TEST(PriceJudgment, EmptyLevelsAndFreeGoodsNeverTurnACustomerAway) {
  World w;
  // Two ways for a judgment to find no price to object to: levels without goods, and full levels
  // whose goods cost 0.
  KeshShelf* empty = w.Unit("ShelfWood", {0, 0, 3}, {0.3f, 0.9f}, 6);
  KeshShelf* priceless = w.Unit("ShelfWood", {4, 0, 3}, {0.3f, 0.9f}, 40);
  w.Stock(priceless->Shelfs[0].Get(), 40, 0);
  w.Stock(priceless->Shelfs[1].Get(), 40, 0);
  // The judgment is random, so a single acceptance would prove little; each unit is judged 40
  // times by a fresh customer.
  for (int i = 0; i < 40; ++i) {
    for (KeshShelf* unit : {empty, priceless}) {
      NPC* c = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash);
      c->SelectedShelf = unit;
      unit->IsOnUse = true;
      c->CheckPrice();
      EXPECT_TRUE(c->CheckpriceOnce);
      EXPECT_FALSE(c->ItsTooLong);
      EXPECT_TRUE(unit->IsOnUse);
      // Each customer is removed once judged, so the 80 made here do not go on to act in the
      // frames below.
      engine::Destroy(c->GetGameObject());
    }
  }
  // Banners appear with a delay, so the list is read only after they have had time to show.
  w.Frames(30);
  EXPECT_TRUE(w.banners.empty());
}

TEST(PriceJudgment, ASampledLevelTurnsTwoInThreeAwayWithTheItemsNameInCapitals) {
  World w(9);
  KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 3}, {0.9f}, 60);
  // The mixed name checks that capitals change the Latin letters and leave the Chinese ones as
  // they are.
  w.Stock(unit->Shelfs[0].Get(), 60, 3.5f, "Cola 可乐");
  // Two in three of 240 is 160, and the tolerance is 240 / 10 = 24, so 136 to 184 refusals pass.
  const int customers = 240;
  int refused = 0;
  for (int i = 0; i < customers; ++i) {
    NPC* c = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash);
    c->SelectedShelf = unit;
    unit->IsOnUse = true;
    c->CheckPrice();
    if (c->ItsTooLong) {
      ++refused;
      // The two flags exclude each other: a refusal sets ItsTooLong and leaves CheckpriceOnce
      // unset, an acceptance does the reverse.
      EXPECT_FALSE(c->CheckpriceOnce);
      EXPECT_FALSE(unit->IsOnUse) << "the unit is released";
    } else {
      EXPECT_TRUE(c->CheckpriceOnce);
    }
    engine::Destroy(c->GetGameObject());
  }
  w.Frames(30);
  // Sixty goods: the level is sampled almost surely (1 - 0.9^60).
  EXPECT_NEAR(refused, customers * 2 / 3, customers / 10);
  // One banner per refusal under the item's name, and the next line makes sure that no other
  // banner was shown.
  EXPECT_EQ(w.Count(std::string("COLA 可乐") + NPC::TooHighSuffix), refused);
  EXPECT_EQ(static_cast<int>(w.banners.size()), refused);
}

TEST(PriceJudgment, ATooHighPriceSendsTheWalkingCustomerOutWithoutItsUnit) {
  // Seeds until the one judgment of a walking customer goes against it.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    World w(seed);
    KeshShelf* unit = w.Unit("ShelfWood", {0, 0, 6}, {0.9f}, 60);
    w.Stock(unit->Shelfs[0].Get(), 60, 3.5f);
    NPC* c = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash);
    // Either flag shows that the judgment has been made, so the wait ends for an accepting seed as
    // well, and the next line moves on to another seed.
    ASSERT_TRUE(w.RunUntil([&] { return c->CheckpriceOnce || c->ItsTooLong; }, 5));
    if (!c->ItsTooLong) continue;
    EXPECT_FALSE(unit->IsOnUse);
    EXPECT_FALSE(c->IsHoldWaiting);
    w.Frames(60);
    EXPECT_EQ(w.Count(std::string("COLA") + NPC::TooHighSuffix), 1) << "sent once";
    EXPECT_EQ(w.banners.size(), 1u);
    EXPECT_NE(c->Agent->Destination().z, unit->PointTarget->GetTransform()->Position().z) << "walking out";
    // The first refused customer settles the test. The failure below is reached only if all seeds
    // from 1 to 39 accept the price.
    return;
  }
  FAIL() << "no seed turned the customer away";
}

}  // namespace
