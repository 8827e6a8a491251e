#include <gtest/gtest.h>

#include "engine/storage/MemoryStore.h"
#include "game/frame/Balance.h"
#include "game/frame/KeshRef.h"

namespace {

// A long day of small sales onto a large balance, then orders paid out of
// it: added to the float one by one, the sum drifted by cents.
TEST(Balance, ALongDayOfSalesKeepsEveryCent) {
  engine::MemoryStore store;
  store.SetFloat(KeshRef::CashValue, 12000.0f);
  for (int i = 0; i < 3000; ++i) Balance::Add(store, i % 2 ? 5.6f : 4.8f);
  EXPECT_DOUBLE_EQ(Balance::Cents(store.GetFloat(KeshRef::CashValue)), 12000.0 + 1500 * 5.6 + 1500 * 4.8);
  for (int i = 0; i < 100; ++i) Balance::Add(store, -static_cast<double>(67.2f));
  EXPECT_DOUBLE_EQ(Balance::Cents(store.GetFloat(KeshRef::CashValue)), 27600.0 - 6720.0);
}

TEST(Balance, CentsRoundToTheNearest) {
  const std::pair<double, double> cases[] = {{0.004, 0.0}, {0.005, 0.01}, {-0.006, -0.01}, {12631.0999, 12631.10}, {5.6f, 5.6}};
  for (const auto& [amount, cents] : cases) EXPECT_DOUBLE_EQ(Balance::Cents(amount), cents) << amount;
}

}  // namespace
