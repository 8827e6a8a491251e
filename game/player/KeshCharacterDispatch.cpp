// The interaction dispatcher: once a frame the look ray picks the target,
// and the action buttons are shown, hidden and bound for it. A button is
// bound only as it goes from hidden to shown, so a shown button keeps the
// target it was first shown for.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "game/checkout/CardID.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/Door.h"
#include "game/customize/KeshMods.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/SetPrice.h"
#include "game/stock/TriggerShelf.h"
#include "game/player/Visibility.h"

using engine::Button;
using engine::GameObject;
using engine::RaycastHit;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using Morvane::Helper::Door;

namespace {

using Visibility::Show;

// These must match the layers set on the scene's objects, since every branch is chosen by
// comparing against them.
constexpr int SmallBoxLayer = 6;
constexpr int FurnitureLayer = 11;
constexpr int BigBoxLayer = 12;
constexpr int InteractableLayer = 15;

// A null button counts as hidden, so callers go on to Bind, which ignores null.
bool Shown(const Ref<Button>& button) { return button && button->GetGameObject()->ActiveSelf(); }


void Interactable(const Ref<Button>& button, bool on) {
  if (button) button->interactable = on;
}

// Replaces whatever was bound before, so one press never runs the actions of two targets. Code
// that calls AddListener directly has to clear old listeners itself.
void Bind(const Ref<Button>& button, std::function<void()> action) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

// substr stops at the end of the text, so a name shorter than the prefix just compares unequal:
// "Big" against "BigBox" is false.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII names.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

GameObject* HitObject(const RaycastHit& hit) { return hit.collider ? hit.collider->GetGameObject() : nullptr; }

void BigOutlineOff(const Ref<KeshBox>& box) {
  if (box) box->ActivateBigOutline(false);
}

// The level holds at least one unit.
bool Stocked(const TriggerShelf& level) {
  // Units are the children of the slots, so one slot with a child is enough and null slots are
  // skipped.
  for (const auto& slot : level.SlotsMenu)
    if (slot && slot->GetTransform()->ChildCount() > 0) return true;
  return false;
}

}  // namespace

// Casts again with the carrying reach and SkipMask, and overwrites the caller's hit with the
// result. A miss returns the zero vector, which callers read as "no spot". Distance is set too, so
// the first ray of the next frame has the same reach.
Vector3 KeshCharacter::Recast(RaycastHit& hit) {
  CloseOutline();
  Distance = CarryDistance;
  hit = KeshBackend::IsArrivedTarget(CameraTransform.Get(), KeshBackend::MoveDirectoin::Forward, CarryDistance,
                                     Vector3::Zero(), SkipMask);
  return hit.collider ? hit.point : Vector3::Zero();
}

// Remembers the box in outlined_, which ManagerLogic uses to switch the outline off when the aim
// moves to another target. This runs every frame while the aim rests on a box, hence the check for
// duplicates.
void KeshCharacter::Outline(KeshBox& box) {
  box.ActivateBigOutline(true);
  const Ref<KeshBox> ref(&box);
  if (std::find(outlined_.begin(), outlined_.end(), ref) == outlined_.end()) outlined_.push_back(ref);
}

// Walks InteractHistroy, not outlined_, and leaves the list as it is. Whoever clears the list must
// call this first, or its boxes can no longer be found here.
void KeshCharacter::CloseOutline() {
  for (const auto& box : InteractHistroy) BigOutlineOff(box);
  if (KeshController* manager = _KeshController.Get()) manager->SetOutline(false);
}

void KeshCharacter::ManagerLogic() {
  if (!BOOL || !CameraTransform) return;
  KeshController* manager = _KeshController.Get();
  KeshLinker* links = Links();

  // Distance is what the branches left behind last frame: CarryDistance from Recast or
  // FreeDistance from FreeBranch. A change of reach therefore takes effect one frame later.
  RaycastHit hit = KeshBackend::IsArrivedTarget(CameraTransform.Get(), KeshBackend::MoveDirectoin::Forward, Distance,
                                                Vector3::Zero(), 0);

  if (!hit.collider) {
    if (!manager || !links || !links->BtnInteract) return;
    // Nothing is in reach. UnpackItem, MoveBtn and ChangePriceBtn are bound only while hidden, so
    // hiding them here lets the next hit bind them to its own target.
    BigOutlineOff(BoxHolding);
    Show(links->UnpackItem, false);
    Show(links->BtnInteract, false);
    Show(links->MoveBtn, false);
    Interactable(links->BtnInteract, false);
    Show(links->DropBtn, false);
    Show(links->ChangePriceBtn, false);
    Show(links->PickUp, false);
    Show(links->DataPrompt, false);
    return;
  }
  // The branches for carrying and for free hands use both pointers without testing them again.
  if (!manager || !links) return;

  // At the counter, once goods have been laid out, only the counter's
  // targets count.
  if (BOOL->IsBusyWithItems && BOOL->IsLocked) {
    CounterBranch(hit);
    return;
  }

  Transform* target = hit.collider->GetTransform();
  // Outlines are dropped only when the aim changes to another transform, so a box keeps its
  // outline while it is looked at.
  if (SelectedTarget != target) {
    for (const Ref<KeshBox>& box : outlined_) BigOutlineOff(box);
    outlined_.clear();
    manager->SetOutline(false);
    SelectedTarget = target;
  }
  const int layer = target->GetGameObject()->Layer();

  // A carrying branch runs only if exactly one flag is set. With, say, IsMovingObject and
  // IsHoldingBox both true the sum is 2 and FreeBranch takes over.
  const int carried = int(BOOL->IsMovingObject) + int(BOOL->IsHoldingBox) + int(BOOL->IsHoldingBigBox);
  if (carried == 1 && BOOL->IsMovingObject) {
    FurnitureBranch(hit);
    // The hit has been replaced by Recast by now, while layer still belongs to the first ray.
    // InteractablesTail copes with a hit that has no collider.
    InteractablesTail(hit, layer);
  } else if (carried == 1 && BOOL->IsHoldingBox) {
    SmallBoxBranch(hit, layer);
  } else if (carried == 1 && BOOL->IsHoldingBigBox) {
    BigBoxBranch(hit, layer);
  } else {
    FreeBranch(hit, layer);
  }
}

void KeshCharacter::CounterBranch(const RaycastHit& hit) {
  KeshLinker* links = Links();
  GameObject* target = HitObject(hit);
  if (!target || !links) return;
  // The listeners run in later frames, so they hold Refs and test them before use instead of
  // keeping raw pointers.
  const Ref<KeshCharacter> me(this);

  // While this flag is set the function returns whatever was hit, so no item can be scanned. Only
  // a target with a CardID binds the button.
  if (BOOL->IsCheckingMethode) {
    if (target->GetComponent<CardID>() && !Shown(links->BtnInteract)) {
      Bind(links->BtnInteract, [me] {
        if (me) me->TakePayment();
      });
      Interactable(links->BtnInteract, true);
      Show(links->BtnInteract, true);
    }
    return;
  }

  ItemInfo* item = target->GetComponent<ItemInfo>();
  if (!item) {
    // Hiding the button on anything that is no item lets the next item aimed at be bound.
    Show(links->BtnInteract, false);
    return;
  }
  if (KeshMods* mods = _KeshController->ModsController.Get()) mods->SetHigh(target, true);
  if (Shown(links->BtnInteract)) return;
  const Ref<ItemInfo> captured(item);
  Bind(links->BtnInteract, [me, captured] {
    if (me) me->ScanItem(captured);
  });
  Interactable(links->BtnInteract, true);
  Show(links->BtnInteract, true);
  return;
}

// Passes the aim point to the piece each frame. The first call only creates the ghost, so it
// starts to follow the aim one frame later, and the height of the point is ignored there.
void KeshCharacter::FurnitureBranch(RaycastHit& hit) {
  const Vector3 point = Recast(hit);
  // A missed ray puts the ghost at x = 0, z = 0, as the aim asks.
  if (KeshReference* piece = MovingPiece()) piece->SetPositionGhost(point, true);
}

void KeshCharacter::SmallBoxBranch(RaycastHit& hit, int layer) {
  KeshLinker* links = Links();
  const Vector3 point = Recast(hit);
  // Taken after Recast, so this is what the longer ray met, not necessarily the target that layer
  // was read from.
  GameObject* target = HitObject(hit);
  // On top of another box the drop marker takes the hit height.
  const float fixedY = target && StartsWith(target->name, "Interactive Box") ? point.y : FloorDropHeight;

  // Any part of a shelf rules out dropping the box, but only a part with a TriggerShelf can be
  // filled. A price tag merely hides the drop button and the marker.
  const bool shelfPart = target && (target->GetComponent<TriggerShelf>() || target->GetComponent<KeshShelf>() ||
                                    target->name == "PriceTag" || target->name == "PriceBG" ||
                                    hit.collider->GetGameObject()->GetComponent<SetPrice>());
  if (shelfPart) {
    Transform* part = target->GetTransform();
    // FillShelfBtn is bound only while hidden. Hiding it when the aim passes to another part makes
    // the code below bind the new level; otherwise a press would still fill the previous one.
    if (LastShelf != part) {
      Show(links->FillShelfBtn, false);
      LastShelf = part;
    }
    if (TriggerShelf* level = target->GetComponent<TriggerShelf>()) {
      level->SetActionToggle();
      if (!Shown(links->FillShelfBtn)) {
        const Ref<KeshCharacter> me(this);
        const Ref<TriggerShelf> captured(level);
        Bind(links->FillShelfBtn, [me, captured] {
          if (me) me->FillShelf(captured);
        });
        Show(links->FillShelfBtn, true);
      }
      const Ref<TriggerShelf> ref(level);
      // Collects each level whose toggle was set, once, so that all of them can be disabled when
      // the aim leaves the shelves.
      if (std::find(ShelfingTriggers.begin(), ShelfingTriggers.end(), ref) == ShelfingTriggers.end())
        ShelfingTriggers.push_back(ref);
    }
    Show(links->DropBtn, false);
    if (BoxHolding) BoxHolding->SetHide();
    return;
  }

  Show(links->FillShelfBtn, false);
  for (const auto& level : ShelfingTriggers)
    if (level) level->DisableToggle();
  ShelfingTriggers.clear();
  // Recast reports a miss as zero, and x or z at exactly 0 is read the same way. The drop button
  // then stays visible but cannot be pressed, and the marker is hidden.
  if (point.x != 0 && point.z != 0 && target) {
    if (BoxHolding) BoxHolding->SetPosLocated(point, fixedY);
    Show(links->DropBtn, true);
    Interactable(links->DropBtn, true);
  } else {
    Show(links->DropBtn, true);
    Interactable(links->DropBtn, false);
    if (BoxHolding) BoxHolding->SetHide();
  }
  InteractablesTail(hit, layer);
}

void KeshCharacter::BigBoxBranch(RaycastHit& hit, int layer) {
  KeshLinker* links = Links();
  // The flag can be set without a box to place. The aim still reaches doors and the computer,
  // using the first ray's hit.
  if (!BoxHolding) {
    InteractablesTail(hit, layer);
    return;
  }
  const Vector3 point = Recast(hit);
  const Ref<KeshCharacter> me(this);
  if (!Shown(links->RotateLeft)) {
    Bind(links->RotateLeft, [me] {
      if (me) me->TurnBigBox(90);
    });
    Show(links->RotateLeft, true);
  }
  if (!Shown(links->RotateRight)) {
    Bind(links->RotateRight, [me] {
      if (me) me->TurnBigBox(-90);
    });
    Show(links->RotateRight, true);
  }
  // PlaceBtn comes and goes with the aim, so being hidden does not mean it is unbound. The flag on
  // the box keeps it from being bound again each time the aim misses.
  if (!Shown(links->PlaceBtn) && !BoxHolding->BoxBigInislized) {
    Bind(links->PlaceBtn, [me] {
      if (me) me->PlaceBigBox();
    });
    BoxHolding->BoxBigInislized = true;
  }
  // With the held box in this list, the CloseOutline inside the next Recast also switches off its
  // outline.
  if (std::find(InteractHistroy.begin(), InteractHistroy.end(), BoxHolding) == InteractHistroy.end())
    InteractHistroy.push_back(BoxHolding);

  // True within 0.00001 of the origin, since the length is squared, which is how a miss looks.
  // Unlike the small box, a point such as (0, 0, 3) is still a valid spot here.
  if (point.SqrMagnitude() < 1e-10f) {
    Show(links->PlaceBtn, false);
    BoxHolding->StartHoldBoxBig(point, false);
  } else {
    Show(links->PlaceBtn, true);
    BoxHolding->StartHoldBoxBig(point, true);
  }
  InteractablesTail(hit, layer);
}

// Runs with empty hands, but also when two or more carry flags are set, so the cases below still
// test them. The cases are tried in order, and the price tag comes first because it returns before
// the general hiding of buttons.
void KeshCharacter::FreeBranch(RaycastHit& hit, int layer) {
  KeshController* manager = _KeshController.Get();
  KeshLinker* links = Links();
  GameObject* target = HitObject(hit);
  const Ref<KeshCharacter> me(this);

  // F1: a price tag.
  if (target) {
    if (SetPrice* tag = hit.collider->GetGameObject()->GetComponent<SetPrice>()) {
      // A box's pick-up offer must not outlive the aim on the box.
      manager->ActivateInventory(nullptr, false);
      TriggerShelf* level = tag->Shelf.Get();
      // A level with no units on it gets no price button. ChangePriceBtn is hidden again further
      // down as soon as the aim is on something other than a tag.
      if (level && Stocked(*level)) {
        Show(links->MoveBtn, false);
        if (!Shown(links->ChangePriceBtn)) {
          const Ref<TriggerShelf> captured(level);
          Bind(links->ChangePriceBtn, [me, captured] {
            if (me) me->OpenPriceDialog(captured);
          });
          Show(links->ChangePriceBtn, true);
        }
      }
      InteractablesTail(hit, layer);
      return;
    }
  }

  // F2.
  Show(links->ChangePriceBtn, false);
  Show(links->DropBtn, false);
  // Undoes the longer or shorter reach that Recast left behind while something was carried.
  Distance = FreeDistance;
  const bool carrying = BOOL->IsMovingObject || BOOL->IsHoldingBox || BOOL->IsHoldingBigBox;
  const auto noInventory = [&] {
    CloseOutline();
    manager->ActivateInventory(nullptr, false);
    manager->SetOutline(false);
  };

  if (layer != FurnitureLayer) {
    Show(links->MoveBtn, false);
    if (layer == BigBoxLayer && target && StartsWith(target->name, "BigBox") && !carrying) {
      // F4: a big box to take up (and no small box's pick-up left over).
      manager->ActivateInventory(nullptr, false);
      // The look alone sets BoxHolding, before the box is taken up. That is how F3 and the no-hit
      // case know whose outline to switch off.
      BoxHolding = target->GetComponent<KeshBox>();
      if (!BoxHolding) return;
      Outline(*BoxHolding);
      manager->SetOutline(true);
      if (EraserShown()) {
        Show(links->UnpackItem, false);
        return;
      }
      // A button already on screen is bound, and a box in use is outlined but not offered.
      if (Shown(links->UnpackItem) || BoxHolding->BoxInUse) return;
      const Ref<KeshBox> captured = BoxHolding;
      Bind(links->UnpackItem, [me, captured] {
        if (me) me->TakeBigBox(captured);
      });
      Show(links->UnpackItem, true);
      return;
    }
    // Reached on this layer when the name does not fit or something is already carried, so any
    // earlier offer is withdrawn.
    if (layer == BigBoxLayer) {
      CloseOutline();
      BigOutlineOff(BoxHolding);
      Show(links->UnpackItem, false);
      noInventory();  // F5
      InteractablesTail(hit, layer);
      return;
    }
  } else if (!Shown(links->MoveBtn) && !carrying) {
    Bind(links->MoveBtn, [me] {
      if (me) me->MoveFurniture();
    });
    // Recorded together with the binding and left alone once MoveBtn is visible. While
    // EraserShown() holds the button stays hidden, so both steps repeat each frame with the
    // current target.
    OBJMoving = target ? target->GetTransform() : nullptr;
    if (!EraserShown()) Show(links->MoveBtn, true);
  }

  // F3.
  CloseOutline();
  // Must follow CloseOutline, which needs the list to find the outlines to switch off.
  InteractHistroy.clear();
  BigOutlineOff(BoxHolding);
  Show(links->UnpackItem, false);
  if (layer == SmallBoxLayer) {
    if (BOOL->IsMovingObject || BOOL->IsHoldingBigBox) {
      Show(links->BtnInteract, false);
      Interactable(links->BtnInteract, false);
      return;
    }
    if (target && StartsWith(target->name, "Interactive Box")) {
      KeshBox* box = target->GetComponent<KeshBox>();
      if (box) {
        // The box goes into two lists: outlined_ serves a change of target, InteractHistroy serves
        // CloseOutline.
        Outline(*box);
        const Ref<KeshBox> ref(box);
        if (std::find(InteractHistroy.begin(), InteractHistroy.end(), ref) == InteractHistroy.end())
          InteractHistroy.push_back(ref);
      }
      manager->ActivateInventory(box, true);
      manager->SetOutline(true);
      return;
    }
    noInventory();
    Show(links->BtnInteract, false);
    Interactable(links->BtnInteract, false);
    return;
  }
  noInventory();  // F5
  InteractablesTail(hit, layer);
}

void KeshCharacter::InteractablesTail(const RaycastHit& hit, int layer) {
  KeshLinker* links = Links();
  const Ref<Button>& interact = links->BtnInteract;
  // Clearing interactable matters as much as hiding, because the door and computer cases below
  // take a pressable button to be one already bound.
  if (layer != InteractableLayer) {
    Show(interact, false);
    Interactable(interact, false);
    return;
  }
  GameObject* target = HitObject(hit);
  if (!target || !interact) return;

  Transform* targetTransform = target->GetTransform();
  // The cases below add listeners instead of replacing them. Without this removal, going straight
  // from a door to the computer would leave both actions on one press.
  if (LastActiveItem != targetTransform) {
    interact->onClick.RemoveAllListeners();
    Show(interact, false);
    Interactable(interact, false);
    LastActiveItem = targetTransform;
  }

  KeshMods* mods = _KeshController->ModsController.Get();
  // Lower makes "Door" and "DOOR_2" match alike, whereas the computer's name below must match in
  // case.
  if (StartsWith(Lower(target->name), "door")) {
    if (mods) mods->SetHigh(target, true);
    Show(interact, true);
    if (interact->interactable) return;
    Door* door = target->GetComponent<Door>();
    if (!door) door = target->AddComponent<Door>();
    // A flag left from an earlier visit would keep this door from being bound, so it is reset
    // whenever the active door changes.
    if (!DoorActive || DoorActive != targetTransform) {
      door->IsInisilized = false;
      DoorActive = targetTransform;
    }
    if (!door->IsInisilized) {
      // Added next to what is there; the flag keeps it from doubling.
      const Ref<Door> captured(door);
      interact->onClick.AddListener([captured] {
        if (captured) captured->CheckDoor();
      });
      door->IsInisilized = true;
    }
    Interactable(interact, true);
    return;
  }
  if (StartsWith(target->name, "InteractComputer")) {
    if (mods) mods->SetHigh(target, true);
    if (interact->interactable) return;
    // The door's listener was removed when the aim came here, so the flags must go too. On the way
    // door, computer, same door, DoorActive has not changed, and a flag still set would show a
    // button that does nothing.
    for (Door* door : engine::FindObjectsOfType<Door>(true)) door->IsInisilized = false;
    Show(interact, true);
    const Ref<KeshCharacter> me(this);
    interact->onClick.AddListener([me] {
      if (me) me->OpenComputer();
    });
    Interactable(interact, true);
  }
}
