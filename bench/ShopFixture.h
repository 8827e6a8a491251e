#pragma once

// The real shop scene filled from a saved store, shared by the shop
// benchmarks: the catalog, saved boxes and shelf units, customers put into
// the phases of their visit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/catalog/CatalogLoader.h"
#include "content/shop/Room.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "game/customers/KeshNPC.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/WorldRecord.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/ShelfSlotRecord.h"

namespace bench {

inline constexpr float FrameTime = 1.0f / 60.0f;

inline std::shared_ptr<const content::CatalogData> Catalog() {
  static auto catalog = std::make_shared<const content::CatalogData>(
      content::CatalogLoader::LoadFile(content::CatalogLoader::DefaultPath()));
  return catalog;
}

// A new engine with the game's scenes, the shop not yet loaded; `keep` is
// its data folder, where it keeps what it can use again.
inline std::unique_ptr<engine::Engine> ShopEngine(const std::filesystem::path& keep = {}) {
  auto engine = std::make_unique<engine::Engine>();
  engine->SetKeepFolder(keep);
  engine->SetBuildOrder(content::Scenes::BuildOrder(Catalog()));
  return engine;
}

// Loads the shop from the current store and lets it settle.
inline std::unique_ptr<engine::Engine> SettledShop(float seconds) {
  auto engine = ShopEngine();
  engine->LoadSceneNow(content::ShopScene::Name);
  engine->RunFor(seconds, FrameTime);
  return engine;
}

// A returning shop: named, with money; `expanded` opens both expansions.
inline void ReturningShop(engine::KeyValueStore& store, bool expanded) {
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  store.SetFloat(KeshRef::CashValue, 700);
  store.SetFloat(KeshRef::StoreLevel, 1);
  if (expanded) {
    store.SetString(KeshRef::ExpandBoxOne, "done");
    store.SetString(KeshRef::ExpandBoxTwo, "done");
  }
}

// The saved line of the index-th wooden shelf unit standing at `at`, its
// first `levels` levels stocked with chips at `price`.
inline std::string ShelfUnitLine(engine::KeyValueStore& store, int32_t index, const engine::Vector3& at, int32_t levels,
                                 const std::string& price) {
  const std::string line = WorldRecord::FormatLine("ShelfWood", "木货架", "icon_shelf_wood", 1, index, at, {});
  for (int32_t level = 1; level <= levels; ++level)
    for (int32_t slot = 1; slot <= 6; ++slot) {
      const std::string slotName = "Slot_" + std::to_string(level) + "_" + std::to_string(slot);
      store.SetString(ShelfSlotRecord::Key(line, slotName, "ShelfWood"),
                      ShelfSlotRecord::Compose({slotName, "icon_chips", "薯片", true, price}));
    }
  return line;
}

// The saved line of the index-th small box of goods lying at `at`: six
// kinds of goods, twelve kinds of count.
inline std::string BoxLine(int32_t index, const engine::Vector3& at) {
  static const char* const goods[] = {"薯片", "巧克力", "饼干", "矿泉水", "可乐", "苹果"};
  static const char* const icons[] = {"icon_chips", "icon_chocolate", "icon_cookies", "icon_water", "icon_cola", "icon_apple"};
  const auto kind = static_cast<size_t>(index % 6);
  const int32_t count = 1 + (index / 6) % 12;
  return WorldRecord::FormatLine("Interactive Box", goods[kind], icons[kind], 0, count, at, {});
}

// Puts the i-th customer into one of six phases of its visit: walking up
// from its spawn point, at the window, on its way to a unit with its prices
// judged, taking goods, off to a checkout and queueing there, or paid and
// carrying the bag out.
inline void StageCustomer(NPC& c, int32_t i, const std::vector<KeshShelf*>& units) {
  engine::Transform* body = c.GetTransform();
  KeshShelf* unit = units[static_cast<size_t>(i) % units.size()];
  const engine::Vector3 point = unit->PointTarget->GetTransform()->Position();
  switch (i % 6) {
    case 0: break;
    case 1:
      body->SetPosition(c.Target->Position());
      c.WaitingTime = 1e6f;
      break;
    case 2:
      body->SetPosition(point + engine::Vector3(0, 0, -3));
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      unit->IsOnUse = true;
      c.CheckpriceOnce = true;
      break;
    case 3:
      body->SetPosition(point);
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      unit->IsOnUse = true;
      c.CheckpriceOnce = true;
      c.IsHoldWaiting = true;
      c.StartTask(c.LoadingAction());
      break;
    case 4:
      body->SetPosition(point);
      c.Arrived = true;
      c.WaitingTime = 0;
      c.SelectedShelf = unit;
      c.StartTask(c.GoToPose());
      break;
    default:
      body->SetPosition({-1.5f + 0.2f * static_cast<float>(i % 10), content::Room::Ground, -1.0f});
      c.Arrived = true;
      c.WaitingTime = 0;
      c.FinishShopping = true;
      break;
  }
}

// Sends every customer away and keeps new ones from coming; false when the
// shop has no spawner.
inline bool NoCustomers(engine::Engine& engine) {
  KeshNPC* spawner = engine::FindObjectOfType<KeshNPC>();
  if (!spawner) return false;
  for (NPC* c : engine::FindObjectsOfType<NPC>()) engine::Destroy(c->GetGameObject());
  spawner->LimitCharacter = -1000000;
  engine.Frame(FrameTime);
  return true;
}

// Opens the loaded shop to exactly `customers` customers (the spawner adds
// no more, however many pay), one in each phase in turn over the shelf
// units, and lets them be under way for half a second. False when the shop
// did not come up with `units` shelf units.
inline bool OpenWithCustomers(engine::Engine& engine, int32_t customers, size_t units) {
  std::vector<KeshShelf*> shelves = engine::FindObjectsOfType<KeshShelf>();
  BooleanManager* flags = engine::FindObjectOfType<BooleanManager>();
  if (shelves.size() != units || !flags || !NoCustomers(engine)) return false;
  flags->IsClosed = false;
  KeshNPC* spawner = engine::FindObjectOfType<KeshNPC>();
  std::vector<NPC*> made;
  for (int32_t i = 0; i < customers; ++i) made.push_back(spawner->SpawnCustomer());
  engine.Frame(FrameTime);  // their own start-up
  for (int32_t i = 0; i < customers; ++i) StageCustomer(*made[static_cast<size_t>(i)], i, shelves);
  engine.RunFor(0.5f, FrameTime);
  return true;
}

// Where the customers stand, as counters.
inline void CountPhases(benchmark::State& state) {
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
}

}  // namespace bench
