#include "game/frame/Balance.h"

#include <algorithm>
#include <limits>

#include "engine/core/NumberText.h"
#include "engine/storage/StoreBatch.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"

namespace Balance {

namespace {

float AsFloat(int64_t cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }

// Beyond the 32-bit range there is no exact figure; this one never agrees
// with a float a balance that large is kept as.
constexpr int32_t NoExactFigure = std::numeric_limits<int32_t>::min();

}  // namespace

int64_t Cents(const engine::KeyValueStore& store) {
  const float stored = store.GetFloat(KeshRef::CashValue);
  if (const auto exact = store.FindInt(KeshRef::CashCents); exact && AsFloat(*exact) == stored) return *exact;
  return engine::NumberText::Cents(stored);
}

double Dollars(const engine::KeyValueStore& store) { return static_cast<double>(Cents(store)) / 100.0; }

void Set(engine::KeyValueStore& store, int64_t cents) {
  // Never more than a start takes back from the store (SavedValues).
  cents = std::min(cents, static_cast<int64_t>(SavedValues::MostMoney) * 100);
  const bool fits = cents > std::numeric_limits<int32_t>::min() && cents <= std::numeric_limits<int32_t>::max();
  engine::StoreBatch batch(store);
  store.SetFloat(KeshRef::CashValue, AsFloat(cents));
  store.SetInt(KeshRef::CashCents, fits ? static_cast<int32_t>(cents) : NoExactFigure);
}

void Add(engine::KeyValueStore& store, int64_t change) { Set(store, Cents(store) + change); }

}  // namespace Balance
