/*
 * Checks the shop's books against what really stands in it, once for each sample. Observe counts
 * goods on shelves, in boxes and with customers, closes the visits of customers who have gone, and
 * has Follow update the rest before it compares goods, money, level counts and saved records.
 * Violation writes each mismatch into both the sample and the report. Several checks count
 * consecutive calls as seconds, so Observe expects one call per simulated second, in time order.
 */
#include "app/autoplay/ShopAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/storage/Prefs.h"
#include "game/checkout/ItemInfo.h"
#include "game/checkout/SideCashier.h"
#include "game/customers/NPC.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"
#include "game/stock/KeshShelf.h"
#include "game/stock/TriggerShelf.h"

namespace autoplay {

namespace {

// Where a standing customer's agent thinks it is going, for the stuck message.
std::string AgentState(const NPC& npc) {
  const engine::NavMeshAgent* agent = npc.Agent.Get();
  if (!agent) return "no agent";
  if (!agent->IsEnabled()) return "agent off";
  char text[160];
  // Indexed by the numeric value of PathStatus, so the order of these names has to follow that
  // enum.
  const char* status[] = {"complete", "partial", "invalid"};
  const engine::Vector3 to = agent->Destination();
  std::snprintf(text, sizeof text, "agent to (%.1f, %.1f), %s path, %.1f m left, %.2f m/s%s", to.x, to.z,
                status[static_cast<int>(agent->PathStatus())], agent->RemainingDistance(),
                agent->Velocity().Magnitude(), agent->IsOnNavMesh() ? "" : ", off the mesh");
  return text;
}

bool AtACashier(const engine::Transform* customer) {
  for (SideCashier* cashier : engine::FindObjectsOfType<SideCashier>(false))
    for (const auto& client : cashier->Clients)
      if (client.Get() == customer) return true;
  return false;
}

}  // namespace

int32_t Occupied(const std::vector<engine::Ref<engine::GameObject>>& slots) {
  int32_t n = 0;
  // A slot holds goods when its transform has a child. An empty reference counts as free, and a
  // slot with several children still counts once.
  for (const auto& slot : slots) n += slot && slot->GetTransform()->ChildCount() > 0 ? 1 : 0;
  return n;
}

void ShopAudit::Violation(const std::string& what, DaySample& sample, DayReport& report) {
  sample.violations.push_back(what);
  ++report.violationCount;
  // Only the first 20 texts are kept in the report, while violationCount goes on counting, so the
  // count can be larger than the list.
  if (report.violations.size() < 20) report.violations.push_back(Clock(sample.time) + " " + what);
}

// Why a customer is on its way out without buying, read from its own flags.
void ShopAudit::Follow(Visit& visit, DaySample& sample, DayReport& report) {
  // The customer must still exist here. Observe erases the visits of those who have gone before it
  // calls this.
  NPC& npc = *visit.customer;
  // This flag and paid stay set once seen, because they are needed later, when the customer may
  // have left the cashier's list or no longer exist.
  visit.atCashier = visit.atCashier || AtACashier(npc.GetTransform());
  visit.paid = visit.paid || npc.FinishShopping;
  int32_t live = 0;
  for (const auto& item : npc.Items)
    if (item) {
      ++live;
      const bool known = std::any_of(visit.goods.begin(), visit.goods.end(),
                                     [&](const auto& g) { return g.first.Get() == item.Get(); });
      // The price is noted when the item is first seen, so the sale can still be booked after the
      // item itself is gone. Nothing is added after payment: a customer carrying its goods out
      // would otherwise have them listed again and sold a second time every second.
      if (!known && !visit.paid) visit.goods.emplace_back(item, item->Priceitem);
    }
  // A paid customer's goods are sold, whether the checkout keeps them (the
  // counter) or the customer carries them out (a hired cashier).
  if (!visit.paid) sample.withCustomers += live;
  // Goods that went while the customer is still here were paid for.
  for (auto it = visit.goods.begin(); it != visit.goods.end();) {
    // An item stays pending only while it exists and its customer has not paid. Three items noted
    // at 2$, 2$ and 5$ add 3 to goodsSold and 9$ to sales once the customer pays.
    if (it->first && !visit.paid) {
      ++it;
      continue;
    }
    ++report.goodsSold;
    report.sales += it->second;
    visit.bought = true;
    it = visit.goods.erase(it);
  }
  // The first reason found is kept for the rest of the visit. Someone who has bought, or still has
  // unsettled goods, gets none.
  if (visit.leaving.empty() && !visit.bought && visit.goods.empty()) {
    auto* flags = engine::FindObjectOfType<BooleanManager>(true);
    auto* controller = engine::FindObjectOfType<KeshController>(true);
    // Tested before IsGoAway, so the more specific reason wins when both flags are set.
    if (npc.ItsTooLong) {
      visit.leaving = npc.UnitOutOfReach                         ? "could not reach its shelf unit"
                      : npc.SelectedShelf && !npc.CheckpriceOnce ? "a price seemed too high"
                                                                 : "waited too long for a stocked shelf unit";
    } else if (npc.IsGoAway) {
      // A closed shop and occupied units count as turned away; empty shelves leave turnedAway
      // unset, so that customer is counted as lost.
      if (flags && flags->IsClosed) {
        visit.leaving = "the shop was closed";
        visit.turnedAway = true;
      } else if (controller && controller->IsEmptyShop) {
        visit.leaving = "the shelves were empty";
      } else {
        visit.leaving = "every shelf unit was taken";
        visit.turnedAway = true;
      }
    } else if (npc.FinishShopping) {
      visit.leaving = "found nothing to take";
    }
  }
  const float stayed = sample.time - visit.since;
  report.longestVisit = std::max(report.longestVisit, stayed);
  // Waiting in a queue is the checkout's business; anywhere else a customer moves or decides.
  const int32_t state = npc.IsGoAway | npc.Arrived << 1 | npc.IsHoldWaiting << 2 | npc.LastStep << 3 |
                        npc.FinishShopping << 4 | npc.ItsTooLong << 5 | npc.CheckpriceOnce << 6 |
                        static_cast<int32_t>(npc.Items.size()) << 7;
  // The state above packs seven flags into bits 0 to 6 and the item count from bit 7 up: arrived
  // (2) with two items (256) gives 258. A change in a flag or in the count therefore shows as a
  // different number.
  const engine::Vector3 at = npc.GetTransform()->Position();
  const bool queueing = npc.LastStep && !npc.FinishShopping;
  // Distance is measured from the last recorded position, not from the previous second, so slow
  // progress adds up and restarts the clock once it passes 0.2.
  if (queueing || state != visit.lastState || engine::Vector3::Distance(at, visit.lastPosition) > 0.2f) {
    visit.lastState = state;
    visit.lastPosition = at;
    visit.lastChange = sample.time;
  }
  // Reported once per visit, even if the customer moves on and stops again later.
  if (!visit.stuck && sample.time - visit.lastChange > StuckAfter) {
    visit.stuck = true;
    ++report.stuckCustomers;
    // What it was about, by its own flags.
    std::string doing;
    const std::pair<bool, const char*> flags[] = {
        {npc.IsGoAway, "leaving"},        {npc.Arrived, "arrived"},         {npc.IsHoldWaiting, "waiting"},
        {npc.LastStep, "at a checkout"}, {npc.FinishShopping, "paid"},      {npc.ItsTooLong, "gave up"},
        {npc.CheckpriceOnce, "priced"},  {!npc.Items.empty(), "carrying"}};
    for (const auto& [set, name] : flags)
      if (set) doing += std::string(doing.empty() ? "" : ", ") + name;
    char text[400];
    std::snprintf(text, sizeof text, "a customer has stood at (%.1f, %.1f) for %d s (%s; %s)", at.x, at.z,
                  static_cast<int>(sample.time - visit.lastChange), doing.empty() ? "on its way in" : doing.c_str(),
                  AgentState(npc).c_str());
    Violation(text, sample, report);
  }
}

void ShopAudit::Observe(DaySample& sample, DayReport& report, bool booksClosed) {
  // The restored shop fills its shelves in its first frames.
  if (sample.time < 1.0f) return;
  // The counts are added to the sample's fields, so the sample has to arrive with them at zero.
  for (TriggerShelf* level : engine::FindObjectsOfType<TriggerShelf>(false)) sample.onShelves += Occupied(level->SlotsMenu);
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false)) {
    sample.inBoxes += Occupied(box->Slots);
    const engine::Vector3 at = box->GetTransform()->Position();
    engine::GameObject* object = box->GetGameObject();
    // The fallen_ list makes each box a single report, although it stays below the limit in later
    // seconds. Its goods are still counted in inBoxes, so the fall alone does not upset the goods
    // sum.
    if (at.y < BelowTheGround && std::none_of(fallen_.begin(), fallen_.end(), [&](const auto& f) { return f.Get() == object; })) {
      fallen_.emplace_back(object);
      Violation("a box with " + std::to_string(Occupied(box->Slots)) + " goods fell out of the world", sample, report);
    }
  }

  // Customers who have gone since the last look.
  for (auto it = visits_.begin(); it != visits_.end();) {
    if (it->customer) {
      ++it;
      continue;
    }
    // Unpaid goods go back onto their shelf with a customer who leaves;
    // any that went with it left the shop unpaid.
    const auto gone = std::count_if(it->goods.begin(), it->goods.end(), [](const auto& g) { return !g.first; });
    if (gone > 0) Violation(std::to_string(gone) + " goods left the shop unpaid with a customer", sample, report);
    // Only sales through a hired cashier are added here. Those at the counter are kept in
    // report.served, and adding them would count the customer twice.
    if (it->bought) {
      if (it->atCashier) ++report.servedByCashiers;
    } else {
      const std::string why = it->leaving.empty() ? "left before it was seen deciding" : it->leaving;
      // The condition picks one of the two maps, and a reason not seen before starts at 0.
      ++(it->turnedAway ? report.turnedAway : report.lost)[why];
    }
    it = visits_.erase(it);
  }
  for (NPC* npc : engine::FindObjectsOfType<NPC>(false)) {
    auto visit = std::find_if(visits_.begin(), visits_.end(), [&](const Visit& v) { return v.customer.Get() == npc; });
    if (visit == visits_.end()) {
      Visit fresh;
      fresh.customer = engine::Ref<NPC>(npc);
      fresh.since = sample.time;
      visits_.push_back(std::move(fresh));
      // push_back may move the vector's storage, so the iterator is taken afresh.
      visit = visits_.end() - 1;
    }
    Follow(*visit, sample, report);
  }

  // A queue moves as long as someone is served now and then.
  const int32_t served = report.served + report.servedByCashiers;
  const bool waiting = std::any_of(visits_.begin(), visits_.end(),
                                   [](const Visit& v) {
    return v.customer && v.customer->LastStep && !v.customer->FinishShopping;
  });
  // A newly served customer or an empty queue restarts the clock and allows a new report, so each
  // standstill is reported once.
  if (served != lastServed_ || !waiting) {
    lastServed_ = served;
    lastServedAt_ = sample.time;
    queueStuck_ = false;
  } else if (!queueStuck_ && sample.time - lastServedAt_ > QueueStuckAfter) {
    queueStuck_ = true;
    Violation("customers have waited at a checkout for five minutes with nobody served", sample, report);
  }

  if (!started_) {
    // The shop as it was restored: what the books start from.
    started_ = true;
    goodsAtStart_ = sample.onShelves + sample.inBoxes + sample.withCustomers;
  }
  // Goods only change place, so with 100 at the start and 24 ordered, 60 on shelves + 40 in boxes
  // + 4 with customers + 20 sold must again make 124. This needs Follow to have run for every
  // customer first.
  const int32_t accounted = sample.onShelves + sample.inBoxes + sample.withCustomers + report.goodsSold;
  if (booksClosed && accounted != goodsAtStart_ + report.goodsOrdered)
    Violation("goods do not add up: " + std::to_string(goodsAtStart_) + " at the start + " +
                  std::to_string(report.goodsOrdered) + " ordered, but " + std::to_string(sample.onShelves) +
                  " on shelves + " + std::to_string(sample.inBoxes) + " in boxes + " +
                  std::to_string(sample.withCustomers) + " with customers + " + std::to_string(report.goodsSold) +
                  " sold",
              sample, report);

  // Starting with 500$, after orders of 120.50$, offers of 50$ and sales of 86$, the balance
  // should be 415.50$. The tolerance below leaves room for rounding, since the sampled balance is
  // a float.
  const double expected = report.startBalance - report.orderSpent - report.purchases + report.sales;
  if (booksClosed && std::abs(sample.balance - expected) > 0.05f) {
    char text[160];
    std::snprintf(text, sizeof text, "the balance is %.2f$ but the books say %.2f$", sample.balance, expected);
    Violation(text, sample, report);
  }

  // Each level's count against its occupied slots, once nothing is moving on it.
  for (TriggerShelf* level : engine::FindObjectsOfType<TriggerShelf>(false)) {
    auto entry = std::find_if(offCount_.begin(), offCount_.end(), [&](const auto& e) { return e.first.Get() == level; });
    if (entry == offCount_.end()) {
      offCount_.emplace_back(engine::Ref<TriggerShelf>(level), 0);
      entry = offCount_.end() - 1;
    }
    const bool agrees = level->TotalItems == Occupied(level->SlotsMenu);
    // Counts the seconds in a row that the level disagrees; one agreeing second resets it. The
    // test for equality below then reports a lasting mismatch once instead of every second.
    entry->second = agrees ? 0 : entry->second + 1;
    if (entry->second == CountSettleSeconds)
      Violation("a level counts " + std::to_string(level->TotalItems) + " goods but holds " +
                    std::to_string(Occupied(level->SlotsMenu)),
                sample, report);
  }
  // Levels that no longer exist take their counters with them, so the list does not grow with
  // removed furniture.
  std::erase_if(offCount_, [](const auto& e) { return !e.first; });

  // Every registered box and furniture piece has its own saved line, and
  // every line its object: a line too few is an object gone at the next
  // start, a line too many one that comes back from nowhere.
  int32_t placed = 0;
  for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false)) placed += box->IsAdded ? 1 : 0;
  for (KeshReference* piece : engine::FindObjectsOfType<KeshReference>(false)) placed += piece->IsAdded ? 1 : 0;
  const auto records =
      static_cast<int32_t>(WorldRecord::SplitLines(engine::Prefs::Get().GetString(KeshRef::ContainerGamePlay)).size());
  sample.placedObjects = placed;
  // 12 placed objects with 10 saved lines give 2, while 10 objects with 12 lines give -2.
  sample.unrecordedObjects = placed - records;
  recordsOff_ = placed == records ? 0 : recordsOff_ + 1;
  if (recordsOff_ == RecordsSettleSeconds)
    Violation(std::to_string(placed) + " placed boxes and furniture pieces but " + std::to_string(records) +
                  " saved records",
              sample, report);

  // Unlike the checks above, this one has no settling time and repeats every second while it
  // fails. A unit's total therefore has to be up to date with its levels whenever a sample is
  // taken.
  for (KeshShelf* unit : engine::FindObjectsOfType<KeshShelf>(false)) {
    int32_t sum = 0;
    for (const auto& level : unit->Shelfs) sum += level ? level->TotalItems : 0;
    if (unit->TotalItems != sum)
      Violation("a shelf unit counts " + std::to_string(unit->TotalItems) + " goods but its levels " +
                    std::to_string(sum),
                sample, report);
  }
}

}  // namespace autoplay
