/*
 * Runs one customer from spawn to checkout or exit. The physics step drives walking, waiting and
 * the choice of a unit through flags such as Arrived, IsGoAway and ItsTooLong. At the unit,
 * control passes to a chain of tasks: LoadingAction picks the goods, GoToPose queues,
 * ControllerShopSystem marks the arrival. IsOnUse on a unit is a reservation shared by all
 * customers, so a path that abandons a unit has to release it. Remove ends the visit and returns
 * goods that still have a shelf to go to.
 */
#include "game/customers/NPC.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/checkout/CardID.h"
#include "game/checkout/CashPositionIndex.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/AnimationMode.h"
#include "game/customers/BlockedUnitNotice.h"
#include "game/customers/KeshNPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

using engine::Vector3;

namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which the
  // bytes of UTF-8 names can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A slot counts as filled when it has a child object; the goods are parented to it.
bool HasChild(const engine::GameObject* slot) { return slot && slot->GetTransform()->ChildCount() > 0; }

// Snaps the item onto its new parent. Local position and rotation are cleared after the
// reparenting, since they are measured from the new parent. Without unitScale the item keeps its
// local scale.
void Place(engine::Transform* item, engine::Transform* parent, bool unitScale) {
  item->SetParent(parent, false);
  item->SetLocalPosition(Vector3::Zero());
  item->SetLocalEulerAngles(Vector3::Zero());
  if (unitScale) item->SetLocalScale(Vector3::One());
}

}  // namespace

// ---------------------------------------------------------------- start-up

void NPC::Start() {
  Controller = engine::FindObjectOfType<KeshController>();
  CashRegister = engine::FindObjectOfType<::CashRegister>();
  BOOL = engine::FindObjectOfType<::BooleanManager>();
  engine::GameObject* self = GetGameObject();
  Agent = self->GetComponent<engine::NavMeshAgent>();
  Cold = self->GetComponent<engine::CapsuleCollider>();
  Anim = self->GetComponent<engine::Animator>();

  if (Agent) Agent->speed = engine::Random::Range(1.0f, 2.5f);
  // One draw feeds both the wait and its divisor. MoveTarget subtracts delta time / TimeFixed, so
  // r = 3 gives a window stop of about 3 * 3 = 9 seconds.
  const float r = engine::Random::Range(1.0f, 5.0f);
  TimeFixed = r;
  WaitingTime = r;
  // The upper bound is excluded, so one draw in three pays cash. Its wait of 0.1 at r = 3 lasts
  // about 0.3 seconds.
  if (engine::Random::Range(0, 3) == 2) {
    Mode = ModePayement::Cash;
    WaitingTime = 0.1f;
  } else {
    Mode = ModePayement::MasterCard;
  }
  // WaitingTime is final by now; the patience for finding a stocked unit grows by it.
  IsWaitingTooLong += WaitingTime;
  if (StartPosition) GetTransform()->SetPosition(StartPosition->Position());

  // Props are found by object name anywhere below the customer, and the first match is kept. A
  // renamed prop in the model stays null, which the later code tolerates.
  for (int i = 0; i < self->ChildCount(); ++i)
    self->ChildObject(i)->ForEachInHierarchy([&](engine::GameObject* go) {
      if (!ShoppingBasket && go->name == "Shopping Basket") ShoppingBasket = go;
      if (!Bankcard && go->name == "Bankcard") Bankcard = go;
      if (!CashHandy && go->name == "CashHandy") CashHandy = go;
      if (!Paperbag && go->name == "Paper bag") Paperbag = go;
    });
  for (engine::GameObject* prop : {CashHandy.Get(), Bankcard.Get()})
    if (prop && !prop->GetComponent<CardID>()) prop->AddComponent<CardID>();
}

// ------------------------------------------------------------ physics step

void NPC::FixedUpdate() {
  // Remove may already have run, and a second pass must not walk or count this customer again.
  if (removed_) return;
  if (ShouldGo) {
    CarryOutPose();
    ExitWalk(2.0f, false);
    return;
  }
  // MoveTarget may set ItsTooLong or remove the customer, so both flags are read again after it. A
  // customer that has just given up falls through to the exit walk in the same step.
  if (!ItsTooLong) {
    if (!LastStep && !FinishShopping) MoveTarget();
    if (removed_) return;
    if (FinishShopping) {
      CarryOutPose();
      ExitWalk(2.0f, false);
    }
    if (!ItsTooLong) return;
  }
  RunAnimation(AnimationModeStart::Walk);
  if (Agent) Agent->SetEnabled(true);
  ExitWalk(2.0f, false);
}

// One step of the visit before the checkout, taken in order: waypoint, window stop, closed shop,
// choice of unit, price check, walk to the unit. Most stages return early, so a later one runs
// only once those before it have let go.
void NPC::MoveTarget() {
  const Vector3 position = GetTransform()->Position();

  // A waypoint where the walkable floor does not reach (a box lying in the
  // street carves it away) is reached at the end of the path: waiting short
  // of it for ever, the customer kept everyone behind it in the street.
  const bool pathEnded = Agent && Agent->IsEnabled() && Agent->HasDestination() && Agent->RemainingDistanceBelow(0.1f);
  // Arrived latches below, so a customer that has once reached the waypoint does not turn back to
  // it when later stages move it away.
  if (Target && Vector3::Distance(position, Target->Position()) > 0.5f && !pathEnded && !IsGoAway && !Arrived) {
    RunAnimation(AnimationModeStart::Walk);
    if (Agent) Agent->SetDestination(Target->Position());
    return;
  }
  Arrived = true;

  if (WaitingTime > 0) {
    RunAnimation(AnimationModeStart::Idle);
    if (Agent) Agent->SetEnabled(false);
    if (LookAtWindow) {
      Vector3 direction = LookAtWindow->Position() - position;
      // Flattened so that the customer turns without tilting; a window straight above or below
      // gives a zero direction instead of a division by nearly nothing.
      direction.y = 0;
      direction = direction.Magnitude() > 0.00001f ? direction.Normalized() : Vector3::Zero();
      GetTransform()->SetRotation(engine::Quaternion::LookRotation(direction, Vector3::Up()));
    }
    WaitingTime -= engine::Time::DeltaTime() / TimeFixed;
    return;
  }

  // While Approach is stepping the customer by hand the agent stays off, or the two would both
  // move it.
  if (Agent && !atShelfSpot_) Agent->SetEnabled(true);
  if (!BOOL) BOOL = engine::FindObjectOfType<::BooleanManager>(true);

  if (BOOL && BOOL->IsClosed) {
    // Tested on IsGoAway so that the notice appears once, not at each physics step.
    if (!IsGoAway) TurnAwayClosed();
    // A customer taking goods finishes, and pays for them, before it goes.
    if (IsHoldWaiting) return;
    RunAnimation(AnimationModeStart::Walk);
    ExitWalk(2.0f, true);
    return;
  }

  if (!SelectedShelf) {
    if (IsGoAway) {
      LeavingBranch();
      return;
    }
    if (Controller && Controller->IsEmptyShop) {
      TurnAwayClosed();
      RunAnimation(AnimationModeStart::Walk);
      ExitWalk(2.0f, true);
      return;
    }
    const std::vector<KeshShelf*> units = engine::FindObjectsOfType<KeshShelf>();
    if (units.empty()) return;
    // Only when every unit is reserved does the customer leave at once. If some are free but empty
    // or blocked, it waits below until its patience runs out.
    if (std::all_of(units.begin(), units.end(), [](const KeshShelf* u) { return u->IsOnUse; })) {
      Notify(AllTakenMessage, engine::FindObjectOfType<KeshController>());
      IsGoAway = true;
      LeavingBranch();
      return;
    }
    for (KeshShelf* unit : units)
      if (!unit->IsOnUse && unit->TotalItems > 0 && !unit->Blocked()) {
        // Reserved in the same step as it is chosen, so the next customer to look passes this unit
        // over.
        unit->IsOnUse = true;
        SelectedShelf = unit;
        return;
      }
    if (IsWaitingTooLong > 0)
      IsWaitingTooLong -= engine::Time::DeltaTime();
    else
      ItsTooLong = true;
    return;
  }

  if (Controller && Controller->IsEmptyShop) {
    EmptyShopBranch();
    return;
  }

  if (!CheckpriceOnce) {
    CheckPrice();
    // A refusal has just released the unit; going on would reserve it again two lines down.
    if (ItsTooLong) return;
  }
  // LoadingAction is in charge of the customer from here on, and must not be started twice.
  if (IsHoldWaiting) return;
  SelectedShelf->IsOnUse = true;
  RunAnimation(AnimationModeStart::Walk);
  engine::GameObject* point = SelectedShelf->PointTarget.Get();
  if (!point) return;
  const Vector3 spot = point->GetTransform()->Position();
  const float distance = Vector3::Distance(GetTransform()->Position(), spot);
  // A spot by the unit's front can lie just off the eroded mesh.
  atShelfSpot_ = Approach(spot, distance);
  if (distance < 0.2f) {
    StartShopping();
    return;
  }
  // Boxes may be left anywhere, on a unit's spot too: waiting there for
  // ever, a customer kept the unit reserved from everyone after it.
  const float dt = engine::Time::DeltaTime();
  headingFor_ += dt;
  // Any step in which the way has not ended short resets this to zero, so only an unbroken stop
  // counts. headingFor_ keeps growing and bounds the whole walk.
  endedShortFor_ = !atShelfSpot_ && WayEndedShort() ? endedShortFor_ + dt : 0;
  if (endedShortFor_ >= SettleSeconds) {
    // Near enough to reach the goods, the customer shops from where it stands; otherwise the unit
    // is given up.
    if (distance <= ShelfReach)
      StartShopping();
    else
      GiveUpUnit();
  } else if (headingFor_ > HeadingSeconds) {
    GiveUpUnit();
  }
}

// True when the agent has finished with its path, or has no valid one, whatever the distance left
// to the spot. A path still being computed does not count.
bool NPC::WayEndedShort() const {
  return Agent && Agent->IsEnabled() && Agent->HasDestination() && !Agent->PathPending() &&
         (Agent->PathStatus() == engine::NavPathStatus::Invalid || Agent->RemainingDistanceBelow(0.1f));
}

void NPC::StartShopping() {
  RunAnimation(AnimationModeStart::Idle);
  StartTask(LoadingAction());
  // Keeps MoveTarget from starting another routine on the next step.
  IsHoldWaiting = true;
}

void NPC::GiveUpUnit() {
  KeshShelf* unit = SelectedShelf.Get();
  if (unit) {
    unit->IsOnUse = false;
    // Read before BlockedUntil is renewed below: a unit already marked as blocked gives no second
    // notice.
    if (!unit->Blocked()) Notify(BlockedUnitNotice(*unit), Controller.Get());
    unit->BlockedUntil = engine::Time::Now() + KeshShelf::BlockedSeconds;
  }
  UnitOutOfReach = true;
  // Sends the customer to the exit through FixedUpdate; it does not try another unit.
  ItsTooLong = true;
}

// Walks to `spot` with the agent, and steps the last stretch without it,
// where the agent may stop short. True while stepping.
bool NPC::Approach(const Vector3& spot, float distance) {
  if (!Agent) return false;
  if (distance < FinalApproach) {
    Agent->SetEnabled(false);
    // MoveTowards does not overshoot, so the last step lands on the spot itself.
    GetTransform()->SetPosition(Vector3::MoveTowards(GetTransform()->Position(), spot, Agent->speed * engine::Time::DeltaTime()));
    return true;
  }
  Agent->SetEnabled(true);
  Agent->SetDestination(spot);
  return false;
}

// For a customer already turned away without a unit; an empty shop takes precedence over the plain
// exit walk.
void NPC::LeavingBranch() {
  if (Controller && Controller->IsEmptyShop) {
    EmptyShopBranch();
    return;
  }
  RunAnimation(AnimationModeStart::Walk);
  ExitWalk(1.0f, true);
}

void NPC::EmptyShopBranch() {
  RunAnimation(AnimationModeStart::Walk);
  // Runs once per customer: the release, the notice and the flag belong together.
  if (!IsGoAway) {
    if (SelectedShelf) SelectedShelf->IsOnUse = false;
    Notify(ClosedMessage, Controller.Get());
    IsGoAway = true;
  }
  // Nothing is left to buy: walk out rather than wait by an empty unit. A
  // customer in the middle of its routine finishes it first.
  if (!IsHoldWaiting && Agent && EndPosition) {
    atShelfSpot_ = false;
    Agent->SetEnabled(true);
    Agent->SetDestination(EndPosition->Position());
  }
  if (EndPosition && Vector3::Distance(GetTransform()->Position(), EndPosition->Position()) < 2.0f && IsGoAway &&
      !FixedEmpty && !IsHoldWaiting) {
    Remove();
    FixedEmpty = true;
  }
}

void NPC::TurnAwayClosed() {
  if (SelectedShelf) SelectedShelf->IsOnUse = false;
  Notify(ClosedMessage, Controller.Get());
  IsGoAway = true;
}

// Called at each step until the customer is close enough to the exit to be removed. With
// onlyWhenGoingAway, being near the exit is not enough: IsGoAway must be set too, so a customer
// merely passing by is kept.
void NPC::ExitWalk(float radius, bool onlyWhenGoingAway) {
  if (!EndPosition) return;
  const Vector3 exit = EndPosition->Position();
  atShelfSpot_ = false;
  if (Agent) {
    Agent->SetEnabled(true);
    Agent->SetDestination(exit);
  }
  if (Vector3::Distance(GetTransform()->Position(), exit) < radius && (!onlyWhenGoingAway || IsGoAway)) Remove();
}

void NPC::Remove() {
  if (removed_) return;
  // Set before anything else so that the goods go back, and the spawner's count drops, once only.
  // A second decrement would let the spawner exceed its limit.
  removed_ = true;
  // Goods not paid for go back onto their shelf, not out of the shop.
  for (const auto& good : Items)
    if (good && good->TakenFrom) TriggerShelf::PutBack(*good);
  if (ManagerNPC) ManagerNPC->TotalItems -= 1;
  engine::Destroy(GetGameObject());
}

// Turns the customer into one leaving with a bag. The bag's renderer needs switching on because
// LoadingAction hides it while using the bag as a hand for the goods.
void NPC::CarryOutPose() {
  if (Paperbag) {
    if (auto* renderer = Paperbag->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(true);
    Paperbag->SetActive(true);
  }
  if (ShoppingBasket) ShoppingBasket->SetActive(false);
  if (Agent) Agent->SetEnabled(true);
  RunAnimation(AnimationModeStart::Walk);
  if (Anim) Anim->SetLayerWeight(1, 1);
}

// Without a controller the line is dropped.
void NPC::Notify(const std::string& line, KeshController* through) {
  if (through) through->SpawnNotification({line});
}

void NPC::RunAnimation(AnimationModeStart mode) {
  using Morvane::Enum::AnimationMode;
  switch (mode) {
    case AnimationModeStart::Walk:
      // The parameter follows the agent's real velocity, so a customer held up by the crowd slows
      // its walk as well. Without an agent it is 0.
      KeshBackend::StartAnimation(Anim.Get(), "Speed", Agent ? Agent->Velocity().Magnitude() : 0.0f,
                                  AnimationMode::setfloat);
      break;
    case AnimationModeStart::Idle: KeshBackend::StartAnimation(Anim.Get(), "Speed", 0, AnimationMode::setfloat); break;
    case AnimationModeStart::GiveCash:
    case AnimationModeStart::GiveCard: break;
  }
}

void NPC::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject()->name != "Basket Pick" || FinishShopping) return;
  // The sound plays on each entry, but the basket is only switched on if it is still hidden.
  if (engine::GameObject* sound = engine::FindObject("SoundEnterdNPC"))
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
  if (ShoppingBasket && !ShoppingBasket->ActiveSelf()) ShoppingBasket->SetActive(true);
}

// ---------------------------------------------------------- price judgment

void NPC::CheckPrice() {
  if (!SelectedShelf) return;
  for (const auto& level : SelectedShelf->Shelfs) {
    if (!level) continue;
    engine::GameObject* sample = nullptr;
    for (const auto& slot : level->SlotsMenu) {
      if (!HasChild(slot.Get())) continue;
      if (engine::Random::Range(0, 10) == 1) {
        sample = slot->GetTransform()->GetChild(0)->GetGameObject();
        break;
      }
    }
    auto* info = sample ? sample->GetComponent<ItemInfo>() : nullptr;
    if (!info) continue;
    const float p = info->Priceitem;
    const float tolerance = engine::Random::Range(0.5f * p, 2.0f * p);
    if (tolerance > p) {
      SelectedShelf->IsOnUse = false;
      Notify(Upper(info->ItemName) + TooHighSuffix, Controller.Get());
      ItsTooLong = true;
      return;
    }
  }
  // Reached only when no level led to a refusal; the check is then not repeated while walking to
  // the unit.
  CheckpriceOnce = true;
}

// ------------------------------------------------------------ the routine

const char* NPC::PickState(const std::string& unitName, float itemHeight, float capsuleCentreHeight) {
  const std::string kind = Lower(unitName);
  if (kind.find("freezer") != std::string::npos) return "LowPick";
  if (kind.find("shelf") == std::string::npos && kind.find("fridge") == std::string::npos) return "";
  if (itemHeight > capsuleCentreHeight + 0.1f) return "HighPick";
  if (itemHeight < capsuleCentreHeight - 0.1f) return "LowPick";
  return "MiddlePick";
}

int32_t NPC::ItemsToTake(int32_t total) {
  int32_t needed = engine::Random::Range(1, total);
  // Caps the haul: of a total of 12 the first draw is 1 to 11, and 7 or more is drawn again as 1
  // to 5. A 6 stands, so six is the most.
  if (needed >= 7) needed = engine::Random::Range(1, 6);
  return needed;
}

// The picking routine, spread over many frames. Other customers, the player or the end of an
// object can change things at each co_await, so objects are held as Refs and tested again after a
// wait.
engine::Task NPC::LoadingAction() {
  if (Agent) Agent->SetEnabled(false);
  co_await engine::EndOfFrame{};

  const engine::Ref<KeshShelf> unit = SelectedShelf;
  // Only levels that report stock on entry are candidates; their counts are read again at each
  // pick.
  std::vector<engine::Ref<TriggerShelf>> ActiveShelfs;
  int32_t total = 0;
  if (unit)
    for (const auto& level : unit->Shelfs)
      if (level && level->TotalItems > 0) {
        ActiveShelfs.push_back(level);
        total += level->TotalItems;
      }
  if (total < 1) {
    co_await engine::EndOfFrame{};
    // An empty unit still has to go through GoToPose, which releases it.
    StartTask(GoToPose());
    co_return;
  }

  const int32_t NeededItems = ItemsToTake(total);

  for (int32_t i = 0; i < NeededItems; ++i) {
    // Both choices retry once a frame; the counts may claim goods that no
    // slot holds, so give up after a while and go on with what was taken.
    engine::Ref<TriggerShelf> ShelfedInfo;
    for (int32_t tries = 0; !ShelfedInfo; ++tries) {
      if (tries >= MaxChoiceFrames) break;
      const auto& pick = ActiveShelfs[engine::Random::Range(0, static_cast<int32_t>(ActiveShelfs.size()))];
      if (pick && pick->TotalItems > 0) ShelfedInfo = pick;
      co_await engine::NextFrame{};
    }
    if (!ShelfedInfo) break;

    engine::Ref<engine::GameObject> TargetItem;
    for (int32_t tries = 0; !TargetItem; ++tries) {
      if (tries >= MaxChoiceFrames || !ShelfedInfo) break;
      // Fetched anew on each try, after the level was tested, because the level may be gone since
      // the last frame.
      const auto& Slots = ShelfedInfo->SlotsMenu;
      if (Slots.empty()) break;
      const auto& pick = Slots[engine::Random::Range(0, static_cast<int32_t>(Slots.size()))];
      if (HasChild(pick.Get())) TargetItem = pick;
      co_await engine::NextFrame{};
    }
    if (!TargetItem || !ShelfedInfo) break;

    KeshShelf* owner = ShelfedInfo->ShelfData ? ShelfedInfo->ShelfData.Get() : unit.Get();
    // Turns the customer the way the unit's spot faces before the pick starts.
    if (owner && owner->PointTarget) GetTransform()->SetRotation(owner->PointTarget->GetTransform()->Rotation());

    std::vector<engine::Ref<engine::GameObject>> ChildSlots;
    if (ShoppingBasket)
      for (engine::Transform* child : ShoppingBasket->GetTransform()->Children())
        ChildSlots.emplace_back(child->GetGameObject());

    const float capsuleCentre = Cold ? Cold->Bounds().center.y : GetTransform()->Position().y;
    const std::string unitName = owner ? owner->GetGameObject()->name : std::string();
    const std::string state = PickState(unitName, TargetItem->GetTransform()->Position().y, capsuleCentre);
    // No animation fits this unit: the turn is used up without taking anything, after a frame's
    // pause.
    if (state.empty()) {
      co_await engine::NextFrame{};
      continue;
    }

    // The reference is the clip playing before the pick has begun.
    float animationDuration = 0;
    if (Anim) {
      Anim->Play(state);
      const auto clips = Anim->GetCurrentClipInfo(0);
      if (!clips.empty()) animationDuration = clips.front().length;
    }
    // Picks before the last are cut short so the next can follow. With three items and a clip of 5
    // seconds, the first two last 1.3 and the third 5.
    if (NeededItems >= 2 && i != NeededItems - 1) animationDuration -= 3.7f;
    co_await engine::Seconds{1.0f};

    // During that second someone else may have emptied the slot.
    if (!TargetItem || !HasChild(TargetItem.Get()) || !ShelfedInfo) continue;
    if (Paperbag) {
      // The bag is active but not drawn: the item hanging from it can be seen in the hand while
      // the bag cannot.
      Paperbag->SetActive(true);
      if (auto* renderer = Paperbag->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
    }
    engine::Ref<engine::GameObject> Item = TargetItem->GetTransform()->GetChild(0)->GetGameObject();
    Place(Item->GetTransform(), Paperbag ? Paperbag->GetTransform() : GetTransform(), false);
    ItemInfo* taken = Item->GetComponent<ItemInfo>();
    // Recorded so that Remove can put the item back if the customer leaves early.
    Items.emplace_back(taken);
    // Counted off the level the moment it leaves the slot, whatever
    // happens to the customer afterwards.
    ShelfedInfo->TakeItem(TargetItem.Get(), taken);
    co_await engine::Seconds{state == "HighPick" ? 1.2f : animationDuration * 0.5f};

    if (Item)
      for (const auto& basketSlot : ChildSlots)
        if (basketSlot && basketSlot->GetTransform()->ChildCount() == 0)
          Place(Item->GetTransform(), basketSlot->GetTransform(), true);
    co_await engine::Seconds{animationDuration * 0.5f};

    Item.Reset();
    co_await engine::NextFrame{};
  }

  co_await engine::EndOfFrame{};
  StartTask(GoToPose());
}

// --------------------------------------------------------------- checkout

Vector3 NPC::QueueSpot(const engine::Transform& anchor, int32_t index) {
  Vector3 spot = anchor.Position();
  if (index > 0) spot = spot - anchor.Forward() * (0.5f * static_cast<float>(index));
  return spot;
}

// Picks a checkout, joins its queue and walks up until the place is reached. LastStep stops
// MoveTarget from steering the customer meanwhile.
engine::Task NPC::GoToPose() {
  if (SelectedShelf) SelectedShelf->IsOnUse = false;
  LastStep = true;
  if (ManagerNPC) ManagerNPC->CustomerWentToPay();
  if (Agent) Agent->SetEnabled(true);

  engine::Ref<engine::Transform> anchor = PayingZone;
  const std::vector<SideCashier*> cashiers = engine::FindObjectsOfType<SideCashier>();
  SideCashier* cashier =
      cashiers.empty() ? nullptr : cashiers[engine::Random::Range(0, static_cast<int32_t>(cashiers.size()))];
  bool toCounter = true;
  if (cashier) {
    const int32_t c = CashRegister ? CashRegister->TotalClients : 0;
    const int32_t s = cashier->TotalClients;
    // The shorter line wins. With 3 at the counter and 2 at the side cashier it goes to the
    // cashier, with 1 and 2 to the counter, and a tie is drawn evenly. Without a register the
    // cashier is taken.
    if (!CashRegister || c > s)
      toCounter = false;
    else if (c == s)
      toCounter = engine::Random::Range(0, 2) == 0;
  }
  if (toCounter && CashRegister) {
    anchor = PayingZone;
    CashRegister->Clients.emplace_back(GetTransform());
    CashRegister->TotalClients += 1;
  } else if (!toCounter) {
    anchor = cashier->ArrivePoint;
    cashier->Clients.emplace_back(GetTransform());
    cashier->TotalClients += 1;
  } else {
    anchor = nullptr;
  }
  if (!anchor) {
    // No checkout to go to: leave without paying.
    ItsTooLong = true;
    co_return;
  }

  CashPositionIndex* queue = anchor->GetComponent<CashPositionIndex>();
  if (!queue) queue = anchor->GetGameObject()->AddComponent<CashPositionIndex>();
  // Held as a Ref because the loop below has to notice when the queue is destroyed between frames.
  const engine::Ref<CashPositionIndex> list(queue);
  bool arrivedAtSpot = false;
  for (;;) {
    if (!anchor || !list) {
      // The checkout went away (a hired cashier sold off): leave.
      ItsTooLong = true;
      co_return;
    }
    engine::GameObject* self = GetGameObject();
    auto& line = list->ListNPC;
    // The place is looked up every frame, so the customer moves up when someone ahead leaves the
    // list: from index 2 to 1 the spot shifts from 1.0 to 0.5 behind the anchor.
    auto it = std::find(line.begin(), line.end(), self);
    if (it == line.end()) {
      line.emplace_back(self);
      it = line.end() - 1;
    }
    const Vector3 spot = QueueSpot(*anchor, static_cast<int32_t>(it - line.begin()));
    const float distance = Vector3::Distance(GetTransform()->Position(), spot);
    if (distance < 0.1f) arrivedAtSpot = true;
    // The crowd keeps walking agents apart, so with another customer close
    // by a spot half a metre from the next is never quite reached.
    if (Approach(spot, distance)) {
      // Approach returns true only with an agent, so it can be used here untested. It is switched
      // off while stepping, so its set speed drives the walk instead of its velocity.
      KeshBackend::StartAnimation(Anim.Get(), "Speed", Agent->speed, Morvane::Enum::AnimationMode::setfloat);
    } else {
      RunAnimation(AnimationModeStart::Walk);
    }
    co_await engine::NextFrame{};
    if (arrivedAtSpot) {
      // Off while standing, so the crowd does not push the customer out of its place.
      if (Agent) Agent->SetEnabled(false);
      RunAnimation(AnimationModeStart::Idle);
      if (anchor) GetTransform()->SetRotation(anchor->Rotation());
      StartTask(ControllerShopSystem());
      co_return;
    }
  }
}

// Announces that the customer stands in its place at the checkout; nothing here moves it further.
engine::Task NPC::ControllerShopSystem() {
  IsArrivedCashier = true;
  co_await engine::EndOfFrame{};
}
