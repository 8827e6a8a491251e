#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/customers/NPC.h"

// The customer spawner: keeps the count of live customers below a moving
// target and a cap, and creates at most one customer per frame.
class KeshNPC : public engine::Component {
  ENGINE_COMPONENT(KeshNPC)
 public:
  using NPC = ::NPC;

  std::vector<engine::Ref<engine::Transform>> PointSpawn;
  std::vector<engine::Ref<engine::Transform>> TargetWayPoint;
  engine::Ref<engine::Transform> LookAtIdle;
  engine::Ref<engine::Transform> PayingZone;
  // Customer models: inactive templates.
  std::vector<engine::Ref<engine::GameObject>> LISTNPC;
  int32_t RandomTotalBuyers = 1;
  int32_t TotalItems = 0;
  int32_t LimitCharacter = 7;
  float TimeBtw = 5;
  std::vector<engine::Ref<NPC>> nPCs;

  // The exit for a customer starting at `spawn`: the last anchor, in array
  // order, that is not the spawn point (the spawn point itself when there is
  // no other).
  engine::Transform* ExitFor(const engine::Transform* spawn) const;
  // Creates one customer now; null without models or spawn points.
  NPC* SpawnCustomer();
  // A customer heads for a checkout: the target and the cap grow by one, the
  // cap no further than MostLiveCustomers. Unbounded, the crowd outgrew the
  // shop within the hour (hundreds turned away at a time, the navigation
  // crowd full and newcomers frozen where they appeared, every frame slower).
  void CustomerWentToPay();
  static constexpr int32_t MostLiveCustomers = 60;

 protected:
  void Start() override;
  void Update() override;
};
