#pragma once

// Keeps the shop's books while the bot plays: where every good is, what each
// customer did, and whether goods and money still add up. It only reads the
// scene and the store.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/DayReport.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

class ItemInfo;
class NPC;
class TriggerShelf;

namespace engine {
class GameObject;
}

namespace autoplay {

// Slots of a shelf level or a box that hold a good.
int32_t Occupied(const std::vector<engine::Ref<engine::GameObject>>& slots);

class ShopAudit {
 public:
  // A customer outside a checkout queue that neither moves nor changes its
  // mind for this long is stuck; a queue is stuck when its checkout serves
  // nobody for QueueStuckAfter.
  static constexpr float StuckAfter = 120.0f;
  static constexpr float QueueStuckAfter = 300.0f;
  // A level may disagree with its slots while goods glide onto it or are taken off.
  static constexpr int32_t CountSettleSeconds = 15;
  // A box this far below the ground has left the world, goods and all.
  static constexpr float BelowTheGround = -10.0f;
  // A box that was just thrown away, or a piece just unpacked, may be
  // between its object and its record for a moment.
  static constexpr int32_t RecordsSettleSeconds = 3;

  // Once a simulated second, after the frame. Sets the sample's counts and
  // violations and keeps the report's sales, customers and breaks.
  // The goods and money are checked only when `booksClosed`: not while the
  // bot is between paying for something and writing it down.
  void Observe(DaySample& sample, DayReport& report, bool booksClosed = true);

 private:
  struct Visit {
    engine::Ref<NPC> customer;
    float since = 0;
    float lastChange = 0;
    engine::Vector3 lastPosition;
    int32_t lastState = -1;
    std::vector<std::pair<engine::Ref<ItemInfo>, float>> goods;  // with the price each carries
    std::string leaving;  // why it left unserved, once seen leaving
    bool turnedAway = false;
    bool atCashier = false;
    bool bought = false;
    bool paid = false;
    bool stuck = false;
  };
  void Follow(Visit& visit, DaySample& sample, DayReport& report);
  void Violation(const std::string& what, DaySample& sample, DayReport& report);

  bool started_ = false;
  int32_t lastServed_ = 0;
  float lastServedAt_ = 0;
  bool queueStuck_ = false;
  int32_t goodsAtStart_ = 0;
  std::vector<Visit> visits_;
  std::vector<std::pair<engine::Ref<TriggerShelf>, int32_t>> offCount_;  // seconds each level disagreed
  int32_t recordsOff_ = 0;  // seconds the records disagreed with the placed objects
  std::vector<engine::Ref<engine::GameObject>> fallen_;  // boxes seen below the ground, reported once
};

}  // namespace autoplay
