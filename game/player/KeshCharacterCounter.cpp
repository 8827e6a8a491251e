// The player's side of the checkout: counter mode, the scan and payment
// buttons, the terminal entry and the booking of a sale.

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterBody.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/checkout/CashPositionIndex.h"
#include "game/checkout/CashRegister.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/frame/Books.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshTransform.h"
#include "game/frame/KeshUI.h"
#include "game/frame/StringsManager.h"
#include "game/player/KeshCharacter.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/TriggerShelf.h"
#include "game/player/Visibility.h"

namespace {

using Visibility::Show;

void Click() {
  if (auto* audio = engine::FindObjectOfType<KeshAudioManager>()) audio->PlayClick();
}


// A null component counts as not hidden, so a true result also proves that the pointer can be
// used. It reads the object's own active flag.
bool Hidden(const engine::Component* component) { return component && !component->GetGameObject()->ActiveSelf(); }

// Null for a null parent or an index past the end, so lookups can be nested and a gap at any depth
// comes out as null. The index must not be negative; that is not checked.
engine::GameObject* Child(engine::GameObject* parent, int index) {
  return parent && index < parent->ChildCount() ? parent->ChildObject(index) : nullptr;
}

// The terminal's amount field: child 2 of the panel, which is child 0 of
// child 1 of child 1 of the terminal's root.
engine::GameObject* TerminalPanel(engine::GameObject* bankInput) { return Child(Child(Child(bankInput, 1), 1), 0); }

// Looks the field up from the root each time, so the keypad helpers can use it without the
// references TakePayment keeps.
engine::InputField* TerminalField(engine::GameObject* bankInput) {
  engine::GameObject* holder = Child(TerminalPanel(bankInput), 2);
  return holder ? holder->GetComponent<engine::InputField>() : nullptr;
}

}  // namespace

// Refused while a box is carried. A hidden leave button stands for "not at the counter yet", so
// touching the trigger again neither rebinds the button nor turns the camera a second time.
void KeshCharacter::EnterCounter() {
  if (!BOOL) return;
  if (BOOL->IsHoldingBox || BOOL->IsHoldingBigBox) return;
  if (!CashData) CashData = engine::FindObjectOfType<CashRegister>(true);
  KeshLinker* linker = _KeshController ? _KeshController->LinkerController.Get() : nullptr;
  KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr;
  engine::Button* leave = linker ? linker->LeaveCash.Get() : nullptr;
  // The locks are set only when there is a leave button to show; without one the player would be
  // held here with no way out.
  if (leave && Hidden(leave)) {
    if (CashData) CashData->IsLocked = true;
    BOOL->IsLocked = true;
    // The button is reused on every visit. Without this, the second visit would leave two
    // listeners and one press would run LeaveCounter twice.
    leave->onClick.RemoveAllListeners();
    leave->onClick.AddListener([self = engine::Ref<KeshCharacter>(this)] {
      if (self) self->LeaveCounter();
    });
    // A starting view only: LateUpdate keeps turning the camera from whatever rotation it has,
    // also while locked.
    if (CameraTransform) CameraTransform->SetRotation(engine::Quaternion::Euler(7.937f, -60.583f, 0));
    if (ui) Show(ui->PanelJoystick.Get(), false);
    Show(leave, true);
  }
  // Cleared by hand because SetEraser refuses once the player is locked. ModeActiveErased keeps
  // its text, which is how LeaveCounter knows to bring the eraser back.
  BOOL->IsEraser = false;
  if (Eraser) Eraser->GetGameObject()->SetActive(false);
}

void KeshCharacter::LeaveCounter() {
  Click();
  if (CameraTransform) CameraTransform->SetRotation(engine::Quaternion::Euler(21.88f, 71.944f, 0));
  // Both locks must be off before the SetEraser call below, which does nothing while either one is
  // set.
  if (BOOL) BOOL->IsLocked = false;
  if (CashData) CashData->IsLocked = false;
  KeshTransform* anchors = _KeshController ? _KeshController->TransformController.Get() : nullptr;
  if (anchors && anchors->TargetOutCash) {
    const engine::Vector3 out = anchors->TargetOutCash->Position();
    const engine::Vector3 here = GetTransform()->Position();
    // Only x and z come from the anchor; the player keeps its own height.
    GetTransform()->SetPosition({out.x, here.y, out.z});
  }
  if (STINGCONTROLLER && STINGCONTROLLER->ModeActiveErased == "true") SetEraser(true);
  if (KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr) {
    Show(ui->PanelJoystick.Get(), true);
    Show(ui->PanelController.Get(), true);
  }
  // Walking ignores a disabled body, so it has to be on again before the player can move away.
  if (_Controller) _Controller->SetEnabled(true);
  if (KeshLinker* linker = _KeshController ? _KeshController->LinkerController.Get() : nullptr) {
    Show(linker->LeaveCash.Get(), false);
    // A scan or payment action bound at the counter must not follow the player out: pressed
    // later at the computer it would start a payment with nobody to pay.
    if (engine::Button* interact = linker->BtnInteract.Get()) {
      interact->onClick.RemoveAllListeners();
      interact->interactable = false;
      Show(interact, false);
    }
    LastActiveItem = nullptr;
  }
}

// The move runs as a task of the register, not of the player. The button goes at once, even if the
// item has vanished since it was offered.
void KeshCharacter::ScanItem(engine::Ref<ItemInfo> item) {
  Click();
  if (CashData && item) CashData->StartTask(CashData->MoveItem(item));
  if (KeshLinker* linker = _KeshController ? _KeshController->LinkerController.Get() : nullptr)
    Show(linker->BtnInteract.Get(), false);
}

void KeshCharacter::TakePayment() {
  Click();
  if (!CashData) return;
  // Only at the counter, while a customer holds out card or cash.
  if (!BOOL || !BOOL->IsLocked || !BOOL->IsCheckingMethode) return;
  NPC* customer = CashData->UsingCharacter ? CashData->UsingCharacter->GetComponent<NPC>() : nullptr;
  KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr;
  KeshLinker* linker = _KeshController ? _KeshController->LinkerController.Get() : nullptr;

  engine::GameObject* bank = CashData->BankInput.Get();
  // The parts are found by child position, so reordering the terminal's children breaks these
  // lookups. A missing part becomes null and its step is skipped.
  PlayGlow = Child(bank, 0);
  PanelContainer = TerminalPanel(bank);
  ArrowGlow = Child(PanelContainer.Get(), 0);
  FieldInformation = TerminalField(bank);
  // The search below fills this only while it is empty, taking the first "Conferm" with a button;
  // without the reset it would keep the one from the last payment.
  CheckValue = nullptr;
  if (ui && ui->carPrice2)
    ui->carPrice2->ForEachInHierarchy([&](engine::GameObject* go) {
      if (!CheckValue && go->name == "Conferm") CheckValue = go->GetComponent<engine::Button>();
    });

  if (customer) {
    Show(customer->Bankcard.Get(), false);
    Show(customer->CashHandy.Get(), false);
  }
  Show(PanelContainer.Get(), true);
  Show(ArrowGlow.Get(), true);
  if (ui) Show(ui->carPrice2.Get(), true);

  const engine::Ref<KeshCharacter> self(this);
  if (CheckValue) CheckValue->onClick.RemoveAllListeners();
  if (FieldInformation) {
    // One watch at a time: every payment would otherwise add another.
    FieldInformation->onValueChanged.RemoveAllListeners();
    FieldInformation->onValueChanged.AddListener([self](std::string value) {
      if (self) self->WatchPaymentEntry(value);
    });
  }
  if (CheckValue)
    CheckValue->onClick.AddListener([self] {
      if (self) self->ConfirmPayment();
    });

  if (CameraTransform) {
    // Must be saved before the glide moves the camera. The pose is local because
    // ResetCameraPosition(false) brings the camera back in local space.
    PositionCamera = CameraTransform->LocalPosition();
    RotationCamera = CameraTransform->LocalEulerAngles();
  }
  // Stops walking and looking in LateUpdate, which would otherwise turn the camera against the
  // glide. The glide back clears it.
  if (BOOL) BOOL->IsMoveCameraForPay = true;
  StartTask(ResetCameraPosition(true));

  if (ui) Show(ui->PanelController.Get(), false);
  if (linker) {
    // With this hidden the player cannot leave in the middle of a payment; ConfirmPayment shows it
    // again.
    Show(linker->LeaveCash.Get(), false);
    Show(linker->BtnInteract.Get(), false);
  }
}

void KeshCharacter::WatchPaymentEntry(const std::string& newValue) {
  // Clearing the field changes nothing on screen, so the confirm button may still be showing over
  // an empty amount; ConfirmPayment tests for that itself.
  if (newValue.empty()) return;
  Show(PlayGlow.Get(), true);
  Show(ArrowGlow.Get(), false);
  if (KeshUI* ui = _KeshController ? _KeshController->UIController.Get() : nullptr) Show(ui->carPrice.Get(), false);
  Show(CheckValue.Get(), true);
}

void KeshCharacter::ConfirmPayment() {
  Click();
  if (!FieldInformation || !CashData) return;
  KeshController* controller = _KeshController.Get();
  auto notify = [&](const char* line) {
    if (controller) controller->SpawnNotification({line});
  };
  const std::string text = FieldInformation->GetText();
  if (text.empty()) {
    notify(EmptyAmountMessage);
    return;
  }
  NPC* customer = CashData->UsingCharacter ? CashData->UsingCharacter->GetComponent<NPC>() : nullptr;
  // The total as the receipt shows it, to the cent: three goods at 4.8 add
  // up to 14.400001 in a float, and "14.40" or "14.4" pays it. Text that is
  // no amount of money (".", "-", finer than a cent) is refused like any
  // other wrong amount, and the terminal stays usable.
  const std::optional<int64_t> amount = engine::NumberText::ParseCents(text);
  // The cents must match exactly: for a total of 1440, "14.5" reads as 1450 and is refused, so
  // there is no overpaying. A missing customer is refused the same way.
  if (!amount || !customer || *amount != engine::NumberText::Cents(customer->PriceTotal)) {
    notify(WrongAmountMessage);
    return;
  }

  engine::KeyValueStore& store = engine::Prefs::Get();
  {
    // The money, the goods leaving the shelves and the level progress in one save.
    engine::StoreBatch batch(store);
    Books sale;
    sale.goodsSold = TriggerShelf::Sold(customer->Items);
    sale.centsIn = *amount;
    Books::Record(store, sale);
    // One less than the number of entries: four entries add 3. It has to be read here, before the
    // list is cleared below.
    const float sold = static_cast<float>(CashData->CashItems.size()) - 1;
    store.SetFloat(KeshRef::LevelPickedValue, store.GetFloat(KeshRef::LevelPickedValue) + sold);
    if (controller) controller->LevelInformations();
  }
  customer->ShouldGo = true;
  customer->FinishShopping = true;
  if (customer->Anim) customer->Anim->Play("HipWaitNoMirror");

  // The goods must be destroyed while the list still names them.
  for (const auto& item : CashData->CashItems)
    if (item) engine::Destroy(item.Get());
  if (auto* audio = engine::FindObjectOfType<KeshAudioManager>()) audio->EarnCash();
  CashData->CashItems.clear();

  engine::Transform* client = customer->GetTransform();
  CashData->DropClient(client);
  // From here a further confirm finds no customer, so the same sale cannot be booked twice.
  CashData->UsingCharacter = nullptr;
  CashData->IsBussy = false;
  CashData->CLearMacina();
  CashData->TotalClients -= 1;

  FieldInformation->SetText("");
  // The player stays frozen until this glide ends, about two seconds at most; its last step clears
  // IsMoveCameraForPay and IsCheckingMethode.
  StartTask(ResetCameraPosition(false));
  KeshUI* ui = controller ? controller->UIController.Get() : nullptr;
  if (ui) Show(ui->PanelController.Get(), true);
  if (KeshLinker* linker = controller ? controller->LinkerController.Get() : nullptr)
    Show(linker->LeaveCash.Get(), true);

  Show(PlayGlow.Get(), false);
  Show(ArrowGlow.Get(), false);
  if (ui) Show(ui->carPrice2.Get(), false);
  // TakePayment does not hide this button, so it is hidden here; the next payment then shows it
  // once something is entered.
  Show(CheckValue.Get(), false);
  Show(PanelContainer.Get(), false);
}

// Appends the text unchecked; ConfirmPayment judges the result. "14", "." and "4" make "14.4",
// which is 1440 cents.
void KeshCharacter::AddNumber(std::string_view num) {
  if (!CashData) CashData = engine::FindObjectOfType<CashRegister>(true);
  engine::InputField* field = CashData ? TerminalField(CashData->BankInput.Get()) : nullptr;
  if (field) field->SetText(field->GetText() + std::string(num));
}

// Empties the amount and leaves the payment open, so the player can type it again.
void KeshCharacter::ResetCardTotal() {
  if (!CashData) CashData = engine::FindObjectOfType<CashRegister>(true);
  engine::InputField* field = CashData ? TerminalField(CashData->BankInput.Get()) : nullptr;
  if (field) field->SetText("");
}
