#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
class CapsuleCollider;
class NavMeshAgent;
}  // namespace engine
class BooleanManager;
class CashRegister;
class CashPositionIndex;
class ItemInfo;
class KeshController;
class KeshNPC;
class KeshShelf;
class TriggerShelf;

enum class AnimationModeStart : int32_t { Walk = 0, Idle = 1, GiveCash = 2, GiveCard = 3 };
enum class ModePayement : int32_t { MasterCard = 0, Cash = 1 };

// One customer. The spawner adds it to a copy of a customer model and sets
// the anchors before activating the copy. Its phase follows from its flags;
// decisions are taken in the physics step, the longer sequences (shopping,
// walking to the queue) are frame tasks.
class NPC : public engine::Component {
  ENGINE_COMPONENT(NPC)
 public:
  engine::Ref<engine::NavMeshAgent> Agent;
  engine::Ref<engine::CapsuleCollider> Cold;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<KeshNPC> ManagerNPC;
  // Once set never cleared; releasing the unit only clears its IsOnUse.
  engine::Ref<KeshShelf> SelectedShelf;
  engine::Ref<::BooleanManager> BOOL;
  engine::Ref<KeshController> Controller;
  engine::Ref<::CashRegister> CashRegister;
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::Transform> StartPosition;
  engine::Ref<engine::Transform> EndPosition;
  engine::Ref<engine::Transform> LookAtWindow;
  engine::Ref<engine::Transform> PayingZone;
  engine::Ref<engine::GameObject> ShoppingBasket;
  engine::Ref<engine::GameObject> Paperbag;
  engine::Ref<engine::GameObject> Bankcard;
  engine::Ref<engine::GameObject> CashHandy;
  bool IsGoAway = false;
  bool Arrived = false;
  bool IsHoldWaiting = false;
  bool LastStep = false;
  bool FixedEmpty = false;
  bool IsArrivedCashier = false;
  bool FinishShopping = false;
  bool ItsTooLong = false;
  bool CheckpriceOnce = false;
  bool ShouldGo = false;
  // Gave its unit up: no way led to it.
  bool UnitOutOfReach = false;
  float TimeFixed = 0;
  float WaitingTime = 0;
  float IsWaitingTooLong = 5;
  float PriceTotal = 0;
  ModePayement Mode = ModePayement::MasterCard;
  // Goods taken, in the order taken.
  std::vector<engine::Ref<ItemInfo>> Items;

  // How many frames a choice of level or slot may take before the routine
  // stops taking goods: the counts can claim goods that no slot holds.
  static constexpr int32_t MaxChoiceFrames = 120;
  // Within this of its queue spot a customer steps there without its agent.
  static constexpr float FinalApproach = 0.6f;
  // A customer whose way ends this close to its unit's spot (a box on the
  // spot) reaches the goods from there; farther, it gives the unit up. So
  // does one that has not got there after HeadingSeconds.
  static constexpr float ShelfReach = 1.2f;
  static constexpr float SettleSeconds = 1.0f;
  static constexpr float HeadingSeconds = 90.0f;

  static constexpr const char* ClosedMessage = "稍后回来 商店暂不营业!";
  static constexpr const char* AllTakenMessage = "价格对我来说太高了！你在这里做不到";
  static constexpr const char* TooHighSuffix = " 价格对我来说太高了!你不可能在这里做到这一点";

  // One physics step's decision while heading for goods.
  void MoveTarget();
  void RunAnimation(AnimationModeStart mode);
  // Judges the reserved unit's prices once; either sets CheckpriceOnce or
  // turns the customer away with a notification.
  void CheckPrice();
  // The shopping routine at the reserved unit.
  engine::Task LoadingAction();
  // The checkout choice and the walk to the queue spot.
  engine::Task GoToPose();
  engine::Task ControllerShopSystem();

  // How many goods a customer takes from a unit holding `total`: one of
  // one, at most total - 1 otherwise, never more than six.
  static int32_t ItemsToTake(int32_t total);
  // The customer's spot in a queue: `index` places behind the anchor.
  static engine::Vector3 QueueSpot(const engine::Transform& anchor, int32_t index);
  // The pick animation for a good at `itemHeight`, by the kind of unit
  // (from its object name) and the height of the capsule's centre; empty
  // when nothing can be picked from this kind of unit.
  static const char* PickState(const std::string& unitName, float itemHeight, float capsuleCentreHeight);

  bool WasRemoved() const { return removed_; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  // Counts the customer off the spawner and destroys it, once.
  void Remove();
  // Walks to the exit; removal once closer than `radius`.
  void ExitWalk(float radius, bool onlyWhenGoingAway);
  bool Approach(const engine::Vector3& spot, float distance);
  void CarryOutPose();
  // Releases the reserved unit, sends the closed-shop message and turns away.
  void TurnAwayClosed();
  void LeavingBranch();
  void EmptyShopBranch();
  void Notify(const std::string& line, KeshController* through);
  // The walk's end when it stops short of the spot; true while it has.
  bool WayEndedShort() const;
  void StartShopping();
  // No way leads to the reserved unit: release it, tell the player what is
  // in the way (once while the unit stays blocked) and leave.
  void GiveUpUnit();

  bool removed_ = false;
  // Stepping to the unit's spot without the agent, or standing there: the
  // agent, switched on again, would snap the customer back onto the mesh
  // when the spot lies just off it.
  bool atShelfSpot_ = false;
  float endedShortFor_ = 0;  // seconds the way has stopped short of the unit
  float headingFor_ = 0;     // seconds since the walk to the unit began
};
