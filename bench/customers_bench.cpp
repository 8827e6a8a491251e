// One frame of the real shop with customers in every phase of their visit:
// walking up, waiting at the window, walking to a shelf unit, shopping,
// walking to and waiting at a checkout, and leaving with their bags. The
// per-customer counter is the frame's time divided by the customers in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/ShopFixture.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"

namespace {

using bench::FrameTime;

// A returning shop with both expansions open and ten wooden shelf units
// full of chips (four levels of six): five along the back of the second
// expansion, five along the first.
void FillStore(engine::KeyValueStore& store) {
  bench::ReturningShop(store, true);
  std::vector<std::string> lines;
  const float y = content::Room::Ground;
  std::vector<engine::Vector3> spots;
  for (int i = 0; i < 5; ++i) spots.push_back({-5.0f + 2.5f * static_cast<float>(i), y, 10.0f});
  for (int i = 0; i < 5; ++i) spots.push_back({9.6f, y, -4.5f + 2.4f * static_cast<float>(i)});
  int32_t count = 0;
  for (const auto& at : spots) {
    lines.push_back(bench::ShelfUnitLine(store, count, at, 4, "0"));
    ++count;
  }
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
}

void BM_FrameWithCustomers(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  const int32_t customers = static_cast<int32_t>(state.range(0));
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  FillStore(store);
  engine::Random::Seed(42);
  auto shop = bench::SettledShop(1.0f);  // restored, registered, stocked
  engine::Engine& engine = *shop;
  if (!bench::OpenWithCustomers(engine, customers, 10)) {
    state.SkipWithError("the shop did not come up with its shelf units");
    return;
  }

  for (auto _ : state) engine.Frame(FrameTime);

  // Where the customers stand once the frames are measured.
  bench::CountPhases(state);
  if (customers > 0)
    state.counters["per_customer"] = benchmark::Counter(
        static_cast<double>(customers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Log::SetEnabled(true);
}
// 120 frames: two seconds in which the mix of phases barely changes.
BENCHMARK(BM_FrameWithCustomers)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(120);

}  // namespace
