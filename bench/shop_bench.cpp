// The real shop scene as it grows: starting a shop that has many saved
// boxes and shelf units, and one frame of a shop full of boxes at rest.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/ShopFixture.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"

namespace {

using bench::FrameTime;

// Open floor, clear of the counter, the desk and the dumpster: the shop,
// both expansion areas and the pavement.
struct Area {
  float x0, x1, z0, z1;
};
constexpr Area Floors[] = {{-3.4f, 6.6f, -5.5f, 5.5f},
                           {7.5f, 11.6f, -5.6f, 5.6f},
                           {-6.6f, 6.6f, 6.5f, 10.6f},
                           {-15.5f, 3.4f, -10.6f, -6.6f},
                           {6.6f, 15.5f, -10.6f, -6.6f}};
constexpr float Spacing = 0.8f;

int32_t Columns(const Area& a) { return static_cast<int32_t>((a.x1 - a.x0) / Spacing) + 1; }
int32_t Rows(const Area& a) { return static_cast<int32_t>((a.z1 - a.z0) / Spacing) + 1; }

// The height of a small box.
constexpr float BoxHeight = 0.36f;

// The i-th box spot: one box per spot over all the floor, then a layer up,
// each lying where it would come to rest, as a saved shop records it.
engine::Vector3 Spot(int32_t i) {
  int32_t perLayer = 0;
  for (const Area& a : Floors) perLayer += Columns(a) * Rows(a);
  const float y = content::Room::Ground + BoxHeight * (0.5f + static_cast<float>(i / perLayer));
  i %= perLayer;
  for (const Area& a : Floors) {
    const int32_t n = Columns(a) * Rows(a);
    if (i < n)
      return {a.x0 + Spacing * static_cast<float>(i % Columns(a)), y, a.z0 + Spacing * static_cast<float>(i / Columns(a))};
    i -= n;
  }
  return {0, y, 0};
}

// One shelf unit standing in rows of its own, away from the boxes, its first
// level stocked and priced.
std::string ShelfUnitLine(engine::KeyValueStore& store, int32_t index) {
  const engine::Vector3 at{20.0f + 3.0f * static_cast<float>(index % 30), content::Room::Ground,
                           -10.0f + 2.0f * static_cast<float>(index / 30)};
  return bench::ShelfUnitLine(store, index, at, 1, "3");
}

// A returning shop with `records` saved objects: one shelf unit (its first
// level stocked and priced) per ten records, small boxes of goods for the rest.
void FillStore(engine::KeyValueStore& store, int32_t records) {
  bench::ReturningShop(store, false);
  std::vector<std::string> lines;
  int32_t shelves = 0, boxes = 0;
  for (int32_t i = 0; i < records; ++i) {
    if (i % 10 == 0) {
      lines.push_back(ShelfUnitLine(store, shelves++));
    } else {
      lines.push_back(bench::BoxLine(boxes, Spot(boxes)));
      ++boxes;
    }
  }
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
}

// A data folder for this process's start-ups.
struct DataFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("kesh-bench-" + std::to_string(getpid()));
  DataFolder() { std::filesystem::create_directories(path); }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The shop a player restores was started before, and its data folder keeps
// what that start worked out (the mesh of the fixed scenery, which a start
// builds once someone walks). One untimed start of the same shop without
// its records leaves it there.
void StartedBefore(const std::filesystem::path& folder) {
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  FillStore(store, 0);
  auto engine = bench::ShopEngine(folder);
  engine->LoadSceneNow(content::ShopScene::Name);
  engine->Frame(FrameTime);
  engine->GetSubsystem<engine::NavigationWorld>().Build();
}

// From loading the scene until every restored box and shelf unit has
// registered itself and the shelves have reloaded their goods; `started`:
// the shop was started before in this data folder.
void ShopStartup(benchmark::State& state, bool started) {
  engine::Log::SetEnabled(false);
  const int32_t records = static_cast<int32_t>(state.range(0));
  DataFolder folder;
  if (started) StartedBefore(folder.path);
  double kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::MemoryStore store;
    engine::Prefs::Scope scope(store);
    FillStore(store, records);
    // The game's one generator runs on from start-up to start-up: where the
    // first customer comes in, and so which boxes it wakes, would depend on
    // the runs before.
    engine::Random::Seed(1);
    if (!started) std::filesystem::remove(folder.path / "navigation-mesh.kept");
    auto engine = bench::ShopEngine(folder.path);
    state.ResumeTiming();

    engine->LoadSceneNow(content::ShopScene::Name);
    for (int i = 0; i < 18; ++i) engine->Frame(FrameTime);

    state.PauseTiming();
    if (engine::FindObjectsOfType<KeshBox>().size() + engine::FindObjectsOfType<KeshReference>().size() <
        static_cast<size_t>(records))
      state.SkipWithError("not every record was restored");
    // Restored boxes lie where they came to rest: awake ones cost every step.
    int32_t awake = 0;
    for (KeshBox* box : engine::FindObjectsOfType<KeshBox>())
      if (auto* body = box->GetGameObject()->GetComponent<engine::Rigidbody>(); body && !body->IsSleeping()) ++awake;
    state.counters["boxes_awake"] = awake;
    kept += engine->GetSubsystem<engine::NavigationWorld>().KeptBuildCount();
    engine.reset();
    state.ResumeTiming();
  }
  // The builds that read the kept mesh, a start-up: 1 when every one did.
  state.counters["mesh_kept"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Log::SetEnabled(true);
}
void BM_ShopStartup(benchmark::State& state) { ShopStartup(state, true); }
BENCHMARK(BM_ShopStartup)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);
// The same shop started in a data folder that keeps nothing yet.
void BM_ShopStartupInANewFolder(benchmark::State& state) { ShopStartup(state, false); }
BENCHMARK(BM_ShopStartupInANewFolder)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A shop with `boxes` boxes of chips (twelve kinds of count) lying side by
// side on the floor, loaded and settled, and nobody walking in it.
std::unique_ptr<engine::Engine> BoxShop(engine::KeyValueStore& store, int32_t boxes) {
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  std::vector<std::string> lines;
  for (int32_t i = 0; i < boxes; ++i)
    lines.push_back(WorldRecord::FormatLine("Interactive Box", "薯片", "icon_chips", 0, 1 + i % 12,
                                            Spot(i), {}));
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
  auto engine = bench::SettledShop(5.0f);  // registered, fallen and settled
  // Boxes alone, as in the empty shop's row: walking customers are the full
  // shop's and the crowd's rows.
  bench::NoCustomers(*engine);
  engine->RunFor(1.0f, FrameTime);
  return engine;
}

// One frame of a shop with N boxes of goods lying side by side on the floor
// and nobody touching them: what every frame costs a busy shop.
void BM_FrameWithIdleBoxes(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  const int32_t boxes = static_cast<int32_t>(state.range(0));
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  auto engine = BoxShop(store, boxes);
  if (engine::FindObjectsOfType<KeshBox>().size() != static_cast<size_t>(boxes)) state.SkipWithError("boxes missing");
  for (auto _ : state) engine->Frame(FrameTime);
  // Boxes at rest should be asleep: awake ones cost a step and a record write.
  int32_t sleeping = 0;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>())
    if (auto* body = box->GetGameObject()->GetComponent<engine::Rigidbody>(); body && body->IsSleeping()) ++sleeping;
  state.counters["sleeping"] = sleeping;
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithIdleBoxes)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same shop with one box in ten shoved a little every frame, as boxes
// knocked about by the player and customers are: each moved box saves its
// pose into the world records.
void BM_FrameWithMovingBoxes(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  const int32_t boxes = static_cast<int32_t>(state.range(0));
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  auto engine = BoxShop(store, boxes);
  std::vector<engine::Transform*> moving;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>())
    if (moving.size() * 10 < static_cast<size_t>(boxes)) moving.push_back(box->GetTransform());
  float shove = 0.02f;
  for (auto _ : state) {
    for (engine::Transform* t : moving) t->SetPosition(t->Position() + engine::Vector3(shove, 0, 0));
    shove = -shove;
    engine->Frame(FrameTime);
  }
  state.counters["moving"] = static_cast<double>(moving.size());
  // The shoved boxes are awake; any other awake box was woken by them.
  int32_t awake = 0;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>())
    if (auto* body = box->GetGameObject()->GetComponent<engine::Rigidbody>(); body && !body->IsSleeping()) ++awake;
  state.counters["awake"] = awake;
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithMovingBoxes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of a shop with N stocked and priced shelf units.
void BM_FrameWithShelfUnits(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  const int32_t units = static_cast<int32_t>(state.range(0));
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  std::vector<std::string> lines;
  for (int32_t i = 0; i < units; ++i) lines.push_back(ShelfUnitLine(store, i));
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
  auto engine = bench::SettledShop(3.0f);
  if (engine::FindObjectsOfType<KeshReference>().size() < static_cast<size_t>(units))
    state.SkipWithError("shelf units missing");
  for (auto _ : state) engine->Frame(FrameTime);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithShelfUnits)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
