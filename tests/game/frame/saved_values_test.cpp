/*
 * Runs SavedValues::Repair over an in-memory store and checks that usable values stay and unusable
 * ones give way to new-shop defaults. Each test fills the store first and calls Repair after that,
 * since Repair works on what is already stored. The results are read from three places: the store
 * itself, the returned number of replacements and the captured log, which must stay empty when
 * nothing was replaced.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/MemoryStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"
#include "game/rewards/AdMore.h"

namespace {

// Whatever the game itself writes in play stays as it is.
TEST(SavedValues, WhatPlayWritesIsKept) {
  engine::MemoryStore store;
  store.SetFloat(KeshRef::CashValue, 9'876'543.21f);
  store.SetFloat(KeshRef::StoreLevel, 6);
  store.SetFloat(KeshRef::LevelPickedValue, -1);
  store.SetFloat(KeshRef::ValueLookX, 0.05f);
  store.SetFloat(KeshRef::ValueResolution, 0);
  store.SetFloat(KeshRef::ColorMode + "g", 1);
  // One key holds a float and a string here; the float must not make Repair touch the word "off".
  store.SetFloat(KeshBackend::MusicId, 1);
  store.SetString(KeshBackend::MusicId, "off");
  store.SetString(KeshRef::NameStore, "超市");
  store.SetInt(AdMore::TiLiKey, 15);
  store.SetInt(AdMore::CoinKey, 0);
  engine::Log::Capture logs;
  EXPECT_EQ(SavedValues::Repair(store), 0);
  EXPECT_TRUE(logs.Lines().empty());
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 9'876'543.21f);
  EXPECT_EQ(store.GetString(KeshBackend::MusicId), "off");
  EXPECT_FALSE(store.HasFloat(KeshRef::ValueLookY)) << "nothing is written where nothing was";
}

TEST(SavedValues, WhatTheGameCannotUseStartsAgainAsInANewShop) {
  engine::MemoryStore store;
  store.SetFloat(KeshRef::CashValue, std::numeric_limits<float>::quiet_NaN());
  // A finite, positive number can still be unusable: 2.5 is no whole level, so it goes back to 1.
  store.SetFloat(KeshRef::StoreLevel, 2.5f);
  store.SetFloat(KeshRef::ValueCashier, std::numeric_limits<float>::infinity());
  store.SetFloat(KeshRef::ColorMode + "r", -0.5f);
  store.SetString(KeshBackend::MusicId, "loud");
  store.SetString(KeshRef::NameStore, "\x1b[2J");
  store.SetInt(AdMore::WeekKey, 8);
  engine::Log::Capture logs;
  // One replacement for each of the seven entries set above.
  EXPECT_EQ(SavedValues::Repair(store), 7);
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 700.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::StoreLevel), 1.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::ValueCashier), 0.5f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "r"), 1.0f);
  EXPECT_EQ(store.GetString(KeshBackend::MusicId), "on");
  EXPECT_EQ(store.GetString(KeshRef::NameStore), "");
  EXPECT_EQ(store.GetInt(AdMore::WeekKey), 0);
  EXPECT_TRUE(logs.Contains("saved value \"CashValue\" was nan, which the game cannot use; it is 700 again, as in a new shop"));
  EXPECT_TRUE(logs.Contains("saved value \"storeName\" was \"\\u001B[2J\""));
  EXPECT_EQ(SavedValues::Repair(store), 0) << "once mended, left alone";
}

}  // namespace
