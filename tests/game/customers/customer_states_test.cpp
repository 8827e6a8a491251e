/*
 * Drives shop customers through a simulated shop, from drawing their traits and looking in at the
 * window to shopping, queuing, choosing a checkout or leaving early, and checks how animation
 * calls reach an animator. Each test builds its own world or bare engine, places units, checkouts
 * and exits, then adds customers with fixed patience and payment mode. Time moves only when a test
 * steps frames, so state set between steps takes effect at a known moment. Outcomes are read from
 * flags on the customer and from counts shared by units, checkouts, spawner and banners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/checkout/CardID.h"
#include "game/customers/AnimationMode.h"
#include "game/frame/KeshBackend.h"
#include "game/stock/TriggerShelf.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;
using Morvane::Enum::AnimationMode;

namespace {

// Runs until the customer is gone and gives its distance to the exit in the
// last frame it was seen (-1 if it is still there after `seconds`): the
// distance its last step found within the radius, so just below it.
float DistanceWhenRemoved(World& w, NPC* customer, float seconds) {
  // The reference turns false once the customer is destroyed, while the raw pointer would dangle.
  // The exit position is copied now because it can't be read through the customer after removal.
  const Ref<NPC> ref(customer);
  const Vector3 exit = customer->EndPosition->Position();
  float last = -1;
  // Each pass checks the reference, records the distance and only then steps a frame. When the
  // customer vanishes during that step, `last` still holds the distance from just before it.
  for (float t = 0; t < seconds; t += Step) {
    if (!ref) return last;
    last = Vector3::Distance(ref->GetTransform()->Position(), exit);
    w.Frames(1);
  }
  // The loop can end on the very frame that removed the customer, so the reference is tested once
  // more before reporting -1.
  return ref ? -1 : last;
}

TEST(CustomerStartUp, TraitsAreDrawnOnceAndThePropsAreFoundAndMarked) {
  World w(5);
  int cash = 0;
  const int customers = 120;
  std::vector<NPC*> made;
  // The remainder spreads the starting points over x 0 to 9, so twelve customers share each one.
  for (int i = 0; i < customers; ++i) made.push_back(w.Customer({static_cast<float>(i % 10), 0, 2}, {0, 0, 5}));
  // The traits and props checked below are filled in when a customer starts, which takes a frame.
  w.Frames(1);
  for (NPC* c : made) {
    ASSERT_TRUE(c->HasStarted());
    EXPECT_GE(c->Agent->speed, 1.0f);
    EXPECT_LE(c->Agent->speed, 2.5f);
    EXPECT_GE(c->TimeFixed, 1.0f);
    EXPECT_LE(c->TimeFixed, 5.0f);
    if (c->Mode == ModePayement::Cash) {
      ++cash;
      EXPECT_FLOAT_EQ(c->WaitingTime, 0.1f) << "cash payers hardly wait outside";
    } else {
      EXPECT_FLOAT_EQ(c->WaitingTime, c->TimeFixed);
    }
    // The limit on searching builds on the waiting time, so a cash payer gets 5 + 0.1 = 5.1 and a
    // card payer with a patience of 3 gets 8.
    EXPECT_FLOAT_EQ(c->IsWaitingTooLong, 5 + c->WaitingTime);
    // This has to be an assertion that stops the test, because the following lines dereference the
    // props.
    ASSERT_TRUE(c->ShoppingBasket && c->Paperbag && c->Bankcard && c->CashHandy) << "hidden props are found too";
    EXPECT_EQ(c->ShoppingBasket->name, "Shopping Basket");
    EXPECT_NE(c->Bankcard->GetComponent<CardID>(), nullptr);
    EXPECT_NE(c->CashHandy->GetComponent<CardID>(), nullptr);
    EXPECT_EQ(c->Paperbag->GetComponent<CardID>(), nullptr);
    EXPECT_TRUE(c->Agent && c->Cold && c->Anim && c->Controller && c->BOOL);
  }
  // With 120 customers the expected count is 40 with a tolerance of 15, so 25 to 55 cash payers
  // pass.
  EXPECT_NEAR(cash, customers / 3, customers / 8) << "one customer in three pays cash";
}

// The time at the window is the patience multiplied by the waiting time. A card payer's waiting
// time equals its patience, giving 2 * 2 = 4 s or 1.5 * 1.5 = 2.25 s, while a cash payer's is 0.1,
// giving 2 * 0.1 = 0.2 s.
TEST(CustomerWindow, CardPayersWaitTheSquareOfTheirPatienceAndCashPayersATenth) {
  struct Case {
    ModePayement mode;
    float timeFixed;
    float seconds;
  };
  for (const Case& c : {Case{ModePayement::MasterCard, 2, 4.0f}, Case{ModePayement::Cash, 2, 0.2f},
                        Case{ModePayement::MasterCard, 1.5f, 2.25f}}) {
    World w;
    KeshShelf* unit = w.Unit("ShelfA", {4, 0, 6}, {1.0f}, 4);
    w.Stock(unit->Shelfs[0].Get(), 2, 0);
    // It starts at its waypoint; the window lies to its right and ahead.
    NPC* customer = w.Settled({0, 0, 0}, {0, 0, 0}, c.timeFixed, c.mode);
    // The direction to the window is (3, 1.4, 3). With the height dropped it becomes (3, 0, 3),
    // whose normalised x is 3 / sqrt(18), the sqrt(0.5) expected below. Keeping the height would
    // tilt the customer upwards.
    customer->LookAtWindow->SetPosition({3, 1.4f, 3});
    w.Frames(3);
    EXPECT_TRUE(customer->Arrived);
    EXPECT_FALSE(customer->Agent->IsEnabled()) << "stands still while it looks";
    const Vector3 forward = customer->GetTransform()->Forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(forward.y, 0, 1e-4f) << "turned in the horizontal plane only";

    // Three frames have already passed since the customer was placed at its waypoint, so the start
    // is moved back by that much to time the whole stay.
    const double start = w.engine.Time() - 3 * Step;
    // Choosing a unit is the first visible sign that the customer has finished looking, so it ends
    // the measurement. It also reserves the unit, as the last check shows.
    ASSERT_TRUE(w.RunUntil([&] { return bool(customer->SelectedShelf); }, 30));
    EXPECT_NEAR(w.engine.Time() - start, c.seconds, 0.05) << "time fixed " << c.timeFixed;
    EXPECT_TRUE(unit->IsOnUse);
  }
}

TEST(CustomerApproach, EndsAtHalfAMetreFromTheWaypoint) {
  World w;
  // 0.5 has an exact float value, so this pair tests the boundary itself: 0.5 is accepted and 0.52
  // is not. A patience of 5 with a card keeps whoever has arrived at the window for 25 s, well
  // past the end of the test.
  NPC* atEdge = w.Settled({0, 0, 0}, {0.5f, 0, 0}, 5, ModePayement::MasterCard);
  NPC* beyond = w.Settled({0, 0, 4}, {0.52f, 0, 4}, 5, ModePayement::MasterCard);
  w.Frames(1);
  EXPECT_TRUE(atEdge->Arrived) << "exactly 0.5 away counts as there";
  EXPECT_FALSE(beyond->Arrived);
  EXPECT_TRUE(w.RunUntil([&] { return beyond->Arrived; }, 5)) << "it walks the last bit";
}

// A waypoint the walkable floor does not reach (here inside a crate) is
// reached where the path ends; waiting short of it, the customer would hold
// up everyone behind it.
TEST(CustomerApproach, AWaypointOffTheFloorIsReachedWhereThePathEnds) {
  World w;
  GameObject* crate = GameObject::Create("Crate");
  crate->isStatic = true;
  crate->AddComponent<engine::BoxCollider>(Vector3(3, 2.5f, 2));
  // The crate is 2 deep and centred at z 5, so it covers z 4 to 6 and the waypoint at 4.5 lies
  // inside it.
  crate->GetTransform()->SetPosition({0, 1.25f, 5});
  NPC* c = w.Settled({0, 0, 0}, {0, 0, 4.5f}, 5, ModePayement::MasterCard);
  ASSERT_TRUE(w.RunUntil([&] { return c->Arrived; }, 10)) << "stood at x " << c->GetTransform()->Position().x << ", z " << c->GetTransform()->Position().z;
  // A distance above 0.5 proves that arrival came from the end of the path and not from the
  // ordinary distance rule.
  EXPECT_GT(Vector3::Distance(c->GetTransform()->Position(), {0, 0, 4.5f}), 0.5f) << "short of the waypoint";
}

// A unit's spot can lie in the margin the walkable mesh keeps from a wall:
// the customer steps the last stretch without its agent, and neither the
// agent nor its next physics step puts it back on the mesh's edge.
TEST(CustomerApproach, ReachesAUnitSpotJustOffTheMeshAndTakesGoodsThere) {
  World w;
  KeshShelf* unit = w.Unit("ShelfA", {6, 0, 0}, {1.0f}, 4);
  w.Stock(unit->Shelfs[0].Get(), 3, 0);
  const Vector3 spot = unit->PointTarget->GetTransform()->Position();
  // Its west face 0.2 m east of the spot: the mesh ends 0.3 m short of it.
  GameObject* wall = GameObject::Create("Wall");
  wall->isStatic = true;
  wall->AddComponent<engine::BoxCollider>(Vector3(1, 2, 4));
  // The box is 1 wide, so a centre 0.7 east of the spot puts its near face at 0.7 - 0.5 = 0.2.
  wall->GetTransform()->SetPosition(spot + Vector3(0.7f, 1, 0));
  NPC* c = w.Settled({0, 0, -1}, {0, 0, -1}, 1, ModePayement::Cash);
  ASSERT_TRUE(w.RunUntil([&] { return c->IsHoldWaiting; }, 20)) << "stood at " << c->GetTransform()->Position().x;
  // Standing on the edge of the mesh would leave the customer 0.3 from the spot, so a bound of 0.2
  // passes only if it really stepped off the mesh.
  EXPECT_LT(Vector3::Distance(c->GetTransform()->Position(), spot), 0.2f);
  EXPECT_TRUE(w.RunUntil([&] { return !c->Items.empty(); }, 10));
  // The distance is checked again after the picking, since a customer put back on the mesh in the
  // meantime would be 0.3 away once more.
  EXPECT_LT(Vector3::Distance(c->GetTransform()->Position(), spot), 0.2f) << "picking where it stopped";
}

TEST(CustomerTurnsAway, AClosedShopSendsOutThoseAlreadySearchingWithOneMessageEach) {
  World w;
  KeshShelf* unit = w.Unit("ShelfA", {6, 0, 0}, {1.0f}, 4);
  w.Stock(unit->Shelfs[0].Get(), 3, 0);
  GameObject* exit = AnchorAt("Exit", {-6, 0, 0});
  // The three customers are in different phases when the shop closes: this one has a unit after
  // 0.1 s at the window, the next looks for 5 * 5 = 25 s, and the last is already past shopping.
  NPC* walking = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash, exit);
  NPC* gazing = w.Settled({0, 0, 3}, {0, 0, 3}, 5, ModePayement::MasterCard, exit);
  NPC* paying = w.Settled({0, 0, -3}, {0, 0, -3}, 1, ModePayement::Cash, exit);
  // This flag marks a customer on its way to pay, which is what exempts it from being sent out.
  paying->LastStep = true;
  ASSERT_TRUE(w.RunUntil([&] { return bool(walking->SelectedShelf); }, 2));
  ASSERT_TRUE(unit->IsOnUse);
  w.Frames(5);

  w.flags->IsClosed = true;
  // Read before any frame runs with the shop closed, so the drop by one below can only come from
  // the customer removed afterwards.
  const int before = w.spawner->TotalItems;
  const float removedAt = DistanceWhenRemoved(w, walking, 20);
  EXPECT_FALSE(unit->IsOnUse) << "the unit is released";
  EXPECT_LT(removedAt, 2.0f) << "removed within 2.0 of its exit";
  // The lower bound pins the radius: a customer removed at a smaller distance, such as the 1.0
  // used when all units are taken, would fail here.
  EXPECT_GT(removedAt, 1.9f);
  EXPECT_EQ(w.spawner->TotalItems, before - 1);
  EXPECT_EQ(w.Count(NPC::ClosedMessage), 1);
  // The banner total is checked as well as the count of this text, so a second message with other
  // wording would also fail.
  EXPECT_EQ(w.banners.size(), 1u);
  EXPECT_FALSE(gazing->IsGoAway) << "still at the window: not yet affected";
  EXPECT_FALSE(paying->IsGoAway) << "heading to a checkout: never affected";
}

TEST(CustomerTurnsAway, EveryUnitTakenSendsOneMessageAndLeavesWithinOneMetre) {
  World w;
  for (float x : {5.0f, 8.0f}) {
    KeshShelf* unit = w.Unit("Shelf", {x, 0, 0}, {1.0f}, 4);
    // The units hold goods so that the shop doesn't count as empty, which would bring the closed
    // message instead of this one.
    w.Stock(unit->Shelfs[0].Get(), 2, 2);
    unit->IsOnUse = true;
  }
  GameObject* exit = AnchorAt("Exit", {-5, 0, 0});
  NPC* customer = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash, exit);
  const float removedAt = DistanceWhenRemoved(w, customer, 20);
  EXPECT_LT(removedAt, 1.0f) << "the leaving branch of an open shop removes within 1.0";
  EXPECT_GT(removedAt, 0.9f);
  EXPECT_EQ(w.Count(NPC::AllTakenMessage), 1);
  EXPECT_EQ(w.banners.size(), 1u);
}

TEST(CustomerTurnsAway, FreeUnitsWithoutGoodsWearOutItsPatienceSilently) {
  World w;
  // The two units together rule out both messages: goods exist, so the shop isn't empty, and one
  // unit is free, so not all are taken. The customer just keeps searching until its limit.
  KeshShelf* stocked = w.Unit("ShelfA", {5, 0, 0}, {1.0f}, 4);
  w.Stock(stocked->Shelfs[0].Get(), 2, 2);
  stocked->IsOnUse = true;                   // someone else shops there
  w.Unit("ShelfB", {8, 0, 0}, {1.0f}, 4);  // free, but empty
  GameObject* exit = AnchorAt("Exit", {-5, 0, 0});
  NPC* customer = w.Settled({0, 0, 0}, {0, 0, 0}, 3, ModePayement::MasterCard, exit);
  // Past the window: the search alone is timed.
  customer->WaitingTime = 0;
  ASSERT_FLOAT_EQ(customer->IsWaitingTooLong, 8) << "5 + 3 for a card payer with patience 3";

  const double start = w.engine.Time();
  ASSERT_TRUE(w.RunUntil([&] { return customer->ItsTooLong; }, 12));
  EXPECT_NEAR(w.engine.Time() - start, 8.0, 0.05);
  EXPECT_FALSE(customer->SelectedShelf);
  // Lost patience uses the 2.0 radius, unlike the 1.0 for a shop whose units are all taken.
  const float removedAt = DistanceWhenRemoved(w, customer, 20);
  EXPECT_LT(removedAt, 2.0f);
  EXPECT_GT(removedAt, 1.9f);
  EXPECT_TRUE(w.banners.empty()) << "no message for lost patience";
}

TEST(CustomerTurnsAway, AnEmptyShopSendsItOutAlsoWhenItHoldsAUnit) {
  World w;
  // The unit stands 9 away so that the customer is still walking, with the unit reserved, when the
  // goods disappear.
  KeshShelf* unit = w.Unit("ShelfA", {0, 0, 9}, {1.0f}, 4);
  std::vector<GameObject*> goods = w.Stock(unit->Shelfs[0].Get(), 1, 0);
  GameObject* exit = AnchorAt("Exit", {-4, 0, 0});
  NPC* customer = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash, exit);
  ASSERT_TRUE(w.RunUntil([&] { return bool(customer->SelectedShelf); }, 2));
  w.Frames(10);
  ASSERT_FALSE(customer->IsHoldWaiting) << "still on its way to the unit";

  // The player takes the last good away: the shop is empty.
  engine::Destroy(goods[0]);
  // The number of goods is kept separately by the level, the unit and the controller, so all three
  // are cleared to match the destroyed object.
  unit->Shelfs[0]->TotalItems = 0;
  unit->TotalItems = 0;
  w.controller->TotalItems = 0;
  const float removedAt = DistanceWhenRemoved(w, customer, 20);
  EXPECT_FALSE(unit->IsOnUse);
  EXPECT_LT(removedAt, 2.0f) << "walked to its exit instead of waiting by the empty unit";
  EXPECT_GT(removedAt, 1.9f);
  EXPECT_EQ(w.Count(NPC::ClosedMessage), 1);
}

TEST(CustomerTurnsAway, RemovalCountsOnceEvenWithSeveralStepsInAFrame) {
  World w;
  // The exit is only 1 away, so the customer is inside the removal radius from the first step on.
  GameObject* exit = AnchorAt("Exit", {1, 0, 0});
  NPC* customer = w.Settled({0, 0, 0}, {0, 0, 0}, 1, ModePayement::Cash, exit);
  const int before = w.spawner->TotalItems;
  customer->ItsTooLong = true;
  // If each of the six steps counted a removal, the spawner's total would fall by six instead of
  // one.
  w.engine.Frame(0.12f);  // six physics steps, each within 2.0 of the exit
  w.Frames(1);
  EXPECT_EQ(w.spawner->TotalItems, before - 1);
  EXPECT_TRUE(engine::FindObjectsOfType<NPC>().empty());
}

TEST(CustomerBasket, TheDoorVolumeHandsOutABasketWithASound) {
  World w;
  auto* sound = GameObject::Create("SoundEnterdNPC")->AddComponent<engine::AudioSource>();
  sound->clip = engine::AudioClip::Silent("bell", 0.2f);
  GameObject* pick = GameObject::Create("Basket Pick");
  pick->AddComponent<engine::BoxCollider>(Vector3(2, 2, 1))->SetIsTrigger(true);
  pick->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  pick->GetTransform()->SetPosition({0, 1, 3});
  // Built exactly like the door volume except for its name and place. The customer starts inside
  // it, at z -3 in a box covering -3.5 to -2.5, so it is certain to touch it.
  GameObject* other = GameObject::Create("CashierTrigger");
  other->AddComponent<engine::BoxCollider>(Vector3(2, 2, 1))->SetIsTrigger(true);
  other->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  other->GetTransform()->SetPosition({0, 1, -3});

  // The way from z -3 to 6 crosses the door volume at 2.5 to 3.5.
  NPC* customer = w.Settled({0, 0, -3}, {0, 0, 6}, 1, ModePayement::Cash);
  w.Frames(5);
  EXPECT_FALSE(customer->ShoppingBasket->ActiveSelf()) << "another volume hands out nothing";
  EXPECT_EQ(sound->PlayCount(), 0);
  ASSERT_TRUE(w.RunUntil([&] { return customer->ShoppingBasket->ActiveSelf(); }, 10)) << "walking in through the door";
  EXPECT_EQ(sound->PlayCount(), 1);

  // A served customer walking out through it plays nothing.
  NPC* served = w.Settled({0, 0, 0.5f}, {0, 0, 0.5f}, 1, ModePayement::Cash);
  // Marks the customer as served before it crosses the volume, so the play count must stay at the
  // 1 left by the first customer.
  served->FinishShopping = true;
  served->EndPosition->SetPosition({0, 0, 9});
  w.Frames(150);
  EXPECT_EQ(sound->PlayCount(), 1);
}

TEST(CustomerQueue, SpotsLieHalfAMetreApartBehindTheAnchor) {
  engine::Engine engine;
  GameObject* anchor = AnchorAt("Anchor", {2, 0, 1}, {0, 90, 0});  // faces +x
  const engine::Transform& t = *anchor->GetTransform();
  // The anchor faces +x, so the line grows towards -x: spot 3 lies at 2 - 3 * 0.5 = 0.5. Spot 0 is
  // the anchor itself.
  const Vector3 cases[] = {{2, 0, 1}, {1.5f, 0, 1}, {1, 0, 1}, {0.5f, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    const Vector3 spot = NPC::QueueSpot(t, k);
    EXPECT_NEAR(spot.x, cases[k].x, 1e-5f) << k;
    EXPECT_NEAR(spot.y, cases[k].y, 1e-5f) << k;
    EXPECT_NEAR(spot.z, cases[k].z, 1e-5f) << k;
  }
}

TEST(CustomerQueue, CustomersWalkToTheirSpotsAndWaitThereFacingTheCheckout) {
  World w;
  Counter counter = Counter::Build({0, 0, 0});
  std::vector<NPC*> line;
  for (int i = 0; i < 3; ++i) {
    NPC* c = w.Settled({6, 0, -3.0f + 2.0f * static_cast<float>(i)}, {6, 0, 0}, 1, ModePayement::Cash);
    // Tasks are started by hand below, which skips the shopping, so the paying zone has to be
    // given here.
    c->PayingZone = counter.payingZone->GetTransform();
    line.push_back(c);
  }
  for (NPC* c : line) {
    c->StartTask(c->GoToPose());
    // The pause between starts lets the customers join one after another, which fixes the order
    // the checks on `line[k]` rely on.
    w.Frames(30);
  }
  ASSERT_TRUE(w.RunUntil([&] { return line[0]->IsArrivedCashier && line[1]->IsArrivedCashier && line[2]->IsArrivedCashier; }, 30));
  auto* queue = counter.payingZone->GetComponent<CashPositionIndex>();
  ASSERT_NE(queue, nullptr) << "the first customer adds the queue list";
  ASSERT_EQ(queue->ListNPC.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const NPC* c = line[k];
    EXPECT_EQ(queue->ListNPC[k].Get(), c->GetGameObject());
    // The spots run along +x from the zone, 0, 0.5 and 1 away. The tolerance of 0.12 is well under
    // the spacing, so a customer on a neighbour's spot would fail.
    const Vector3 spot = counter.payingZone->GetTransform()->Position() + Vector3(0.5f * static_cast<float>(k), 0, 0);
    EXPECT_LT(Vector3::Distance(c->GetTransform()->Position(), spot), 0.12f) << "customer " << k;
    EXPECT_FALSE(c->Agent->IsEnabled());
    EXPECT_LT(engine::Quaternion::Angle(c->GetTransform()->Rotation(), counter.payingZone->GetTransform()->Rotation()), 0.1f);
    EXPECT_TRUE(c->LastStep);
  }
  EXPECT_EQ(counter.counter->TotalClients, 3);
  ASSERT_EQ(counter.counter->Clients.size(), 3u);
  EXPECT_EQ(counter.counter->Clients[2].Get(), line[2]->GetTransform());
}

// The checkout a customer chooses with these counts (-1: no cashier).
struct Choice {
  int counter;
  int cashier;
  bool toCounter;
};

TEST(CustomerCheckout, TheEmptierCheckoutIsChosen) {
  // The cases cover a clear difference both ways, a checkout with nobody waiting, and no cashier
  // at all. A cashier with 0 clients is a real choice and wins against 4, whereas -1 means none is
  // built.
  for (const Choice& c : {Choice{3, 1, false}, Choice{1, 3, true}, Choice{0, 2, true}, Choice{4, 0, false},
                          Choice{2, -1, true}, Choice{0, -1, true}}) {
    World w;
    Counter counter = Counter::Build({0, 0, 0});
    SideCashier* cashier = c.cashier >= 0 ? Cashier({0, 0, 8}) : nullptr;
    w.Frames(1);
    counter.counter->TotalClients = c.counter;
    if (cashier) cashier->TotalClients = c.cashier;
    NPC* customer = w.Settled({6, 0, 0}, {6, 0, 0}, 1, ModePayement::Cash);
    customer->PayingZone = counter.payingZone->GetTransform();
    // Both values are read before the task starts, because the task raises them by one each.
    const int limit = w.spawner->LimitCharacter, target = w.spawner->RandomTotalBuyers;
    // No frame runs before the checks, so the choice and the counting must happen in the task's
    // first stretch, before it first waits.
    customer->StartTask(customer->GoToPose());
    EXPECT_TRUE(customer->LastStep);
    EXPECT_EQ(w.spawner->LimitCharacter, limit + 1);
    EXPECT_EQ(w.spawner->RandomTotalBuyers, target + 1);
    const std::string label = std::to_string(c.counter) + " vs " + std::to_string(c.cashier);
    if (c.toCounter) {
      EXPECT_EQ(counter.counter->TotalClients, c.counter + 1) << label;
      // Only the totals were planted, not the lists, so the list holds just the new customer. With
      // 1 against 3 the counter's total becomes 2 while its list has one entry.
      EXPECT_EQ(counter.counter->Clients.size(), 1u) << label;
      if (cashier) {
        EXPECT_TRUE(cashier->Clients.empty()) << label;
      }
    } else {
      EXPECT_EQ(cashier->TotalClients, c.cashier + 1) << label;
      ASSERT_EQ(cashier->Clients.size(), 1u) << label;
      EXPECT_EQ(cashier->Clients[0].Get(), customer->GetTransform());
      EXPECT_TRUE(counter.counter->Clients.empty()) << label;
      EXPECT_NE(cashier->ArrivePoint->GetGameObject()->GetComponent<CashPositionIndex>(), nullptr);
    }
  }
}

TEST(CustomerCheckout, ATieIsAnEvenDrawAndAHiddenCashierTakesNobody) {
  World w(17);
  Counter counter = Counter::Build({0, 0, 0});
  SideCashier* cashier = Cashier({0, 0, 8});
  SideCashier* hidden = Cashier({0, 0, -8});
  // The hidden cashier has no clients, against 2 at the others, so it would win every draw if it
  // were considered.
  hidden->GetGameObject()->SetActive(false);
  w.Frames(1);
  int toCounter = 0;
  const int draws = 200;
  for (int i = 0; i < draws; ++i) {
    // The previous choice raised one of the totals to 3, so both are set back to restore the tie
    // before every draw.
    counter.counter->TotalClients = 2;
    cashier->TotalClients = 2;
    NPC* customer = w.Settled({6, 0, 0}, {6, 0, 0}, 1, ModePayement::Cash);
    customer->PayingZone = counter.payingZone->GetTransform();
    customer->StartTask(customer->GoToPose());
    if (counter.counter->TotalClients == 3) ++toCounter;
    // Each customer is destroyed after its choice, so they don't pile up on the shared starting
    // point over 200 draws.
    engine::Destroy(customer->GetGameObject());
  }
  // The expected share is 100 with a tolerance of 25, so 75 to 125 choices of the counter pass.
  EXPECT_NEAR(toCounter, draws / 2, draws / 8);
  EXPECT_EQ(hidden->TotalClients, 0);
  EXPECT_TRUE(hidden->Clients.empty());
}

TEST(CustomerCheckout, WithNoCheckoutAtAllItLeavesWithoutPaying) {
  World w;
  NPC* customer = w.Settled({6, 0, 0}, {6, 0, 0}, 1, ModePayement::Cash);
  customer->StartTask(customer->GoToPose());
  // Checked without stepping a frame: the task gives up at once when it finds nowhere to pay.
  EXPECT_TRUE(customer->ItsTooLong);
}

// A customer who takes goods and then has no checkout to pay at leaves
// them: they go back onto the slots they came from, never out of the shop.
TEST(CustomerCheckout, GoodsNotPaidForGoBackOntoTheirShelf) {
  World w;
  KeshShelf* unit = w.Unit("ShelfA", {6, 0, 0}, {1.0f}, 4);
  TriggerShelf* level = unit->Shelfs[0].Get();
  // The goods are kept by pointer so that the same objects can be found again on the shelf, not
  // just an equal number of them.
  const std::vector<GameObject*> stocked = w.Stock(level, 3, 2.5f);
  NPC* c = w.Settled({0, 0, -1}, {0, 0, -1}, 1, ModePayement::Cash);
  // The raw pointer is used while the customer exists, and this reference tells when it has been
  // removed.
  const engine::Ref<NPC> customer(c);
  ASSERT_TRUE(w.RunUntil([&] { return c->LastStep; }, 40)) << "it never finished shopping";
  ASSERT_FALSE(c->Items.empty());
  EXPECT_TRUE(c->ItsTooLong) << "no checkout: it leaves";
  ASSERT_TRUE(w.RunUntil([&] { return !customer; }, 60)) << "it never left";
  int onShelf = 0;
  for (GameObject* good : stocked)
    for (const auto& slot : level->SlotsMenu) onShelf += good->GetTransform()->Parent() == slot->GetTransform() ? 1 : 0;
  EXPECT_EQ(onShelf, 3);
  EXPECT_EQ(level->TotalItems, 3);
  EXPECT_EQ(unit->TotalItems, 3);
  // The level's record of free slots must agree with what really hangs on them, or later stocking
  // could put a second good on a taken slot.
  for (const auto& slot : level->SlotsMenu) EXPECT_EQ(level->IsFree(slot.Get()), slot->ChildCount() == 0);
}

TEST(StartAnimation, SetsParametersByModeOnAnAnimatorThatCanTakeThem) {
  engine::Engine engine;
  GameObject* go = GameObject::Create("Walker");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->AddParameter("Speed", engine::Animator::ParameterType::Float);
  anim->AddParameter("Step", engine::Animator::ParameterType::Int);
  anim->AddParameter("Busy", engine::Animator::ParameterType::Bool);
  anim->AddState("Idle", 1.0f, true);
  anim->AddState("Wave", 2.0f);
  engine.Frame(Step);

  KeshBackend::StartAnimation(anim, "Speed", 1.75f, AnimationMode::setfloat);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.75f);
  // -2.7 separates truncation from rounding down, which would give -3.
  KeshBackend::StartAnimation(anim, "Step", -2.7f, AnimationMode::setint);
  EXPECT_EQ(anim->GetInteger("Step"), -2) << "truncated toward zero";
  KeshBackend::StartAnimation(anim, "Step", 3.9f, AnimationMode::setint);
  EXPECT_EQ(anim->GetInteger("Step"), 3);
  KeshBackend::StartAnimation(anim, "Busy", 1, AnimationMode::setbool);
  EXPECT_TRUE(anim->GetBool("Busy"));
  // 1 has just set the parameter to true, so a false here shows that 0.5 was written as false and
  // not ignored.
  KeshBackend::StartAnimation(anim, "Busy", 0.5f, AnimationMode::setbool);
  EXPECT_FALSE(anim->GetBool("Busy"));
  // In this mode the name selects a state, not a parameter, and the number becomes the playback
  // speed.
  KeshBackend::StartAnimation(anim, "Wave", 0.5f, AnimationMode::normal);
  EXPECT_FLOAT_EQ(anim->speed, 0.5f);
  engine.Frame(Step);
  EXPECT_TRUE(anim->IsInState("Wave"));
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0, 0.02f) << "from its start";
  // 7 matches none of the modes used above, so the parameter must keep the 1.75 from the first
  // call instead of taking 9.
  KeshBackend::StartAnimation(anim, "Speed", 9, static_cast<AnimationMode>(7));
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.75f) << "an unknown mode does nothing";
}

TEST(StartAnimation, AnAnimatorThatCannotTakeThemIsOnlyLogged) {
  engine::Engine engine;
  GameObject* go = GameObject::Create("Sleeper");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->AddParameter("Speed", engine::Animator::ParameterType::Float);
  // The capture has to exist before the calls whose messages are looked up below.
  engine::Log::Capture log;
  anim->SetEnabled(false);
  KeshBackend::StartAnimation(anim, "Speed", 2, AnimationMode::setfloat);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
  EXPECT_TRUE(log.Contains("Animator Is Disabled For: Sleeper"));
  // The animator is enabled again so that the inactive object is the only reason left for refusing
  // the value.
  anim->SetEnabled(true);
  go->SetActive(false);
  KeshBackend::StartAnimation(anim, "Speed", 2, AnimationMode::setfloat);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0) << "an inactive object counts as disabled";
  KeshBackend::StartAnimation(nullptr, "Speed", 2, AnimationMode::setfloat);
  EXPECT_TRUE(log.Contains("Animator Is Disabled For: "));
}

TEST(StartAnimation, RunAnimationFollowsTheAgentAndIgnoresThePaymentModes) {
  World w;
  NPC* customer = w.Settled({0, 0, 0}, {0, 0, 8}, 1, ModePayement::Cash);
  // The agent has to be moving first, since a speed of 0 would make walking and idle look the
  // same.
  ASSERT_TRUE(w.RunUntil([&] { return customer->Agent->Velocity().Magnitude() > 0.5f; }, 3));
  customer->RunAnimation(AnimationModeStart::Walk);
  const float walking = customer->Anim->GetFloat("Speed");
  EXPECT_NEAR(walking, customer->Agent->Velocity().Magnitude(), 1e-5f);
  customer->RunAnimation(AnimationModeStart::GiveCash);
  customer->RunAnimation(AnimationModeStart::GiveCard);
  // The parameter still holds the walking speed, so neither payment mode wrote to it. Idle then
  // sets it to 0 although the agent hasn't been stopped.
  EXPECT_FLOAT_EQ(customer->Anim->GetFloat("Speed"), walking);
  customer->RunAnimation(AnimationModeStart::Idle);
  EXPECT_FLOAT_EQ(customer->Anim->GetFloat("Speed"), 0);
}

}  // namespace
