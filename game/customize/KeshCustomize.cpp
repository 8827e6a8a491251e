/*
 * Sets up one offer's buy and apply buttons from the stored level and marks, then carries out
 * their clicks. Buying stores the bought mark together with the payment and swaps the buttons, but
 * applies nothing. Applying is a separate click that opens the colour panel, or stores an
 * expansion mark and has the manager update its box room.
 */
#include "game/customize/KeshCustomize.h"

#include "engine/core/Find.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "engine/ui/Button.h"
#include "game/frame/Balance.h"
#include "game/frame/Books.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/stock/ComputerController.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool IsDone(const std::string& key) { return engine::Prefs::Get().GetString(key) == KeshCustomize::DoneMark; }

// Replaces the button's click actions by `action`.
template <class Action>
void Bind(const engine::Ref<engine::GameObject>& object, Action action) {
  engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

KeshController* Manager() { return engine::FindObjectOfType<KeshController>(true); }

}  // namespace

std::string KeshCustomize::BoughtKey() const { return GetGameObject()->name; }

void KeshCustomize::Start() {
  // One is added to the stored level before comparing: with LevelTarget 3, a stored 1 gives 2 < 3
  // and locks the offer, a stored 2 gives 3 < 3 and opens it. A locked offer gets no click actions
  // here.
  const float level = engine::Prefs::Get().GetFloat(KeshRef::StoreLevel);
  // Evaluated once: an offer reached later opens when the shop next starts.
  locked_ = level + 1 < static_cast<float>(LevelTarget);
  if (!locked_) {
    const bool free = Price < 1;
    SetShown(BtnShop, !free);
    SetShown(BtnDone, free);
    // The click actions hold a Ref and test it, so a click after this component is gone does
    // nothing.
    const engine::Ref<KeshCustomize> me(this);
    Bind(BtnShop, [me] {
      if (me) me->TakeActionShop();
    });
    Bind(BtnDone, [me] {
      if (me) me->TakeAction();
    });
    // A free expansion whose mark is already stored has nothing left to apply, so its button is
    // hidden.
    if (free && ((ExpandOne && IsDone(KeshRef::ExpandBoxOne)) || (ExpandTwo && IsDone(KeshRef::ExpandBoxTwo))))
      SetShown(BtnDone, false);
  }
  // The bought mark wins: a bought offer can always be applied again.
  if (!engine::Prefs::Get().GetString(BoughtKey()).empty()) {
    SetShown(BtnShop, false);
    SetShown(BtnDone, true);
  }
}

void KeshCustomize::TakeActionShop() {
  auto& store = engine::Prefs::Get();
  // Widened to 64 bits before the multiplication, which could overflow 32 bits for a large price.
  // A Price of 50 becomes 5000 cents, and a balance of exactly 5000 is enough.
  const int64_t price = static_cast<int64_t>(Price) * 100;
  if (Balance::Cents(store) >= price) {
    {
      // Bought and paid in one save: stopped in between, the offer was free.
      engine::StoreBatch batch(store);
      store.SetString(BoughtKey(), DoneMark);
      Books paid;
      paid.centsOut = price;
      // Record also takes centsOut off the balance; a separate Balance call here would charge
      // twice.
      Books::Record(store, paid);
    }
    SetShown(BtnShop, false);
    SetShown(BtnDone, true);
    return;
  }
  if (KeshController* manager = Manager()) manager->SpawnNotification({NotEnoughMoneyMessage});
}

void KeshCustomize::TakeAction() {
  KeshController* manager = Manager();
  if (IsColorize) {
    KeshUI* ui = manager && manager->UIController ? manager->UIController.Get() : engine::FindObjectOfType<KeshUI>(true);
    if (ui) SetShown(ui->PanelColorize, true);
    if (ComputerController) ComputerController->GetGameObject()->SetActive(false);
    SetShown(PlayerContainer, false);
    SetShown(CustomizePage, false);
  }
  // The flags are tested independently, so an offer with several set carries out each of them.
  if (ExpandOne) {
    engine::Prefs::Get().SetString(KeshRef::ExpandBoxOne, DoneMark);
    if (manager) manager->UpdateBoxsRoom();
    SetShown(BtnDone, false);
  }
  if (ExpandTwo) {
    engine::Prefs::Get().SetString(KeshRef::ExpandBoxTwo, DoneMark);
    if (manager) manager->UpdateBoxsRoom();
    SetShown(BtnDone, false);
  }
}
