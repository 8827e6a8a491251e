/*
 * Serves a queue without the player: the late step picks the first living client, waits for its
 * arrival and starts one service task, which scans the goods in turn, books the sale and frees the
 * cashier. IsBusy spans the whole service, and each way out of the task passes through Finish,
 * which lets the next client be picked.
 */
#include "game/checkout/SideCashier.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/NumberText.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StoreBatch.h"
#include "game/checkout/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/frame/Books.h"
#include "game/frame/KeshController.h"
#include "game/stock/TriggerShelf.h"

using engine::Vector3;

void SideCashier::Start() { _KeshController = engine::FindObjectOfType<KeshController>(); }

void SideCashier::OnDisable() {
  // Hidden mid-service (moved as furniture), the service task has ended;
  // the client is served from the start once the cashier is back.
  if (IsBusy) {
    IsBusy = false;
    // Clients and TotalClients stay untouched, so the late step finds the same client at the front
    // again.
    UsingCharacter = nullptr;
  }
}

void SideCashier::LateUpdate() {
  if (IsBusy) return;
  if (!Clients.empty() && !UsingCharacter) {
    for (size_t i = Clients.size(); i-- > 0;)
      if (!Clients[i]) Clients.erase(Clients.begin() + static_cast<std::ptrdiff_t>(i));
    UsingCharacter = Clients.empty() ? nullptr : Clients.front();
  }
  if (!UsingCharacter) return;
  NPC* customer = UsingCharacter->GetComponent<NPC>();
  if (customer && customer->IsArrivedCashier) {
    // Set before the task starts, because the task's early exits clear it through Finish.
    IsBusy = true;
    StartTask(LoadingActionShop(customer));
  }
}

void SideCashier::Finish(NPC* customer) {
  IsBusy = false;
  // A client that is already gone cannot be matched here; its dead entry is swept when the late
  // step next picks.
  if (customer)
    std::erase_if(Clients, [&](const engine::Ref<engine::Transform>& c) { return c == customer->GetTransform(); });
  UsingCharacter = nullptr;
  TotalClients -= 1;
}

engine::Task SideCashier::LoadingActionShop(engine::Ref<NPC> customer) {
  if (!customer) {
    Finish(nullptr);
    co_return;
  }
  if (customer->Items.empty()) {
    // Nothing to pay for: the client walks out empty-handed, nothing is booked.
    customer->ItsTooLong = true;
    Finish(customer.Get());
    co_return;
  }

  float sum = 0;
  // The client's goods as they were when the service began.
  const std::vector<engine::Ref<ItemInfo>> goods = customer->Items;
  // Each good present takes one second and the end half a second more, so three goods take 3.5 s.
  // A good without a slot is still added to the sum, while a destroyed one adds nothing.
  for (size_t i = 0; i < goods.size(); ++i) {
    if (_anim) _anim->Play("Scan");
    co_await engine::Seconds{0.8f};
    ItemInfo* good = goods[i].Get();
    if (!good) continue;
    if (i < Slots.size() && Slots[i]) {
      engine::Transform* item = good->GetTransform();
      item->SetParent(Slots[i].Get(), false);
      item->SetLocalPosition(Vector3::Zero());
      item->SetLocalEulerAngles(Vector3::Zero());
      item->SetLocalScale(Vector3::One());
    }
    sum += good->Priceitem;
    co_await engine::Seconds{0.2f};
  }
  co_await engine::Seconds{0.5f};

  for (const auto& good : goods)
    if (good) good->GetGameObject()->SetActive(false);
  // Rounding to cents removes float drift: three goods at 4.8 may sum to 14.400001, which is
  // booked as 1440 and shown as 14.4.
  const int64_t cents = engine::NumberText::Cents(sum);
  if (_KeshController)
    _KeshController->SpawnNotification(
        {std::string(SoldMessage) + engine::NumberText::ShortestFloat(static_cast<float>(static_cast<double>(cents) / 100.0))});
  {
    // The money and the goods leaving the shelves in one save.
    engine::StoreBatch batch(engine::Prefs::Get());
    // The sale is booked from the copied goods, so it goes through even if the client vanished
    // during the scan. The block ends the batch before the next wait.
    Books sale;
    sale.goodsSold = TriggerShelf::Sold(goods);
    sale.centsIn = cents;
    Books::Record(engine::Prefs::Get(), sale);
  }

  co_await engine::EndOfFrame{};
  if (customer) customer->FinishShopping = true;
  Finish(customer.Get());
  if (_anim) _anim->Play("Idle");
}
