#include <gtest/gtest.h>

#include "engine/storage/MemoryStore.h"
#include "game/frame/Balance.h"
#include "game/frame/Books.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"

namespace {

// A long day of small sales onto a large balance, then orders paid out of
// it: added to the float one by one, the sum drifted by cents.
TEST(Balance, ALongDayOfSalesKeepsEveryCent) {
  engine::MemoryStore store;
  Balance::Set(store, 1200000);
  for (int i = 0; i < 3000; ++i) Balance::Add(store, i % 2 ? 560 : 480);
  EXPECT_EQ(Balance::Cents(store), 1200000 + 1500 * 560 + 1500 * 480);
  for (int i = 0; i < 100; ++i) Balance::Add(store, -6720);
  EXPECT_EQ(Balance::Cents(store), 2760000 - 672000);
}

// Where a float cannot hold cents any more the balance still moves by
// exactly what was paid, and the float beside it is as near as a float gets.
TEST(Balance, LargeBalancesKeepTheirCents) {
  struct Case {
    int64_t start;
    int sales;
  };
  for (const Case c : {Case{100000000, 1000}, Case{1677721600, 1000}, Case{2147000000, 10}}) {
    SCOPED_TRACE(c.start);
    engine::MemoryStore store;
    Balance::Set(store, c.start);
    for (int i = 0; i < c.sales; ++i) Balance::Add(store, 480);
    const int64_t expected = c.start + 480LL * c.sales;
    EXPECT_EQ(Balance::Cents(store), expected);
    EXPECT_EQ(store.GetFloat(KeshRef::CashValue), static_cast<float>(static_cast<double>(expected) / 100.0));
  }
}

// Play never keeps a balance the next start would refuse as no one's.
TEST(Balance, NeverGrowsPastTheMostASavedShopMayHold) {
  engine::MemoryStore store;
  Balance::Set(store, static_cast<int64_t>(SavedValues::MostMoney) * 100 - 100);
  Balance::Add(store, 50000);
  EXPECT_EQ(Balance::Cents(store), static_cast<int64_t>(SavedValues::MostMoney) * 100);
  EXPECT_EQ(SavedValues::Repair(store), 0);
}

TEST(Balance, TheFloatAloneIsReadToTheCentAndWinsWhenTheExactFigureIsStale) {
  engine::MemoryStore store;
  // A save from before the exact figure.
  store.SetFloat(KeshRef::CashValue, 12631.1f);
  EXPECT_EQ(Balance::Cents(store), 1263110);
  Balance::Add(store, 5);
  EXPECT_EQ(store.GetInt(KeshRef::CashCents), 1263115);
  // Something that knows only the float wrote it since.
  store.SetFloat(KeshRef::CashValue, 700.0f);
  EXPECT_EQ(Balance::Cents(store), 70000);
  // Past the exact figure's range the float is all there is (play never
  // goes there: a balance is kept at most SavedValues::MostMoney).
  store.SetFloat(KeshRef::CashValue, 3e9f);
  EXPECT_EQ(Balance::Cents(store), 300000000000LL);
}

TEST(Books, AnEntryMovesTheBalanceByItsMoneyAndAddsUp) {
  engine::MemoryStore store;
  Balance::Set(store, 70000);
  Books order;
  order.goodsBought = 3;
  order.piecesBought = 1;
  order.centsOut = 15600;
  Books::Record(store, order);
  Books sale;
  sale.goodsSold = 2;
  sale.centsIn = 960;
  Books::Record(store, sale);
  EXPECT_EQ(Balance::Cents(store), 70000 - 15600 + 960);
  const Books books = Books::Read(store);
  EXPECT_EQ(books.Text(), "3/2/0/1/0/960/15600");
  EXPECT_EQ(Books::Parse(books.Text()), books);
}

TEST(Books, TextsThatAreNotSevenWholeNumbersDoNotRead) {
  for (const char* text : {"", "1/2/3/4/5/6", "1/2/3/4/5/6/7/8", "1/2/3/4/5/6/x", "1//3/4/5/6/7", "1/2/3/4/5/6/7/",
                           " 1/2/3/4/5/6/7", "1.5/2/3/4/5/6/7", "99999999999999999999/2/3/4/5/6/7"}) {
    EXPECT_FALSE(Books::Parse(text).has_value()) << text;
  }
  EXPECT_TRUE(Books::Parse("-1/2/3/4/5/6/7").has_value()) << "a correction may count down";
  engine::MemoryStore store;
  store.SetString(KeshRef::ShopBooks, "not books");
  EXPECT_EQ(Books::Read(store), Books{});
}

}  // namespace
