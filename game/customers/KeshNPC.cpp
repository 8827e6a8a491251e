#include "game/customers/KeshNPC.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void KeshNPC::Start() { TotalItems = static_cast<int32_t>(nPCs.size()); }

void KeshNPC::Update() {
  if (TotalItems >= LimitCharacter) return;
  if (TotalItems >= RandomTotalBuyers) {
    if (TimeBtw > 0)
      TimeBtw -= engine::Time::DeltaTime();
    else
      RandomTotalBuyers += 1;
    return;
  }
  if (!SpawnCustomer()) return;
  TimeBtw = static_cast<float>(engine::Random::Range(7, 17));
  TotalItems += 1;
}

void KeshNPC::CustomerWentToPay() {
  RandomTotalBuyers += 1;
  if (LimitCharacter < MostLiveCustomers) LimitCharacter += 1;
}

engine::Transform* KeshNPC::ExitFor(const engine::Transform* spawn) const {
  for (auto it = PointSpawn.rbegin(); it != PointSpawn.rend(); ++it)
    if (it->Get() && it->Get() != spawn) return it->Get();
  // With one spawn point the customer leaves the way it came.
  return const_cast<engine::Transform*>(spawn);
}

NPC* KeshNPC::SpawnCustomer() {
  if (PointSpawn.empty() || TargetWayPoint.empty() || LISTNPC.empty()) return nullptr;
  engine::Transform* spawn = PointSpawn[engine::Random::Range(0, static_cast<int32_t>(PointSpawn.size()))].Get();
  engine::Transform* waypoint =
      TargetWayPoint[engine::Random::Range(0, static_cast<int32_t>(TargetWayPoint.size()))].Get();
  engine::Transform* exit = ExitFor(spawn);
  engine::GameObject* model = LISTNPC[engine::Random::Range(0, static_cast<int32_t>(LISTNPC.size()))].Get();
  if (!spawn || !model) return nullptr;

  // The model is an inactive template, so the copy stays asleep until its
  // fields are set; its agent then joins the crowd at the spawn point.
  engine::GameObject* copy = engine::Instantiate(model, spawn->Position(), spawn->Rotation());
  auto* customer = copy->AddComponent<NPC>();
  customer->Target = waypoint;
  customer->StartPosition = spawn;
  customer->EndPosition = exit;
  customer->ManagerNPC = this;
  customer->LookAtWindow = LookAtIdle;
  customer->PayingZone = PayingZone;
  copy->SetActive(true);
  return customer;
}
