// A saved shop with values the game never writes (NaN, infinities, 1e38,
// a level below one, counts in the billions, places 3e38 away), each
// started the way kesh-shop starts: the game replaces what it cannot use,
// says so, and the bot plays on and sells.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"
#include "game/frame/WorldRecord.h"
#include "game/rewards/AdMore.h"
#include "game/stock/KeshBox.h"
#include "game/stock/ShelfSlotRecord.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::SqliteStore;

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Every record line moved to `where`; the rest of each line kept.
void MoveEveryRecord(SqliteStore& store, const std::string& where) {
  // Fields 0 to 4 and field 6 are copied and only field 5, the position, is swapped. A box line
  // ending in "3/(1.00, 1.00, 1.00)/(0.00, 0.00, 0.00)" keeps its count of 3 and its rotation.
  std::vector<std::string> moved;
  for (const std::string& line : WorldRecord::SplitLines(store.GetString(KeshRef::ContainerGamePlay))) {
    auto fields = WorldRecord::SplitFields(line);
    // A line with fewer than seven fields has no field 6 to copy below, so it is left out of the
    // rewritten record.
    if (fields.size() < 7) continue;
    std::string out;
    for (size_t i = 0; i < 5; ++i) out += std::string(fields[i]) + "/";
    moved.push_back(out + where + "/" + std::string(fields[6]));
  }
  store.SetString(KeshRef::ContainerGamePlay, WorldRecord::JoinLines(moved));
}

// The shop's own records stay in front of the new line, so the next start has to cope with one bad
// record among usable ones.
void AddRecord(SqliteStore& store, const std::string& line) {
  store.SetString(KeshRef::ContainerGamePlay, store.GetString(KeshRef::ContainerGamePlay) + "\n" + line);
}

// Every stocked shelf slot priced `price`.
int PriceEverySlot(SqliteStore& store, const std::string& price) {
  // New values are gathered here and written only after the walk, so the store is not changed
  // while ForEachString is still going through it.
  std::vector<std::pair<std::string, std::string>> slots;
  store.ForEachString([&](std::string_view key, std::string_view value) {
    auto fields = WorldRecord::SplitFields(value);
    // Slots are recognised by the shape of their value, not by their key: five fields with
    // "active" as the fourth. Other strings in the store are passed over.
    if (fields.size() == 5 && fields[3] == "active") {
      ShelfSlotRecord::Fields f{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), true, price};
      slots.emplace_back(std::string(key), ShelfSlotRecord::Compose(f));
    }
  });
  for (const auto& [key, value] : slots) store.SetString(key, value);
  // The count lets a case assert that at least one slot was repriced; with none, the case would
  // test an unspoiled shop.
  return static_cast<int>(slots.size());
}

// One way to spoil a saved shop. `spoil` works on the store file between two runs of the game, and
// `name` becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct Hostile {
  const char* name;
  std::function<void(SqliteStore&)> spoil;
  const char* logged;  // part of the line that says what was replaced
};

// Key and value are captured by copy because the function runs long after this call, when a
// temporary key such as ColorMode + "r" is gone.
std::function<void(SqliteStore&)> Float(const std::string& key, float value) {
  return [key, value](SqliteStore& s) { s.SetFloat(key, value); };
}
std::function<void(SqliteStore&)> Int(const std::string& key, int32_t value) {
  return [key, value](SqliteStore& s) { s.SetInt(key, value); };
}

// The expected log texts quote the key as it is stored, "LevelStore" for KeshRef::StoreLevel for
// instance, so changing a stored key or the wording of the message means changing the case too.
const std::vector<Hostile>& Cases() {
  static const std::vector<Hostile> cases = {
      {"BalanceNaN", Float(KeshRef::CashValue, NaN), "\"CashValue\" was nan"},
      {"BalanceInfinite", Float(KeshRef::CashValue, Inf), "\"CashValue\" was inf"},
      {"BalanceMinusInfinite", Float(KeshRef::CashValue, -Inf), "\"CashValue\" was -inf"},
      {"Balance3e38", Float(KeshRef::CashValue, 3e38f), "\"CashValue\" was 3e+38"},
      {"LevelMinusFive", Float(KeshRef::StoreLevel, -5), "\"LevelStore\" was -5"},
      {"Level1e38", Float(KeshRef::StoreLevel, 1e38f), "\"LevelStore\" was 1e+38"},
      {"LevelProgressNaN", Float(KeshRef::LevelPickedValue, NaN), "\"LevelPicker\" was nan"},
      {"LookInfinite", Float(KeshRef::ValueLookX, Inf), "\"LookXValue\" was inf"},
      {"LookNaN", Float(KeshRef::ValueLookY, NaN), "\"LookYValue\" was nan"},
      {"CashierLookHuge", Float(KeshRef::ValueCashier, -1e38f), "\"CashierLook\" was -1e+38"},
      {"RenderScaleHuge", Float(KeshRef::ValueResolution, 1e38f), "\"resolution\" was 1e+38"},
      {"TintNaN", Float(KeshRef::ColorMode + "r", NaN), "\"_Colorr\" was nan"},
      {"MusicVolumeInfinite", Float(KeshBackend::MusicId, Inf), "\"KeshMusic\" was inf"},
      {"CoinsNegative", Int(AdMore::CoinKey, std::numeric_limits<int32_t>::min()), "\"Coin\" was -2147483648"},
      {"StaminaHuge", Int(AdMore::TiLiKey, std::numeric_limits<int32_t>::max()), "\"TiLi\" was 2147483647"},
      {"EveryRecordAt3e38", [](SqliteStore& s) { MoveEveryRecord(s, "(3e38, 3e38, 3e38)"); }, "out of the shop's reach"},
      {"ABoxAt1e37",
       [](SqliteStore& s) { AddRecord(s, "Interactive Box/薯片/icon_chips/0/3/(1e37, 0.00, 1.00)/(0.00, 0.00, 0.00)"); },
       "out of the shop's reach"},
      {"ABoxBelowTheWorld",
       [](SqliteStore& s) { AddRecord(s, "Interactive Box/可乐/icon_cola/0/2/(1.00, -3e38, 1.00)/(0.00, 0.00, 0.00)"); },
       "out of the shop's reach"},
      {"ABoxTurned3e38",
       [](SqliteStore& s) { AddRecord(s, "Interactive Box/薯片/icon_chips/0/4/(1.00, 1.00, 1.00)/(3e38, 0.00, -3e38)"); },
       "restored unturned"},
      {"ABoxOfTwoBillionGoods",
       [](SqliteStore& s) { AddRecord(s, "Interactive Box/薯片/icon_chips/0/2147483647/(1.00, 1.00, 1.00)/(0.00, 0.00, 0.00)"); },
       "records 2147483647 goods"},
      {"ABoxOfMinusFiveGoods",
       [](SqliteStore& s) { AddRecord(s, "Interactive Box/薯片/icon_chips/0/-5/(1.00, 1.00, 1.00)/(0.00, 0.00, 0.00)"); },
       ""},
      {"ShelfPrices3e38", [](SqliteStore& s) { ASSERT_GT(PriceEverySlot(s, "3e38"), 0); }, "sells at the market price"},
      {"ShelfPricesNegative", [](SqliteStore& s) { ASSERT_GT(PriceEverySlot(s, "-5"), 0); }, "sells at the market price"},
  };
  return cases;
}

// A shop the bot has played for a while: shelves stocked, boxes about,
// customers served; each case spoils a copy of it.
class HostileStoreTest : public ::testing::TestWithParam<Hostile> {
 protected:
  // Plays the first day on an empty data folder. An ASSERT inside Play returns only from Play, so
  // the wrapper is what stops SetUp, and GoogleTest then skips the test body.
  void SetUp() override {
    engine::Input::Reset();
    ASSERT_NO_FATAL_FAILURE(Play("--seed 7", 300, [](const autoplay::DayReport& day) {
      ASSERT_GE(day.served, 1) << "the shop to spoil was never opened";
    }));
  }
  // Input state is static and would otherwise carry over into the next test of the same process.
  void TearDown() override { engine::Input::Reset(); }

  // Starts the game as kesh-shop does and lets the bot play `seconds`.
  void Play(const std::string& args, float seconds, const std::function<void(const autoplay::DayReport&)>& check) {
    // Both runs of a test use the same data folder, so the second one starts from the shop that
    // the first left and the case spoiled.
    std::vector<std::string> list = {"--headless", "--autoplay", "--data-dir", data_.string()};
    for (size_t at = 0; at < args.size();) {
      // The last word has no space after it, so find gives npos and min cuts that to the length.
      // "--seed 7" gives "--seed" from 0 to 6, then "7" from 7 to 8, and `at` becomes 9, which
      // ends the loop. Uncut, npos + 1 would wrap to 0 and start over.
      const size_t end = std::min(args.find(' ', at), args.size());
      list.push_back(args.substr(at, end - at));
      at = end + 1;
    }
    std::string error;
    const auto options = ParseOptions(list, error);
    ASSERT_TRUE(options) << error;
    // The game lives until Play returns, so callers can open the store file afterwards without a
    // running game beside them.
    app::Launch launch(*options);
    autoplay::AutoplayBot bot(launch.Engine(), seconds);
    const autoplay::DayReport day = bot.Play();
    // Adds the day's report to each failure below, those inside `check` included.
    SCOPED_TRACE(day.Text());
    EXPECT_EQ(launch.Engine().HookErrors(), 0);
    // Runs while `launch` is still alive, since the boxes belong to its running scene.
    for (KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
      EXPECT_TRUE(WorldRecord::InReach(box->GetTransform()->Position())) << box->ItemName << " left the world";
    check(day);
  }

  // Must stay declared before data_, whose initializer uses it; members are initialized in order
  // of declaration.
  testing_support::TempDir dir_;
  fs::path data_ = dir_ / "data";
};

TEST_P(HostileStoreTest, TheGameStartsReplacesWhatItCannotUseAndPlaysOn) {
  {
    // The inner scope closes this store before the game opens the same file.
    SqliteStore store(data_ / SqliteStore::FileName);
    // A failed ASSERT in `spoil` leaves only that function; without the wrapper the test would
    // play on with a shop that was not spoiled.
    ASSERT_NO_FATAL_FAILURE(GetParam().spoil(store));
  }
  // Capturing begins after SetUp's day, so a matching line can only come from the start on the
  // spoiled shop.
  engine::Log::Capture logs;
  Play("--seed 8", 300, [&](const autoplay::DayReport& day) {
    // The bounds apply to every case, whichever value was spoiled, so damage that spreads from a
    // record or a price into the balance shows up as well.
    EXPECT_TRUE(std::isfinite(day.balance));
    EXPECT_GE(day.balance, 0.0f);
    EXPECT_LE(day.balance, SavedValues::MostMoney);
    EXPECT_GE(day.level, 1);
    EXPECT_GE(day.goodsSold, 1) << "the shop sells again";
    EXPECT_EQ(day.stuckCustomers, 0);
  });
  EXPECT_TRUE(logs.Contains(GetParam().logged)) << "nothing said " << GetParam().logged;

  // What the game could not use is gone from the saved shop too.
  const SqliteStore after(data_ / SqliteStore::FileName);
  // The file is read again after the game has ended, to catch a value replaced only in memory.
  // Taking fabs bounds both directions, as one case stores -1e38.
  for (const std::string& key : {KeshRef::CashValue, KeshRef::StoreLevel, KeshRef::ValueLookX, KeshRef::ValueLookY,
                                 KeshRef::ValueCashier})
    EXPECT_TRUE(std::isfinite(after.GetFloat(key)) && std::fabs(after.GetFloat(key)) <= SavedValues::MostMoney) << key;
}

// The generator turns each case's name into the test's suffix, such as "/BalanceNaN" in place of
// an index, so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Values, HostileStoreTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Hostile>& param) { return std::string(param.param.name); });

}  // namespace
