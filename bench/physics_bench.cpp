#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int RaysPerFrame = 1000;

GameObject* Box(const Vector3& position, const Vector3& size) {
  GameObject* go = GameObject::Create("Box");
  go->GetTransform()->SetPosition(position);
  go->isStatic = true;
  go->AddComponent<engine::BoxCollider>(size);
  return go;
}

// A shop-sized hall of shelves and goods: `count` boxes on a 40 x 40 m floor.
std::vector<GameObject*> BuildHall(int count) {
  std::vector<GameObject*> boxes;
  boxes.push_back(Box({0, -0.5f, 0}, {40, 1, 40}));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  for (int i = 1; i < count; ++i) {
    const float x = -19.0f + 38.0f * static_cast<float>(i % side) / static_cast<float>(side);
    const float z = -19.0f + 38.0f * static_cast<float>(i / side) / static_cast<float>(side);
    const float h = 0.3f + static_cast<float>(i % 7) * 0.3f;
    boxes.push_back(Box({x, h * 0.5f, z}, {0.5f, h, 0.4f}));
  }
  return boxes;
}

// Look rays of a walking player: eye height, turning, 6 m long.
struct LookRays {
  std::vector<Vector3> origins, directions;
  LookRays() {
    for (int i = 0; i < RaysPerFrame; ++i) {
      const float t = static_cast<float>(i);
      origins.emplace_back(-15.0f + std::fmod(t * 0.37f, 30.0f), 1.6f, -15.0f + std::fmod(t * 0.61f, 30.0f));
      const float yaw = t * 0.7f, pitch = -0.2f - 0.5f * std::fabs(std::sin(t * 0.3f));
      directions.emplace_back(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
    }
  }
  int CastAll() const {
    int hits = 0;
    engine::RaycastHit hit;
    for (size_t i = 0; i < origins.size(); ++i)
      hits += engine::Physics::Raycast(origins[i], directions[i], 6.0f, engine::Physics::AllLayers, hit) ? 1 : 0;
    return hits;
  }
};

void PerRay(benchmark::State& state) {
  state.counters["per_ray_ns"] =
      benchmark::Counter(RaysPerFrame * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 1,000 look rays against a hall of 2,000 box colliders, nothing moving;
// range(1) seconds of play before (0: straight after building the hall).
void BM_LookRays(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine engine;
  BuildHall(static_cast<int>(state.range(0)));
  engine.RunFor(static_cast<float>(state.range(1)));
  LookRays rays;
  int hits = 0;
  for (auto _ : state) {
    hits = rays.CastAll();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  PerRay(state);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_LookRays)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

// The same, but one collider moves before the batch, as in a frame where
// something in the hall moved: the first ray brings the world up to date.
void BM_LookRaysAfterAMove(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine engine;
  std::vector<GameObject*> boxes = BuildHall(static_cast<int>(state.range(0)));
  engine.RunFor(1.0f);
  LookRays rays;
  engine::Transform* moving = boxes[boxes.size() / 2]->GetTransform();
  const Vector3 home = moving->Position();
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    moving->SetPosition(home + Vector3(std::sin(t) * 0.2f, 0, 0));
    benchmark::DoNotOptimize(rays.CastAll());
  }
  PerRay(state);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_LookRaysAfterAMove)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One fixed step with 200 dynamic boxes resting in stacks of two on the
// floor, among `range(0)` static colliders. Arg 1 keeps the boxes awake
// (woken before every step); arg 0 lets them sleep as they would.
void BM_StepRestingBoxes(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine engine;
  BuildHall(static_cast<int>(state.range(0)));
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < 200; ++i) {
    const float x = -9.5f + static_cast<float>(i % 20), z = 21.0f + static_cast<float>((i / 20) % 5) * 1.5f;
    const float y = i < 100 ? 0.25f : 0.75f;
    GameObject* go = GameObject::Create("Crate");
    go->GetTransform()->SetPosition({x, y, z});
    go->AddComponent<engine::BoxCollider>(Vector3(0.6f, 0.5f, 0.6f));
    bodies.push_back(go->AddComponent<engine::Rigidbody>());
  }
  // A floor for the stacks next to the hall.
  Box({0, -0.5f, 24}, {30, 1, 10});
  engine.RunFor(1.0f);
  auto& world = engine.GetSubsystem<engine::PhysicsWorld>();
  const bool awake = state.range(1) != 0;
  for (auto _ : state) {
    if (awake)
      for (auto* b : bodies) b->WakeUp();
    world.AfterFixedUpdate(engine::Engine::FixedStep);
  }
  int sleeping = 0;
  for (auto* b : bodies) sleeping += b->IsSleeping() ? 1 : 0;
  state.counters["sleeping"] = sleeping;
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_StepRestingBoxes)
    ->Args({0, 1})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
