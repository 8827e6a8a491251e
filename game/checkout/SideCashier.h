#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
}
class KeshController;
class NPC;

// A hired cashier: a staffed checkout that serves its queue on its own and
// pays the takings straight into the balance.
class SideCashier : public engine::Component {
  ENGINE_COMPONENT(SideCashier)
 public:
  engine::Ref<KeshController> _KeshController;
  // Queue anchor: customers line up behind it.
  engine::Ref<engine::Transform> ArrivePoint;
  engine::Ref<engine::Transform> UsingCharacter;
  std::vector<engine::Ref<engine::Transform>> Slots;
  // The cashier's own animator, with the states "Scan" and "Idle".
  engine::Ref<engine::Animator> _anim;
  int32_t TotalClients = 0;
  std::vector<engine::Ref<engine::Transform>> Clients;
  bool IsBusy = false;

  static constexpr const char* SoldMessage = "员工被出售: $";

  engine::Task LoadingActionShop(engine::Ref<NPC> customer);

 protected:
  void Start() override;
  // The service step, after every component's update.
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // Frees the cashier after `customer` (which may be gone).
  void Finish(NPC* customer);
};
