// What the action buttons do: filling a shelf level from the carried box,
// taking up, turning and placing a big box, moving furniture, and opening
// the shop computer. The dispatcher binds each with its target.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"
#include "game/stock/TriggerShelf.h"
#include "game/player/Visibility.h"

using engine::GameObject;
using engine::Ref;

namespace {

using Visibility::Show;


KeshUI* Panels(const Ref<KeshController>& manager) { return manager ? manager->UIController.Get() : nullptr; }

}  // namespace

void KeshCharacter::FillShelf(Ref<TriggerShelf> levelRef) {
  PlayClick();
  KeshLinker* links = Links();
  TriggerShelf* level = levelRef.Get();
  KeshBox* box = BoxHolding.Get();
  if (links) Show(links->FillShelfBtn, false);
  if (!level || !box || !_KeshController) return;

  // A fill takes its goods out of the box at once, so an earlier fill still
  // gliding its goods in leaves neither them nor their slots to this one.
  std::vector<Ref<GameObject>> items;
  for (const auto& slot : box->Slots)
    if (slot && slot->GetTransform()->ChildCount() > 0) items.emplace_back(slot->GetTransform()->GetChild(0)->GetGameObject());
  if (items.empty()) {
    Notify("空箱子");
    Notify("摆满货架以确定价格");
    return;
  }

  std::vector<Ref<GameObject>> solts;
  for (const auto& slot : level->SlotsMenu)
    if (level->IsFree(slot.Get())) solts.push_back(slot);

  if (level->TypeShelf != "null" && level->TypeShelf != box->ItemName) {
    Notify("需要相同的项目");
    return;
  }
  if (solts.empty()) {
    Notify("货架已满");
    return;
  }
  _KeshController->SetSmoothTransform(std::move(items), std::move(solts), box, level);
}

void KeshCharacter::TakeBigBox(Ref<KeshBox> box) {
  PlayClick();
  if (!box || !BOOL) return;
  box->BoxInUse = true;
  // The button keeps the box it was offered for, while the aim may have
  // moved on to another big box since: carry the one that was offered.
  BoxHolding = box;
  if (KeshUI* ui = Panels(_KeshController)) Show(ui->PanelGhost, true);
  BOOL->IsHoldingBigBox = true;
  if (KeshLinker* links = Links()) Show(links->UnpackItem, false);
}

void KeshCharacter::TurnBigBox(float degrees) {
  PlayClick();
  if (BoxHolding) BoxHolding->RotationAxis.y += degrees;
}

void KeshCharacter::PlaceBigBox() {
  PlayClick();
  if (KeshLinker* links = Links()) {
    Show(links->PlaceBtn, false);
    Show(links->RotateLeft, false);
    Show(links->RotateRight, false);
  }
  if (KeshUI* ui = Panels(_KeshController)) Show(ui->PanelGhost, false);
  if (BoxHolding) BoxHolding->SpawnBigObject();
  if (BOOL) BOOL->IsHoldingBigBox = false;
}

void KeshCharacter::MoveFurniture() {
  PlayClick();
  if (!BOOL) return;
  BOOL->IsMovingObject = true;
  if (KeshUI* ui = Panels(_KeshController)) Show(ui->PanelGhost, true);
  KeshLinker* links = Links();
  if (!links) return;
  const Ref<KeshCharacter> me(this);
  // Each is bound only if it is not already shown with a binding of its own.
  const auto offer = [](const Ref<engine::Button>& button, std::function<void()> action) {
    if (!button || button->GetGameObject()->ActiveSelf()) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
    button->GetGameObject()->SetActive(true);
  };
  offer(links->PlaceBtn, [me] {
    if (me) me->PlaceFurniture();
  });
  offer(links->RotateLeft, [me] {
    if (me) me->TurnFurniture(90);
  });
  offer(links->RotateRight, [me] {
    if (me) me->TurnFurniture(-90);
  });
  Show(links->MoveBtn, false);
}

void KeshCharacter::TurnFurniture(float degrees) {
  PlayClick();
  if (KeshReference* piece = MovingPiece()) piece->RotationTo.y += degrees;
}

void KeshCharacter::PlaceFurniture() {
  PlayClick();
  if (KeshLinker* links = Links()) {
    Show(links->PlaceBtn, false);
    Show(links->RotateLeft, false);
    Show(links->RotateRight, false);
  }
  if (KeshUI* ui = Panels(_KeshController)) Show(ui->PanelGhost, false);
  if (KeshReference* piece = MovingPiece()) piece->DropIt();
  if (BOOL) BOOL->IsMovingObject = false;
}

void KeshCharacter::OpenComputer() {
  PlayClick();
  if (KeshUI* ui = Panels(_KeshController)) Show(ui->PanelComputer, true);
}
