// One frame of the real shop with customers in every phase of their visit:
// walking up, waiting at the window, walking to a shelf unit, shopping,
// walking to and waiting at a checkout, and leaving with their bags. The
// per-customer counter is the frame's time divided by the customers in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/catalog/CatalogLoader.h"
#include "content/shop/Room.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/checkout/CashRegister.h"
#include "game/customers/KeshNPC.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/WorldRecord.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ShelfSlotRecord.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

std::shared_ptr<const content::CatalogData> Catalog() {
  static auto catalog = std::make_shared<const content::CatalogData>(
      content::CatalogLoader::LoadFile(content::CatalogLoader::DefaultPath()));
  return catalog;
}

// A returning shop with both expansions open and ten wooden shelf units
// full of chips (four levels of six): five along the back of the second
// expansion, five along the first.
void FillStore(engine::KeyValueStore& store) {
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  store.SetString(KeshRef::ExpandBoxOne, "done");
  store.SetString(KeshRef::ExpandBoxTwo, "done");
  store.SetFloat(KeshRef::CashValue, 700);
  std::vector<std::string> lines;
  const float y = content::Room::Ground;
  std::vector<engine::Vector3> spots;
  for (int i = 0; i < 5; ++i) spots.push_back({-5.0f + 2.5f * static_cast<float>(i), y, 10.0f});
  for (int i = 0; i < 5; ++i) spots.push_back({9.6f, y, -4.5f + 2.4f * static_cast<float>(i)});
  int32_t count = 0;
  for (const auto& at : spots) {
    const std::string line = WorldRecord::FormatLine("ShelfWood", "木货架", "icon_shelf_wood", 1, count++, at, {});
    for (int32_t level = 1; level <= 4; ++level)
      for (int32_t slot = 1; slot <= 6; ++slot) {
        const std::string slotName = "Slot_" + std::to_string(level) + "_" + std::to_string(slot);
        store.SetString(ShelfSlotRecord::Key(line, slotName, "ShelfWood"),
                        ShelfSlotRecord::Compose({slotName, "icon_chips", "薯片", true, "0"}));
      }
    lines.push_back(line);
  }
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(lines));
}

// Puts the i-th customer into one of six phases of its visit.
void Stage(NPC& c, int32_t i, const std::vector<KeshShelf*>& units) {
  engine::Transform* body = c.GetTransform();
  KeshShelf* unit = units[static_cast<size_t>(i) % units.size()];
  const engine::Vector3 point = unit->PointTarget->GetTransform()->Position();
  switch (i % 6) {
    case 0:  // walking up from its spawn point
      break;
    case 1:  // at the window
      body->SetPosition(c.Target->Position());
      c.WaitingTime = 1e6f;
      break;
    case 2:  // on its way to a unit, its prices judged
      body->SetPosition(point + engine::Vector3(0, 0, -3));
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      unit->IsOnUse = true;
      c.CheckpriceOnce = true;
      break;
    case 3:  // taking goods
      body->SetPosition(point);
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      unit->IsOnUse = true;
      c.CheckpriceOnce = true;
      c.IsHoldWaiting = true;
      c.StartTask(c.LoadingAction());
      break;
    case 4:  // off to a checkout and queueing there
      body->SetPosition(point);
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      c.StartTask(c.GoToPose());
      break;
    default:  // paid, carrying the bag out
      body->SetPosition({-1.5f + 0.2f * static_cast<float>(i % 10), content::Room::Ground, -1.0f});
      c.Arrived = true;
      c.WaitingTime = 0;
      c.FinishShopping = true;
      break;
  }
}

void BM_FrameWithCustomers(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  const int32_t customers = static_cast<int32_t>(state.range(0));
  engine::MemoryStore store;
  engine::Prefs::Scope scope(store);
  FillStore(store);
  engine::Random::Seed(42);
  engine::Engine engine;
  engine.SetBuildOrder(content::Scenes::BuildOrder(Catalog()));
  engine.LoadSceneNow(content::ShopScene::Name);
  engine.RunFor(1.0f, FrameTime);  // restored, registered, stocked

  std::vector<KeshShelf*> units = engine::FindObjectsOfType<KeshShelf>();
  KeshNPC* spawner = engine::FindObjectOfType<KeshNPC>();
  BooleanManager* flags = engine::FindObjectOfType<BooleanManager>();
  if (units.size() != 10 || !spawner || !flags) {
    state.SkipWithError("the shop did not come up with its shelf units");
    return;
  }
  flags->IsClosed = false;
  // Exactly these customers: the spawner adds no more, however many pay.
  for (NPC* c : engine::FindObjectsOfType<NPC>()) engine::Destroy(c->GetGameObject());
  spawner->LimitCharacter = -1000000;
  std::vector<NPC*> made;
  for (int32_t i = 0; i < customers; ++i) made.push_back(spawner->SpawnCustomer());
  engine.Frame(FrameTime);  // their own start-up
  for (int32_t i = 0; i < customers; ++i) Stage(*made[static_cast<size_t>(i)], i, units);
  engine.RunFor(0.5f, FrameTime);

  for (auto _ : state) engine.Frame(FrameTime);

  // Where the customers stand once the frames are measured.
  int approach = 0, window = 0, toShelf = 0, shopping = 0, checkout = 0, leaving = 0;
  for (const NPC* c : engine::FindObjectsOfType<NPC>()) {
    if (c->FinishShopping || c->ShouldGo || c->ItsTooLong || c->IsGoAway) ++leaving;
    else if (c->LastStep) ++checkout;
    else if (c->IsHoldWaiting) ++shopping;
    else if (c->SelectedShelf) ++toShelf;
    else if (c->Arrived) ++window;
    else ++approach;
  }
  state.counters["approach"] = approach;
  state.counters["window"] = window;
  state.counters["to_shelf"] = toShelf;
  state.counters["shopping"] = shopping;
  state.counters["checkout"] = checkout;
  state.counters["leaving"] = leaving;
  if (customers > 0)
    state.counters["per_customer"] = benchmark::Counter(
        static_cast<double>(customers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Log::SetEnabled(true);
}
// 120 frames: two seconds in which the mix of phases barely changes.
BENCHMARK(BM_FrameWithCustomers)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(120);

}  // namespace
