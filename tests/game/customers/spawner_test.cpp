/*
 * Drives the customer spawner frame by frame and checks when it creates a customer, what that
 * customer is given and how the cap and the target hold it back. Each test builds a SpawnScene,
 * which seeds the random numbers and creates the spawner with its points and models, and then
 * steps the engine. The spawner creates while its own count TotalItems is below both the target
 * RandomTotalBuyers and the cap LimitCharacter. The tests write these fields directly to reach a
 * state without waiting for real customers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/customers/KeshNPC.h"
#include "game/customers/NPC.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float Dt = 1.0f / 60;

// A spawner with three spawn points A, B, C, two waypoints and two bare
// models (no agent: the customers it makes stand where they are).
struct SpawnScene {
  // Bare models have no animator; their customers' diagnostics stay quiet.
  engine::Log::Capture quiet;
  // The order of these members matters. The scope refers to the store, and the engine comes last,
  // so it is destroyed first, while both are still there.
  engine::MemoryStore store;
  engine::Prefs::Scope scope{store};
  engine::Engine engine;
  KeshNPC* spawner = nullptr;
  std::vector<engine::Transform*> points;

  explicit SpawnScene(uint32_t seed) {
    // Seeded before the spawner exists, so all of its random choices follow from the seed.
    engine::Random::Seed(seed);
    spawner = GameObject::Create("Spawner")->AddComponent<KeshNPC>();
    for (const char* name : {"A", "B", "C"}) {
      GameObject* p = GameObject::Create(name);
      // The points stand 10 apart on x, at 0, 10 and 20, taken from the number already stored.
      p->GetTransform()->SetPosition({static_cast<float>(points.size()) * 10, 0, 0});
      points.push_back(p->GetTransform());
      spawner->PointSpawn.emplace_back(p->GetTransform());
    }
    for (int i = 0; i < 2; ++i) spawner->TargetWayPoint.emplace_back(GameObject::Create("WayPoint")->GetTransform());
    spawner->LookAtIdle = GameObject::Create("LookAtIdle")->GetTransform();
    spawner->PayingZone = GameObject::Create("PayingZone")->GetTransform();
    for (const char* name : {"Model_1", "Model_2"}) {
      GameObject* model = GameObject::Create(name);
      model->SetActive(false);
      spawner->LISTNPC.emplace_back(model);
    }
  }

  // Counts the real customers in the scene. The spawner's TotalItems is a separate number that
  // some tests set by hand.
  std::vector<NPC*> Customers() { return engine::FindObjectsOfType<NPC>(); }
};

// Both ends belong to the range: 7 and 16 pass, while 7.5 fails because it differs from its floor.
bool WholeSecondsInRange(float t) { return t == std::floor(t) && t >= 7 && t <= 16; }

TEST(Spawner, TheFirstCustomerComesInTheFirstFrameAndTheNextWhenTheTimerHasRunOut) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SpawnScene scene(seed);
    scene.engine.Frame(Dt);
    ASSERT_EQ(scene.Customers().size(), 1u) << "seed " << seed;
    EXPECT_EQ(scene.spawner->TotalItems, 1);
    // Read right after the first customer, before any of it has run down, so it is the full wait
    // until the next one.
    const float timer = scene.spawner->TimeBtw;
    ASSERT_TRUE(WholeSecondsInRange(timer)) << timer;

    // The timer runs down while the count equals the target; the frame
    // after it has run out raises the target and the next one creates.
    int frames = 0;
    // The limit of 1200 frames is 20 seconds, longer than the longest timer of 16, so a spawner
    // that stalls fails the check below and does not hang the test.
    while (scene.Customers().size() == 1 && frames < 20 * 60) {
      scene.engine.Frame(Dt);
      ++frames;
    }
    ASSERT_EQ(scene.Customers().size(), 2u);
    // A timer of 7 s is 420 frames. The small amount taken off keeps a rounding error such as
    // 420.00001 from being counted as 421.
    const int runOut = static_cast<int>(std::ceil(timer / Dt - 1e-3));
    // The two extra frames are the one that raises the target and the one that creates. A timer of
    // 7 s therefore gives 422 frames, with one either way for rounding.
    EXPECT_NEAR(frames, runOut + 2, 1) << "seed " << seed << ", timer " << timer;
    EXPECT_EQ(scene.spawner->RandomTotalBuyers, 2);
    EXPECT_TRUE(WholeSecondsInRange(scene.spawner->TimeBtw));
  }
}

TEST(Spawner, EachCustomerGetsItsAnchorsAndAModelCopyWithItsComponent) {
  SpawnScene scene(7);
  scene.engine.Frame(Dt);
  // at() throws on an empty list, so a missing customer fails the test here and is not read as a
  // bad pointer.
  NPC* customer = scene.Customers().at(0);
  const engine::Transform* spawn = customer->StartPosition.Get();
  ASSERT_NE(spawn, nullptr);
  EXPECT_NE(customer->EndPosition.Get(), spawn);
  EXPECT_NE(customer->Target.Get(), nullptr);
  EXPECT_EQ(customer->LookAtWindow.Get(), scene.spawner->LookAtIdle.Get());
  EXPECT_EQ(customer->PayingZone.Get(), scene.spawner->PayingZone.Get());
  EXPECT_EQ(customer->ManagerNPC.Get(), scene.spawner);
  const std::string& model = customer->GetGameObject()->name;
  EXPECT_TRUE(model == "Model_1" || model == "Model_2") << model;
  EXPECT_TRUE(customer->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(customer->HasStarted()) << "a copy made in an update starts within the frame";
  for (const auto& m : scene.spawner->LISTNPC) EXPECT_FALSE(m->ActiveSelf()) << "the models stay templates";
}

TEST(Spawner, TheExitIsTheLastOtherSpawnPoint) {
  SpawnScene scene(1);
  const auto& p = scene.points;  // A, B, C
  // The last point in the list wins unless the customer came from it. From A and B that is C; from
  // C it is B.
  EXPECT_EQ(scene.spawner->ExitFor(p[0]), p[2]);
  EXPECT_EQ(scene.spawner->ExitFor(p[1]), p[2]);
  EXPECT_EQ(scene.spawner->ExitFor(p[2]), p[1]);
  // A single spawn point: the customer leaves the way it came.
  scene.spawner->PointSpawn.resize(1);
  EXPECT_EQ(scene.spawner->ExitFor(p[0]), p[0]);
}

TEST(Spawner, AtTheCapNothingIsCreatedAndTheTimerStands) {
  SpawnScene scene(3);
  scene.engine.Frame(Dt);
  // Only one customer really exists. The spawner goes by its own count, so setting 7 is enough to
  // reach the cap.
  scene.spawner->TotalItems = 7;
  // The target is above the count, so it is the cap alone that prevents a creation.
  scene.spawner->RandomTotalBuyers = 9;
  scene.spawner->TimeBtw = 4;
  const size_t before = scene.Customers().size();
  // Two seconds of frames. A running timer would go from 4 to 2, far outside what the check below
  // accepts.
  for (int i = 0; i < 120; ++i) scene.engine.Frame(Dt);
  EXPECT_EQ(scene.Customers().size(), before);
  EXPECT_FLOAT_EQ(scene.spawner->TimeBtw, 4);
  EXPECT_EQ(scene.spawner->RandomTotalBuyers, 9);
}

TEST(Spawner, ACustomerGoingToPayRaisesCapAndTargetSoAnEighthComes) {
  SpawnScene scene(11);
  scene.engine.Frame(Dt);
  // Seven alive, target seven, cap seven.
  scene.spawner->TotalItems = 7;
  scene.spawner->RandomTotalBuyers = 7;
  scene.engine.Frame(Dt);
  // Taken after a frame at the full cap, so the comparison below starts from a settled scene.
  const size_t before = scene.Customers().size();

  scene.spawner->CustomerWentToPay();
  EXPECT_EQ(scene.spawner->LimitCharacter, 8);
  EXPECT_EQ(scene.spawner->RandomTotalBuyers, 8);
  // The single raise from 7 to 8 leaves room for one customer. The next frame creates it, and the
  // one after finds count and cap equal again.
  scene.engine.Frame(Dt);
  EXPECT_EQ(scene.Customers().size(), before + 1);
  EXPECT_EQ(scene.spawner->TotalItems, 8);
  scene.engine.Frame(Dt);
  EXPECT_EQ(scene.Customers().size(), before + 1) << "the cap holds again";
}

TEST(Spawner, TheCapStopsGrowingAtTheMostLiveCustomers) {
  SpawnScene scene(11);
  const int32_t most = KeshNPC::MostLiveCustomers;
  scene.spawner->LimitCharacter = most - 1;
  scene.spawner->CustomerWentToPay();
  EXPECT_EQ(scene.spawner->LimitCharacter, most);
  // Read between the two calls: the first brings the cap to its maximum, the second must raise the
  // target alone.
  const int32_t target = scene.spawner->RandomTotalBuyers;
  scene.spawner->CustomerWentToPay();
  EXPECT_EQ(scene.spawner->LimitCharacter, most);
  EXPECT_EQ(scene.spawner->RandomTotalBuyers, target + 1) << "the target still grows";
}

TEST(Spawner, TheTimerIsAlwaysAWholeNumberOfSecondsFromSevenToSixteen) {
  SpawnScene scene(21);
  std::set<float> seen;
  // Cap and target lie far above the 400 frames run here, so the spawner can keep creating and
  // drawing new timers without waiting for one to run out.
  scene.spawner->LimitCharacter = 1000;
  scene.spawner->RandomTotalBuyers = 1000;
  // With ten possible values, the chance that 400 draws miss a given one is 0.9^400, which is
  // practically nil.
  for (int i = 0; i < 400; ++i) {
    scene.engine.Frame(Dt);
    seen.insert(scene.spawner->TimeBtw);
  }
  for (float t : seen) EXPECT_TRUE(WholeSecondsInRange(t)) << t;
  EXPECT_EQ(seen.size(), 10u) << "every value from 7 to 16 turns up";
}

TEST(Spawner, WithoutModelsOrSpawnPointsNothingIsCreatedAndNothingBreaks) {
  SpawnScene scene(2);
  scene.spawner->LISTNPC.clear();
  for (int i = 0; i < 10; ++i) scene.engine.Frame(Dt);
  EXPECT_TRUE(scene.Customers().empty());
  // An attempt that creates nobody must not be counted, or it would use up a place under the cap.
  EXPECT_EQ(scene.spawner->TotalItems, 0);
}

}  // namespace
