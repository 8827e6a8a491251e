// One box's pose save into the saved world records as the records grow:
// what every awake box lying in the shop costs a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/WorldRecord.h"
#include "tests/support/TempDir.h"

namespace {

// range(0) boxes of chips with range(1) different counts (so range(0)/range(1)
// are alike: the same identity), each saving its own line in turn. range(2) 0:
// the save only; 1: stored as the whole value into an in-memory store, 2:
// into the SQLite store, as the game does after every save.
// range(1) 12: a shop of part-used boxes; 1: full boxes of one kind.
void BM_PoseSave(benchmark::State& state) {
  const auto records = static_cast<int32_t>(state.range(0));
  const auto kinds = static_cast<int32_t>(state.range(1));
  std::vector<std::string> lines;
  for (int32_t i = 0; i < records; ++i)
    lines.push_back(WorldRecord::FormatLine("Interactive Box", "薯片", "icon_chips", 0, 1 + i % kinds,
                                            {static_cast<float>(i % 40) * 0.8f, 0.2f, static_cast<float>(i / 40) * 0.8f},
                                            {}));
  testing_support::TempDir dir;
  std::unique_ptr<engine::KeyValueStore> store;
  if (state.range(2) == 1) store = std::make_unique<engine::MemoryStore>();
  if (state.range(2) == 2) store = std::make_unique<engine::SqliteStore>(dir / "shop.db");
  WorldRecord::Table table;
  table.Load(WorldRecord::JoinLines(lines));
  int32_t box = 0;
  float drift = 0;
  for (auto _ : state) {
    // A settling box: a little lower every save.
    drift += 0.001f;
    const engine::Vector3 at(static_cast<float>(box % 40) * 0.8f, 0.2f - drift, 1.0f);
    table.SavePose("Interactive Box", "icon_chips", "薯片", 1 + box % kinds, at, {0, drift, 0}, nullptr,
                   static_cast<WorldRecord::Table::Holder>(box + 1));
    if (store) store->SetString("GamePlayContainers", table.Value());
    table.MarkSaved();
    box = (box + 1) % records;
  }
  state.counters["alike"] = static_cast<double>(records / kinds);
}
BENCHMARK(BM_PoseSave)
    ->ArgsProduct({{100, 1000, 5000}, {12, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
