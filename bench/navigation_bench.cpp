#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float RoomX = 30, RoomZ = 20;

GameObject* StaticBox(const Vector3& center, const Vector3& size) {
  GameObject* go = GameObject::Create("Scenery");
  go->isStatic = true;
  go->GetTransform()->SetPosition(center);
  go->AddComponent<engine::BoxCollider>(size);
  return go;
}

Vector3 RandomFloorPoint() {
  return {engine::Random::Range(-RoomX / 2 + 1, RoomX / 2 - 1), 0, engine::Random::Range(-RoomZ / 2 + 1, RoomZ / 2 - 1)};
}

// Walks to random points of the room, one after another, like shoppers.
class Wanderer : public engine::Component {
  ENGINE_COMPONENT(Wanderer)
 public:
  engine::NavMeshAgent* agent = nullptr;

 protected:
  void Update() override {
    if (!agent->HasDestination() || (!agent->PathPending() && agent->RemainingDistanceBelow(0.5f)))
      agent->SetDestination(RandomFloorPoint());
  }
};

// A 30 x 20 m room with walls and 40 carved crates in a grid.
void BuildRoom() {
  StaticBox({0, -0.1f, 0}, {RoomX, 0.2f, RoomZ});
  StaticBox({0, 1.5f, RoomZ / 2}, {RoomX, 3, 0.3f});
  StaticBox({0, 1.5f, -RoomZ / 2}, {RoomX, 3, 0.3f});
  StaticBox({RoomX / 2, 1.5f, 0}, {0.3f, 3, RoomZ});
  StaticBox({-RoomX / 2, 1.5f, 0}, {0.3f, 3, RoomZ});
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 8; ++col) {
      GameObject* crate = GameObject::Create("Crate");
      crate->GetTransform()->SetPosition({-12.25f + 3.5f * static_cast<float>(col), 0.4f, -7 + 3.5f * static_cast<float>(row)});
      crate->GetTransform()->SetEulerAngles({0, 17.0f * static_cast<float>(row * 8 + col), 0});
      crate->AddComponent<engine::BoxCollider>(Vector3(0.8f, 0.8f, 0.8f));
      crate->AddComponent<engine::NavMeshObstacle>();
    }
}

void SpawnWanderers(int64_t count, bool avoidance = true, bool turned = true) {
  for (int64_t i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Shopper");
    go->GetTransform()->SetPosition(RandomFloorPoint());
    auto* wanderer = go->AddComponent<Wanderer>();
    wanderer->agent = go->AddComponent<engine::NavMeshAgent>();
    wanderer->agent->obstacleAvoidance = avoidance;
    wanderer->agent->updateRotation = turned;
  }
}

// One frame of exactly one fixed step, so one crowd update.
void CrowdStep(benchmark::State& state, bool avoidance, bool turned) {
  engine::Log::SetEnabled(false);
  engine::Random::Seed(7);
  engine::Engine engine;
  BuildRoom();
  const int64_t agents = state.range(0);
  SpawnWanderers(agents, avoidance, turned);
  engine.RunFor(3.0f, engine::Engine::FixedStep);  // spread out and walking
  for (auto _ : state) engine.Frame(engine::Engine::FixedStep);
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(agents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Log::SetEnabled(true);
}

// Walkers steering round each other.
void BM_NavigationCrowdStep(benchmark::State& state) { CrowdStep(state, true, true); }
BENCHMARK(BM_NavigationCrowdStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Walkers following their paths alone, through each other.
void BM_NavigationCrowdStepNoAvoidance(benchmark::State& state) { CrowdStep(state, false, true); }
BENCHMARK(BM_NavigationCrowdStepNoAvoidance)->Arg(200)->Unit(benchmark::kMicrosecond);

// As the peer engine's walkers: no avoidance, and the walker is not turned
// to face where it goes.
void BM_NavigationCrowdStepPathsOnly(benchmark::State& state) { CrowdStep(state, false, false); }
BENCHMARK(BM_NavigationCrowdStepPathsOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

// Building the room's mesh and cutting the 40 crates.
void BM_NavigationBuildRoom(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine engine;
  BuildRoom();
  auto& world = engine.GetSubsystem<engine::NavigationWorld>();
  for (auto _ : state) {
    world.Rebuild();
    benchmark::DoNotOptimize(world.PolygonCount());
  }
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_NavigationBuildRoom)->Unit(benchmark::kMillisecond);

// A crate dropped somewhere new: the frame that moves its hole (uncut and
// recut at once, tiles rebuilt, walkers replanned).
void BM_NavigationMoveCrate(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Random::Seed(11);
  engine::Engine engine;
  BuildRoom();
  SpawnWanderers(20);
  GameObject* crate = GameObject::Create("Moved crate");
  crate->AddComponent<engine::BoxCollider>(Vector3(0.8f, 0.8f, 0.8f));
  auto* obstacle = crate->AddComponent<engine::NavMeshObstacle>();
  obstacle->carveOnlyStationary = false;
  engine.RunFor(1.0f, engine::Engine::FixedStep);
  bool left = true;
  for (auto _ : state) {
    crate->GetTransform()->SetPosition({left ? -2.5f : 2.5f, 0.4f, 1.75f});
    left = !left;
    engine.Frame(engine::Engine::FixedStep);
  }
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_NavigationMoveCrate)->Unit(benchmark::kMicrosecond);

}  // namespace
