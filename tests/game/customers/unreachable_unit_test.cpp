// Boxes may be left anywhere, a shelf unit's spot included. A customer whose
// way ends short of its unit takes the goods from there when they are within
// reach; otherwise it gives the unit up, leaves, and the player is told what
// is in the way, once; the next customers shop elsewhere.

#include <gtest/gtest.h>

#include <string>

#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"
#include "tests/game/customers/CustomerWorld.h"

using namespace customers_test;

namespace {

// A dropped box, as far as the customers' way is concerned: it cuts a hole
// of `size` into the walkable floor around `at`.
GameObject* DroppedBox(const Vector3& at, const Vector3& size, const std::string& goods) {
  GameObject* box = GameObject::Create("Interactive Box");
  box->GetTransform()->SetPosition(at);
  box->AddComponent<engine::NavMeshObstacle>()->SetBox(Vector3::Zero(), size);
  box->AddComponent<KeshBox>()->ItemName = goods;
  return box;
}

TEST(UnreachableUnit, ACustomerGivesItUpLeavesAndThePlayerIsToldWhatIsInTheWayOnce) {
  World w;
  KeshShelf* blocked = w.Unit("ShelfBlocked", {6, 0, 0}, {1.0f}, 4);
  blocked->GetGameObject()->AddComponent<KeshReference>()->ItemName = "木货架";
  w.Stock(blocked->Shelfs[0].Get(), 3, 0);
  const Vector3 spot = blocked->PointTarget->GetTransform()->Position();
  DroppedBox(spot, {3.5f, 1, 3.5f}, "薯片");  // the floor around the spot is gone
  w.Frames(30);

  NPC* first = w.Settled({0, 0, -1}, {0, 0, -1}, 1, ModePayement::Cash);
  const Ref<NPC> firstRef(first);
  ASSERT_TRUE(w.RunUntil([&] { return first->SelectedShelf.Get() == blocked; }, 5));
  ASSERT_TRUE(w.RunUntil([&] { return first->ItsTooLong; }, 30)) << "it waits for ever";
  EXPECT_TRUE(first->UnitOutOfReach);
  EXPECT_FALSE(blocked->IsOnUse) << "the unit is given up";
  EXPECT_TRUE(blocked->Blocked());
  EXPECT_TRUE(w.RunUntil([&] { return !firstRef; }, 60)) << "it leaves";
  EXPECT_EQ(w.Count("木货架前有薯片的箱子挡路，顾客过不去"), 1);

  // The next customer shops at a unit it can reach; the blocked one is not
  // tried again for a while, and nothing more is said.
  KeshShelf* open = w.Unit("ShelfOpen", {-6, 0, 0}, {1.0f}, 4);
  w.Stock(open->Shelfs[0].Get(), 3, 0);
  w.Frames(30);
  NPC* second = w.Settled({0, 0, -1}, {0, 0, -1}, 1, ModePayement::Cash);
  ASSERT_TRUE(w.RunUntil([&] { return static_cast<bool>(second->SelectedShelf); }, 5));
  EXPECT_EQ(second->SelectedShelf.Get(), open);
  EXPECT_TRUE(w.RunUntil([&] { return !second->Items.empty(); }, 40)) << "the shop goes on selling";
  EXPECT_EQ(w.banners.size(), 1u) << (w.banners.empty() ? "" : w.banners.back());
}

TEST(UnreachableUnit, ABoxOnTheSpotLeavesTheGoodsWithinReach) {
  World w;
  KeshShelf* unit = w.Unit("ShelfA", {6, 0, 0}, {1.0f}, 4);
  w.Stock(unit->Shelfs[0].Get(), 3, 0);
  const Vector3 spot = unit->PointTarget->GetTransform()->Position();
  DroppedBox(spot, {0.6f, 0.5f, 0.6f}, "可乐");
  w.Frames(30);
  NPC* c = w.Settled({0, 0, -1}, {0, 0, -1}, 1, ModePayement::Cash);
  ASSERT_TRUE(w.RunUntil([&] { return c->IsHoldWaiting || c->ItsTooLong; }, 30));
  EXPECT_TRUE(c->IsHoldWaiting) << "gave up a unit within reach";
  EXPECT_LE(Vector3::Distance(c->GetTransform()->Position(), spot), NPC::ShelfReach);
  EXPECT_TRUE(w.RunUntil([&] { return !c->Items.empty(); }, 20));
  EXPECT_TRUE(w.banners.empty());
}

}  // namespace
