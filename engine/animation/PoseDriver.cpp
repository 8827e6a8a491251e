/*
 * Poses drivers from one list held by an engine subsystem. Drivers join it in OnEnable and leave
 * it in OnDisable, and PoseAll calls Pose on those still alive.
 */
#include "engine/animation/PoseDriver.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {

class PoseDrivers final : public Subsystem {
 public:
  explicit PoseDrivers(Engine&) {}
  std::vector<Ref<Component>> drivers;
  double posedAt = -1;
};

}  // namespace

void PoseDriver::OnEnable() { Engine::Current().GetSubsystem<PoseDrivers>().drivers.emplace_back(this); }

void PoseDriver::OnDisable() {
  auto& list = Engine::Current().GetSubsystem<PoseDrivers>().drivers;
  // Also drops references whose component is gone.
  std::erase_if(list, [this](const Ref<Component>& r) { return !r || r.Get() == this; });
}

void PoseDriver::PoseAll(Engine& engine) {
  PoseDrivers& all = engine.GetSubsystem<PoseDrivers>();
  // The first call passes 0, because posedAt starts at -1. After that, calls at 10.0 and 10.5 pass
  // 0.5 to the second.
  const float deltaTime = all.posedAt < 0 ? 0.0f : static_cast<float>(engine.Time() - all.posedAt);
  all.posedAt = engine.Time();
  auto& list = all.drivers;
  std::erase_if(list, [](const Ref<Component>& r) { return !r; });
  // A copy: a pose may not add or remove drivers, but a destroyed one reads empty.
  const std::vector<Ref<Component>> now = list;
  for (const Ref<Component>& r : now)
    if (auto* driver = static_cast<PoseDriver*>(r.Get())) driver->Pose(deltaTime);
}

}  // namespace engine
