/*
 * Times one engine frame over many objects that each carry one do-nothing component, leaving the
 * engine's own per-frame cost.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// A component with every per-frame hook present and empty, like most
// components of a shop between events.
class Idle : public engine::Component {
  ENGINE_COMPONENT(Idle)
 protected:
  void Update() override {}
  void LateUpdate() override {}
  // Runs in about five of six frames, as 1/60 s is shorter than the 0.02 s step.
  void FixedUpdate() override {}
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine engine;
  const auto count = state.range(0);
  for (int64_t i = 0; i < count; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
  // Untimed, so the components' start-up stays out of the measurement.
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  // Inverted, the rate is seconds per component and frame: 1000 components in 50 us give 50e-9.
  state.counters["per_component_ns"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
