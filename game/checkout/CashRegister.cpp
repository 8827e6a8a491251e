/*
 * Runs the player's counter over many frames. While the counter is locked, the frame update picks
 * a client and, once it has arrived, starts a task that brings it to the face point and lays its
 * goods in the slots. Each scan request then flies one good out, adds its receipt row and price,
 * and the scan that leaves the slots empty moves the client on to payment. IsBussy keeps a second
 * client from being started meanwhile. Clients and goods can vanish during a wait, so the tasks
 * hold them by Ref and test them again afterwards.
 */
#include "game/checkout/CashRegister.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Mathf.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterBody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkout/CashPositionIndex.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/player/KeshCharacter.h"

using engine::Vector3;

void CashRegister::Start() { BOOL = engine::FindObjectOfType<::BooleanManager>(); }

// Repeated each frame while locked, so the character stays pinned to FlyOut minus Offset with its
// controller off. Nothing here turns the controller back on when the lock ends.
void CashRegister::Update() {
  if (!IsLocked) return;
  if (CharacterManager) {
    if (CharacterManager->_Controller) CharacterManager->_Controller->SetEnabled(false);
    if (FlyOut) CharacterManager->GetTransform()->SetPosition(FlyOut->Position() - Offset);
  }
  if (!IsBussy) ManagerLogic();
}

void CashRegister::ManagerLogic() {
  if (TotalClients > 0 && !UsingCharacter) {
    // Walks backwards so that erasing an entry does not shift the ones still to be checked. The
    // survivors keep their order, and the front one is served first.
    for (size_t i = Clients.size(); i-- > 0;)
      if (!Clients[i]) Clients.erase(Clients.begin() + static_cast<std::ptrdiff_t>(i));
    UsingCharacter = Clients.empty() ? nullptr : Clients.front();
  }
  if (!UsingCharacter) return;
  NPC* customer = UsingCharacter->GetComponent<NPC>();
  if (customer && customer->IsArrivedCashier) {
    // Set before the task starts, so the next frame cannot start a second one and the task's own
    // early exits have the last word on the flag.
    IsBussy = true;
    StartTask(StartManagementClient(customer));
  }
}

engine::Task CashRegister::StartManagementClient(engine::Ref<NPC> customer) {
  if (!customer) {
    IsBussy = false;
    co_return;
  }
  if (customer->Items.empty()) {
    ReleaseEmptyClient(*customer);
    co_return;
  }
  // With the agent off, navigation no longer steers the body while the loop below sets its
  // position by hand.
  if (customer->Agent) customer->Agent->SetEnabled(false);
  if (customer->ShoppingBasket) customer->ShoppingBasket->SetActive(false);

  float s = 0;
  // Each pass covers the fraction s of the gap that is left, and s grows by half the frame time,
  // so the glide speeds up and lasts about two seconds at most. With 0.1 s frames s runs 0, 0.05,
  // 0.1, and a gap of 2 shrinks to 2, 1.9, 1.71. Closer than 0.2, s becomes 1, which lands exactly
  // on the point and ends the loop.
  do {
    if (!customer || !FacePosition) {
      // The client is gone; the next one may come forward.
      UsingCharacter = nullptr;
      IsBussy = false;
      co_return;
    }
    engine::Transform* body = customer->GetTransform();
    const Vector3 face = FacePosition->Position();
    if (Vector3::Distance(body->Position(), face) < 0.2f) s = 1;
    body->SetPosition(Vector3::Lerp(body->Position(), face, engine::Mathf::Clamp(s, 0.0f, 1.0f)));
    s += engine::Time::DeltaTime() * 0.5f;
    co_await engine::NextFrame{};
  } while (s < 1);

  if (customer && customer->Anim) customer->Anim->Play("MiddlePick");
  co_await engine::Seconds{1.5f};

  // Good i goes to slot i; a missing good or slot is skipped without shifting the others. The
  // client is tested again after each wait because it may be destroyed in between.
  for (size_t i = 0; customer && i < customer->Items.size(); ++i) {
    co_await engine::Seconds{0.2f};
    if (!customer) break;
    ItemInfo* good = customer->Items[i].Get();
    if (!good || i >= Slots.size() || !Slots[i]) continue;
    engine::Transform* item = good->GetTransform();
    item->SetParent(Slots[i].Get(), false);
    item->SetLocalPosition(Vector3::Zero());
    item->SetLocalEulerAngles(Vector3::Zero());
    item->SetLocalScale(Vector3::One());
  }

  co_await engine::EndOfFrame{};
  if (!BOOL) BOOL = engine::FindObjectOfType<::BooleanManager>(true);
  // IsBussy is still set here, so the update starts no other client while these goods are being
  // scanned.
  if (BOOL) BOOL->IsBusyWithItems = true;
}

engine::Task CashRegister::MoveItem(engine::Ref<ItemInfo> info) {
  if (!info || EndSlots.empty()) co_return;
  // Only a good laid out on the counter is scanned, and only once: the aim
  // can also find goods on shelves or still flying to the drop point.
  engine::Transform* parent = info->GetTransform()->Parent();
  const bool onCounter = std::any_of(Slots.begin(), Slots.end(), [&](const auto& slot) { return slot == parent; });
  engine::GameObject* object = info->GetGameObject();
  std::erase_if(scanning_, [](const engine::Ref<engine::GameObject>& g) { return !g; });
  const bool inFlight = std::find(scanning_.begin(), scanning_.end(), object) != scanning_.end();
  // The parent test also keeps a good without a parent from matching an empty entry in Slots.
  if (!parent || !onCounter || inFlight) co_return;
  scanning_.emplace_back(object);

  // Taken before the flight, so the price goes to the client who was at the counter when the scan
  // began, even if UsingCharacter changes meanwhile.
  const engine::Ref<NPC> customer = UsingCharacter ? UsingCharacter->GetComponent<NPC>() : nullptr;
  const engine::Ref<engine::Transform> target =
      EndSlots[engine::Random::Range(0, static_cast<int32_t>(EndSlots.size()))];

  float t = 0;
  // Same easing as the client's glide, with a snap distance of 0.1. If the good disappears the
  // scan ends unbooked, and its dead entry in scanning_ is swept by the next call. If only the
  // target disappears, the good stops where it is and is still booked.
  do {
    if (!info) co_return;
    if (!target) break;
    engine::Transform* good = info->GetTransform();
    if (Vector3::Distance(good->Position(), target->Position()) < 0.1f) t = 1;
    good->SetPosition(Vector3::Lerp(good->Position(), target->Position(), engine::Mathf::Clamp(t, 0.0f, 1.0f)));
    t += engine::Time::DeltaTime() * 0.5f;
    co_await engine::NextFrame{};
  } while (t < 1);
  if (!info) co_return;

  if (ContainerItems && ContainerItems->GetTransform()->ChildCount() > 0) {
    engine::Transform* list = ContainerItems->GetTransform();
    engine::GameObject* templateRow = list->GetChild(0)->GetGameObject();
    // Copies the first child, so that row has to stay in the list; the copy takes the template's
    // size and is switched on after it is filled.
    engine::GameObject* row = engine::Instantiate(templateRow, list, false);
    auto text = [&](int index) -> engine::Text* {
      if (row->ChildCount() <= index) return nullptr;
      return row->ChildObject(index)->GetComponent<engine::Text>();
    };
    if (auto* name = text(0)) name->text = info->ItemName;
    if (auto* price = text(1)) price->text = engine::NumberText::ShortestFloat(info->Priceitem) + "$";
    row->GetTransform()->SetLocalScale(Vector3::One());
    auto* rect = row->GetComponent<engine::RectTransform>();
    auto* templateRect = templateRow->GetComponent<engine::RectTransform>();
    if (rect && templateRect) {
      rect->sizeDelta = templateRect->sizeDelta;
      rect->SetAnchoredPosition(templateRect->AnchoredPosition());
    }
    row->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
    row->GetTransform()->SetLocalPosition(Vector3::Zero());
    row->SetActive(true);
  }

  // Off the counter; it stays where it is in the world.
  info->GetTransform()->SetParent(nullptr, true);
  // Released only after the good has left its slot: from here on the counter check refuses a
  // second scan.
  std::erase_if(scanning_, [&](const engine::Ref<engine::GameObject>& g) { return !g || g == info->GetGameObject(); });

  if (customer) {
    customer->PriceTotal += info->Priceitem;
    // To the cent, as it is paid: the float sum of 4.8 three times is 14.400001.
    if (PriceTotal)
      PriceTotal->text = engine::NumberText::CentsText(engine::NumberText::Cents(customer->PriceTotal)) + "$";
  }

  co_await engine::EndOfFrame{};
  if (!info) co_return;
  CashItems.emplace_back(info->GetGameObject());

  // Scanned goods were unparented above, so a slot with a child still holds an unscanned good.
  // With two goods, the first scan finds one slot filled and stops; the second finds none and
  // brings out the cash or card.
  const bool counterEmpty = std::none_of(Slots.begin(), Slots.end(), [](const engine::Ref<engine::Transform>& slot) {
    return slot && slot->ChildCount() > 0;
  });
  if (!counterEmpty || !customer) co_return;
  engine::GameObject* prop = customer->Mode == ModePayement::Cash ? customer->CashHandy.Get() : customer->Bankcard.Get();
  if (prop) prop->SetActive(true);
  if (customer->Anim) customer->Anim->Play("HoldCard");
  if (!BOOL) BOOL = engine::FindObjectOfType<::BooleanManager>(true);
  if (BOOL) BOOL->IsCheckingMethode = true;
}

void CashRegister::MoveItemToScan(ItemInfo* info) {
  if (info) StartTask(MoveItem(info));
}

void CashRegister::CLearMacina() {
  if (ContainerItems) {
    engine::Transform* list = ContainerItems->GetTransform();
    // Stops at index 1 to keep the row template at index 0, and counts down so that removals do
    // not shift the rows still to go.
    for (int i = list->ChildCount() - 1; i >= 1; --i) engine::Destroy(list->GetChild(i)->GetGameObject());
  }
  if (PriceTotal) PriceTotal->text = "0$";
}

void CashRegister::DropClient(engine::Transform* client) {
  // Runs before the null check, so a call with no client still clears destroyed entries.
  std::erase_if(Clients, [&](const engine::Ref<engine::Transform>& c) { return c == client || !c; });
  if (!client) return;
  // The client stands in one queue; every checkout's list is searched, so a
  // hired cashier's queue never keeps a customer the counter served.
  for (CashPositionIndex* queue : engine::FindObjectsOfType<CashPositionIndex>(true))
    std::erase_if(queue->ListNPC, [&](const engine::Ref<engine::GameObject>& c) { return c == client->GetGameObject(); });
}

void CashRegister::ReleaseEmptyClient(NPC& customer) {
  // Nothing to pay for: the client walks out empty-handed.
  customer.ItsTooLong = true;
  DropClient(customer.GetTransform());
  UsingCharacter = nullptr;
  IsBussy = false;
  // TotalClients is kept apart from Clients and ManagerLogic tests it before picking, so it has to
  // go down along with the list entry.
  TotalClients -= 1;
}
