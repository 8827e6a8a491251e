// One frame of the whole game as a busy day has it, and what it cannot go
// below: the same scene's Bullet step and Detour crowd update alone, timed
// in the same run. floor_ratio is the frame over that floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/ShopFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/stock/KeshBox.h"

namespace {

using bench::FrameTime;
using Clock = std::chrono::steady_clock;

constexpr int32_t Customers = 200;
constexpr int32_t Units = 50;
constexpr int32_t Boxes = 200;

// Where the shelf units stand, facing the street: rows across the shop and
// both expansions, and on the lawns beside the building.
std::vector<engine::Vector3> UnitSpots() {
  const float y = content::Room::Ground;
  std::vector<engine::Vector3> spots;
  for (float z : {-3.0f, 0.0f, 3.0f, 5.0f})
    for (float x : {-1.5f, 1.0f, 3.5f, 6.0f}) spots.push_back({x, y, z});
  for (float z : {-4.0f, -1.0f, 2.0f, 5.0f})
    for (float x : {8.5f, 11.0f}) spots.push_back({x, y, z});
  for (float z : {8.0f, 10.4f})
    for (float x : {-5.5f, -3.0f, -0.5f, 2.0f, 4.5f}) spots.push_back({x, y, z});
  for (float z : {-3.0f, 0.0f, 3.0f, 6.0f, 9.0f})
    for (float x : {-14.5f, -12.0f, -9.5f, 14.0f}) spots.push_back({x, y, z});
  spots.resize(Units);
  return spots;
}

// Small boxes of goods lying side by side on the road, clear of the
// customers' way along the pavement.
engine::Vector3 BoxSpot(int32_t i) {
  return {-15.5f + 0.8f * static_cast<float>(i % 39), content::Room::Ground + 0.2f,
          -16.5f + 0.8f * static_cast<float>(i / 39)};
}

void FillStore(engine::KeyValueStore& store) {
  bench::ReturningShop(store, true);
  std::vector<std::string> lines;
  const std::vector<engine::Vector3> spots = UnitSpots();
  for (int32_t i = 0; i < Units; ++i)
    lines.push_back(bench::ShelfUnitLine(store, i, spots[static_cast<size_t>(i)], 4, "3"));
  for (int32_t i = 0; i < Boxes; ++i) lines.push_back(bench::BoxLine(i, BoxSpot(i)));
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
}

template <class Fn>
double MeanMicroseconds(int repeats, Fn&& fn) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) fn();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeats;
}

void BM_FullShopFrame(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  FillStore(store);
  engine::Random::Seed(42);
  auto shop = bench::SettledShop(3.0f);  // restored, fallen, settled, stocked
  engine::Engine& engine = *shop;
  if (engine::FindObjectsOfType<KeshBox>().size() != static_cast<size_t>(Boxes) ||
      !bench::OpenWithCustomers(engine, Customers, Units)) {
    state.SkipWithError("the shop did not come up with its boxes and shelf units");
    return;
  }

  const auto start = Clock::now();
  for (auto _ : state) engine.Frame(FrameTime);
  const double frameUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  bench::CountPhases(state);

  // The floor, on the scene as the frames left it. A frame of 1/60 s holds
  // 0.02 s steps five times in six.
  auto& physics = engine.GetSubsystem<engine::PhysicsWorld>();
  auto& navigation = engine.GetSubsystem<engine::NavigationWorld>();
  constexpr int Repeats = 120;
  const double stepUs = MeanMicroseconds(Repeats, [&] { physics.SimulationStepOnly(engine::Engine::FixedStep); });
  const double crowdUs = MeanMicroseconds(Repeats, [&] { navigation.CrowdStepOnly(FrameTime); });
  const double floorUs = stepUs * (FrameTime / engine::Engine::FixedStep) + crowdUs;
  state.counters["bullet_step_us"] = stepUs;
  state.counters["crowd_update_us"] = crowdUs;
  state.counters["floor_us"] = floorUs;
  state.counters["floor_ratio"] = frameUs / floorUs;
  engine::Log::SetEnabled(true);
}
// Four seconds of play: the mix of phases barely changes.
BENCHMARK(BM_FullShopFrame)->Unit(benchmark::kMicrosecond)->Iterations(240);

// The shop with nothing in it yet: closed, no customers, no goods, the
// player standing at the door.
void BM_EmptyShopFrame(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  bench::ReturningShop(store, false);
  auto shop = bench::SettledShop(3.0f);
  if (!bench::NoCustomers(*shop)) state.SkipWithError("the shop has no spawner");
  shop->RunFor(1.0f, FrameTime);
  for (auto _ : state) shop->Frame(FrameTime);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_EmptyShopFrame)->Unit(benchmark::kMicrosecond);

// The engine alone: a frame of a scene with nothing in it.
void BM_EmptySceneFrame(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.Frame(FrameTime);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
