/*
 * Checks how KeshBackend turns text into stored settings and reads them back. SaveData takes a
 * key, a text and a DataType that picks string, float or int storage; the GetValueFrom methods
 * read the same key from the storage of their own type. None of these calls names a store: they
 * work on whichever one the live engine::Prefs::Scope was given, so a scope has to exist before
 * the first call. Most tests use an in-memory store, and the restart test uses a SQLite file. The
 * remaining tests cover digit extraction, which needs no store, and the exact key strings.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "support/TempDir.h"

namespace {

// Gives each test an empty in-memory store of its own. Tests write through KeshBackend and inspect
// store_ directly, or seed store_ and read through KeshBackend, so both sides of the conversion
// can be checked apart.
class KeshBackendTest : public ::testing::Test {
 protected:
  engine::MemoryStore store_;
  // Must stay declared after store_: members are built in order and destroyed in reverse, so the
  // scope begins with a finished store and ends before that store is gone.
  engine::Prefs::Scope scope_{store_};
};

TEST_F(KeshBackendTest, FreshInstallationReadsDefaults) {
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshBackend::ModeGameLauncher), "");
  EXPECT_EQ(KeshBackend::GetValueFromFloat(KeshRef::CashValue), 0.0f);
  EXPECT_EQ(KeshBackend::GetValueFromInt("Coin"), 0);
}

TEST_F(KeshBackendTest, EachModeStoresItsOwnType) {
  KeshBackend::SaveData(KeshRef::CashValue, "700", DataType::floatV);
  KeshBackend::SaveData("TiLi", "10", DataType::IntV);
  KeshBackend::SaveData(KeshBackend::MusicId, "on", DataType::stringV);
  EXPECT_EQ(KeshBackend::GetValueFromFloat(KeshRef::CashValue), 700.0f);
  EXPECT_EQ(KeshBackend::GetValueFromInt("TiLi"), 10);
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "on");
  // Nothing leaks into the other types.
  EXPECT_FALSE(store_.HasString(KeshRef::CashValue));
  EXPECT_FALSE(store_.HasInt(KeshRef::CashValue));
  EXPECT_FALSE(store_.HasFloat("TiLi"));
  EXPECT_FALSE(store_.HasFloat(KeshBackend::MusicId));
  // The text is kept as given, spaces and all.
  KeshBackend::SaveData(KeshRef::NameStore, " 超市 ", DataType::stringV);
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshRef::NameStore), " 超市 ");
}

TEST_F(KeshBackendTest, NumberTextsThatParse) {
  struct Case {
    const char* text;
    DataType mode;
    float asFloat;
    int32_t asInt;
  };
  // The asInt or asFloat column that does not belong to the mode is a filler 0 and is not
  // compared. Spaces around a number and a leading plus are accepted, and both ends of the 32-bit
  // range still fit.
  const Case cases[] = {
      {"12.5", DataType::floatV, 12.5f, 0},   {" 1 ", DataType::floatV, 1.0f, 0},
      {"-0.5", DataType::floatV, -0.5f, 0},   {"+3", DataType::floatV, 3.0f, 0},
      {"0.1", DataType::floatV, 0.1f, 0},     {"7", DataType::IntV, 0, 7},
      {" -12 ", DataType::IntV, 0, -12},      {"2147483647", DataType::IntV, 0, INT32_MAX},
      {"-2147483648", DataType::IntV, 0, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    KeshBackend::SaveData("k", c.text, c.mode);
    // Floats are compared by their bits, so "0.1" has to give exactly the float nearest to 0.1; a
    // result one step away would fail here.
    if (c.mode == DataType::floatV)
      EXPECT_EQ(std::bit_cast<uint32_t>(KeshBackend::GetValueFromFloat("k")), std::bit_cast<uint32_t>(c.asFloat));
    else
      EXPECT_EQ(KeshBackend::GetValueFromInt("k"), c.asInt);
  }
}

TEST_F(KeshBackendTest, TextThatIsNotANumberThrowsAndKeepsTheOldValue) {
  struct Case {
    const char* text;
    DataType mode;
  };
  // Some texts fail only for their mode: "12.5" is a good float but not an int. "2147483648" is
  // one above INT32_MAX, and unlike ExtractNumberFromString, which wraps, SaveData refuses it.
  // "7O0" has a letter O in the middle, so a parser that stopped at the first bad character would
  // wrongly store 7.
  const Case cases[] = {
      {"abc", DataType::IntV},  {"12.5", DataType::IntV},     {"2147483648", DataType::IntV},
      {"", DataType::IntV},     {"1e3", DataType::IntV},      {"abc", DataType::floatV},
      {"1.2.3", DataType::floatV}, {"NaN", DataType::floatV}, {"", DataType::floatV},
      {"7O0", DataType::floatV},   {"1,5", DataType::floatV},
  };
  // Both number types are seeded under the one key, so a failed save in either mode is checked
  // against the int and the float alike.
  store_.SetInt("Coin", 41);
  store_.SetFloat("Coin", 41.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      KeshBackend::SaveData("Coin", c.text, c.mode);
      // Reached when SaveData did not throw. ADD_FAILURE does not leave the test, so the value
      // checks below still run for this text and the later cases follow.
      ADD_FAILURE() << "no error";
    } catch (const KeshBackend::FormatError& error) {
      const std::string message = error.what();
      // The error has to name both the key and the rejected text in single quotes; for the empty
      // text that means a bare pair of quotes.
      EXPECT_NE(message.find("'Coin'"), std::string::npos) << message;
      EXPECT_NE(message.find("'" + std::string(c.text) + "'"), std::string::npos) << message;
    }
    EXPECT_EQ(KeshBackend::GetValueFromInt("Coin"), 41);
    EXPECT_EQ(KeshBackend::GetValueFromFloat("Coin"), 41.5f);
    EXPECT_FALSE(store_.HasString("Coin"));
  }
}

TEST_F(KeshBackendTest, ModeOutsideTheEnumerationChangesNothing) {
  store_.SetString("CashValue", "s");
  store_.SetFloat("CashValue", 1.5f);
  store_.SetInt("CashValue", 3);
  // The valid modes are 0 to 2, so 3 is the first value above them and -1 the first below. Such a
  // save is ignored without an exception, both for a key that has values and for one that has
  // none.
  for (int32_t mode : {3, -1, 100}) {
    KeshBackend::SaveData("CashValue", "700", static_cast<DataType>(mode));
    KeshBackend::SaveData("fresh", "700", static_cast<DataType>(mode));
  }
  EXPECT_EQ(store_.GetString("CashValue"), "s");
  EXPECT_EQ(store_.GetFloat("CashValue"), 1.5f);
  EXPECT_EQ(store_.GetInt("CashValue"), 3);
  EXPECT_FALSE(store_.HasString("fresh") || store_.HasFloat("fresh") || store_.HasInt("fresh"));
}

TEST(KeshBackend, ExtractNumberFromStringTable) {
  struct Case {
    const char* input;
    int32_t number;
  };
  // The first run of ASCII digits counts and the rest is dropped: "a1b2" gives 1. Overflow keeps
  // the low 32 bits as a signed number: 12345678901 minus twice 4294967296 is 3755744309, which
  // reads as -539222987. No digits at all gives 0, so 0 does not prove that a number was present.
  const Case cases[] = {
      {" x12", 12},
      {"a1b2", 1},
      {"007", 7},
      {"", 0},
      {"abc", 0},
      {"Shelf_3 (12)", 3},
      {"-5", 5},  // the sign is just another character
      {"3.14", 3},
      {"2147483647", INT32_MAX},
      // Past the 32-bit range the arithmetic wraps.
      {"2147483648", INT32_MIN},
      {"4294967296", 0},
      {"4294967297x9", 1},
      {"12345678901", -539222987},
      {"99999999999999999999", 1661992959},
      {"\xef\xbc\x99", 0},  // a full-width nine is not an ASCII digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeshBackend::ExtractNumberFromString(c.input), c.number) << "'" << c.input << "'";
    // The same table runs again with a std::string argument, so both ways of passing the text must
    // agree.
    EXPECT_EQ(KeshBackend::ExtractNumberFromString(std::string(c.input)), c.number) << "'" << c.input << "'";
  }
}

TEST(KeshBackend, ExtractNumberFromStringWithoutTextIsAnError) {
  // A null pointer is kept apart from empty text: the empty string gives 0 in the table above,
  // while null throws.
  const char* missing = nullptr;
  EXPECT_THROW(KeshBackend::ExtractNumberFromString(missing), std::invalid_argument);
}

// Through the file: what the shop wrote is what the next run reads.
TEST(KeshBackend, ValuesSurviveARestartExactly) {
  testing_support::TempDir dir;
  const auto file = dir / engine::SqliteStore::FileName;
  {
    // The inner block stands for the first run. At its end the scope goes first and then the
    // store, so the file is closed before the second store opens it and the values below can come
    // only from disk.
    engine::SqliteStore store(file);
    engine::Prefs::Scope scope(store);
    KeshBackend::SaveData(KeshRef::CashValue, "12.5", DataType::floatV);
    KeshBackend::SaveData(KeshBackend::MusicId, "on", DataType::stringV);
    // Puts a float beside the string under the same key, to show that the file also keeps the
    // types apart.
    engine::Prefs::Get().SetFloat(KeshBackend::MusicId, 1.0f);
    KeshBackend::SaveData("Total_Cash", "-7", DataType::IntV);
  }
  engine::SqliteStore store(file);
  engine::Prefs::Scope scope(store);
  EXPECT_EQ(KeshBackend::GetValueFromFloat(KeshRef::CashValue), 12.5f);
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "on");
  EXPECT_EQ(KeshBackend::GetValueFromFloat(KeshBackend::MusicId), 1.0f);
  EXPECT_EQ(KeshBackend::GetValueFromInt("Total_Cash"), -7);
}

// The key strings are the saved format: a changed letter loses a player's shop.
TEST(KeshRef, KeyStrings) {
  const std::pair<const std::string&, const char*> keys[] = {
      {KeshRef::NameStore, "storeName"},
      {KeshRef::ValueResolution, "resolution"},
      {KeshRef::ValueLookX, "LookXValue"},
      {KeshRef::ValueLookY, "LookYValue"},
      {KeshRef::ValueCashier, "CashierLook"},
      {KeshRef::StoreLevel, "LevelStore"},
      {KeshRef::CashValue, "CashValue"},
      {KeshRef::ColorMode, "_Color"},
      {KeshRef::ExpandBoxOne, "_BoxOne"},
      {KeshRef::ExpandBoxTwo, "_BoxTwo"},
      {KeshRef::ContainerGamePlay, "GamePlayContainers"},
      {KeshRef::LevelPickedValue, "LevelPicker"},
      {KeshBackend::ModeGameLauncher, "KeshLauncher"},
      {KeshBackend::MusicId, "KeshMusic"},
      {KeshBackend::SoundID, "KeshSound"},
      {KeshBackend::Effectid, "KeshEffect"},
  };
  for (const auto& [field, key] : keys) EXPECT_EQ(field, key);
  // Pins the numbers behind the enumerators at compile time. The test with modes 3, -1 and 100
  // relies on 0 to 2 being the valid ones.
  static_assert(static_cast<int32_t>(DataType::stringV) == 0 && static_cast<int32_t>(DataType::floatV) == 1 &&
                static_cast<int32_t>(DataType::IntV) == 2);
  static_assert(sizeof(DataType) == 4);
}

}  // namespace
