// The saved shop survives the game being killed at any moment, and a store
// file that is not a database stops the start without being touched.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "content/shop/Room.h"
#include "e2e/ShopPlay.h"
#include "engine/core/NumberText.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/WorldRecord.h"
#include "game/stock/ShelfSlotRecord.h"
#include "support/SavedShop.h"
#include "support/TempDir.h"

namespace {

using e2e::RunShop;
using testing_support::Explain;
using testing_support::ReadSavedShop;
using testing_support::SavedShop;
using testing_support::Unexplained;

// When to kill a run. Counted in the bot's progress lines (one per ten
// simulated seconds), so the moment falls at the same point of the day on a
// quiet machine and a loaded one; a few milliseconds more land it anywhere
// inside a frame. A run with no lines to wait for is killed during start-up.
struct KillMoment {
  int progressLines = 0;
  std::chrono::milliseconds after{0};
};

// Starts the bot's shop on `dataDir` and kills it with SIGKILL at `moment`.
void RunAndKill(const std::string& dataDir, uint32_t seed, KillMoment moment) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(out[1], 1);
    ::dup2(quiet, 2);
    ::close(out[0]);
    const std::string seedText = std::to_string(seed);
    ::execl(KESH_SHOP_BINARY, KESH_SHOP_BINARY, "--headless", "--autoplay", "--seconds", "100000", "--seed",
            seedText.c_str(), "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::FILE* lines = ::fdopen(out[0], "r");
  ASSERT_NE(lines, nullptr);
  int seen = 0;
  char line[512];
  while (seen < moment.progressLines) {
    pollfd ready{out[0], POLLIN, 0};
    // A minute without a line of ten simulated seconds is a hung game, not a slow one.
    if (::poll(&ready, 1, 60'000) <= 0 || !std::fgets(line, sizeof line, lines)) break;
    if (std::strstr(line, "] balance ")) ++seen;
  }
  std::this_thread::sleep_for(moment.after);
  ::kill(child, SIGKILL);
  std::fclose(lines);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exiting on its own first (a fault) would show here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself, status " << status << ", after " << seen
                                   << " progress lines";
  EXPECT_EQ(seen, moment.progressLines) << "the game stopped talking before it was killed";
}

// Every string row of the store, read straight from the file.
std::map<std::string, std::string> StringRows(const std::filesystem::path& file) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM strings", -1, &select, nullptr) == SQLITE_OK)
      while (sqlite3_step(select) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> fields;
  std::stringstream in(value);
  for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
  return fields;
}

// ... and adds up: every good and cent the saved shop gained or lost since
// its first start is in its books.
TEST(CrashSafety, KilledAtRandomMomentsTheShopOpensWholeEveryTime) {
  testing_support::TempDir dir;
  const std::string data = (dir / "data").string();
  const auto file = std::filesystem::path(data) / engine::SqliteStore::FileName;
  std::mt19937 random(11);
  // One run in eight dies during start-up; the rest somewhere in the first two simulated minutes.
  std::uniform_int_distribution<int> startUp(0, 7), lines(1, 12), startUpWait(0, 120), extraWait(0, 15);
  constexpr int Kills = 200;

  std::map<std::string, std::string> before;
  std::optional<float> cashBefore;
  int withRecords = 0, withSlots = 0, restarts = 0;
  std::optional<SavedShop> opened;  // the shop as saved by its first start
  SavedShop last;
  for (int kill = 0; kill < Kills; ++kill) {
    const KillMoment moment = startUp(random) == 0
                                  ? KillMoment{0, std::chrono::milliseconds(startUpWait(random))}
                                  : KillMoment{lines(random), std::chrono::milliseconds(extraWait(random))};
    ASSERT_NO_FATAL_FAILURE(RunAndKill(data, static_cast<uint32_t>(kill + 1), moment));
    SCOPED_TRACE("after kill " + std::to_string(kill + 1));
    if (!std::filesystem::exists(file)) continue;  // killed before the store was made

    std::optional<float> cash;
    try {
      engine::SqliteStore store(file);
      cash = store.FindFloat(KeshRef::CashValue);
    } catch (const std::exception& e) {
      FAIL() << "the store does not open: " << e.what();
    }
    const auto rows = StringRows(file);

    // Every world record reads.
    // A box killed in flight over the dumpster
    // falls in on the next start and is taken away, as it would have been.
    int records = 0, overTheBin = 0;
    if (auto value = rows.find(KeshRef::ContainerGamePlay); value != rows.end())
      for (const std::string& line : WorldRecord::SplitLines(value->second)) {
        if (line.empty()) continue;
        const auto record = WorldRecord::ParseLine(line);
        EXPECT_TRUE(record.has_value()) << "unreadable record: " << line;
        ++records;
        if (record && std::abs(record->position.x - content::Room::DumpsterX) < 1.5f &&
            std::abs(record->position.z - content::Room::DumpsterZ) < 1.2f)
          ++overTheBin;
      }
    // Every shelf-slot record reads: slot / icon / item / state / price.
    bool slots = false;
    for (const auto& [key, value] : rows) {
      const auto f = Fields(value);
      if (f.size() != 5 || (f[3] != "active" && f[3] != "null") || f[0].rfind("Slot", 0) != 0) continue;
      if (f[3] == "active") {
        slots = true;
        const auto slot = ShelfSlotRecord::ReadActive(value, f[0]);
        ASSERT_TRUE(slot.has_value()) << key << " = " << value;
        EXPECT_TRUE(engine::NumberText::ParseFloat(slot->Price).has_value()) << key << " = " << value;
      }
    }
    withRecords += records > 0 ? 1 : 0;
    withSlots += slots ? 1 : 0;

    // The goods and money add up, from the saved shop alone.
    const SavedShop shop = ReadSavedShop(file);
    if (shop.marks.count(KeshBackend::ModeGameLauncher)) {
      if (!opened) opened = shop;
      EXPECT_EQ(Explain(*opened, shop), Unexplained{}) << "saved now: " << shop << "\nat the first start: " << *opened
                                                       << "\nat the kill before: " << last;
      last = shop;
    }
    // Nothing committed before is gone: the first launch stays done and no key disappears but a
    // slot the bot emptied.
    if (before.count(KeshBackend::ModeGameLauncher)) {
      EXPECT_EQ(rows.count(KeshBackend::ModeGameLauncher), 1u) << "the first launch was forgotten";
    }
    if (cashBefore) {
      EXPECT_TRUE(cash.has_value()) << "the balance was lost";
    }
    for (const auto& [key, value] : before) {
      if (Fields(value).size() != 5) {
        EXPECT_EQ(rows.count(key), 1u) << "lost " << key;
      }
    }

    // Now and then a clean start on what the kill left: it restores that balance and every record.
    if (kill % 25 == 24 && cash) {
      ++restarts;
      auto run = RunShop(dir.Path(), "--headless --seconds 0.5 --data-dir \"" + data + "\"");
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
      char expected[96];
      std::snprintf(expected, sizeof expected, "shop restored: balance %.2f$", *cash);
      EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
      const auto saved = run.out.find(" placed objects saved");
      const auto from = run.out.rfind(", ", saved);
      ASSERT_TRUE(saved != std::string::npos && from != std::string::npos) << run.out;
      const int kept = std::atoi(run.out.c_str() + from + 2);
      EXPECT_TRUE(kept <= records && kept >= records - overTheBin)
          << records << " records before the start, " << overTheBin << " of them over the dumpster\n"
          << run.out;
      cash.reset();  // the clean run may have moved on
    }
    before = StringRows(file);
    cashBefore = cash;
  }
  ASSERT_TRUE(opened.has_value());
  const Books& played = last.books;
  std::printf("over %d kills: %lld goods bought, %lld sold, %lld thrown away; %lld cents in, %lld out; %s\n", Kills,
              static_cast<long long>(played.goodsBought), static_cast<long long>(played.goodsSold),
              static_cast<long long>(played.goodsThrownAway), static_cast<long long>(played.centsIn),
              static_cast<long long>(played.centsOut), (std::ostringstream() << Explain(*opened, last)).str().c_str());
  EXPECT_GT(played.goodsBought, 0) << "the bot bought nothing";
  EXPECT_GT(played.centsOut, 0);
  EXPECT_GT(withRecords, Kills / 2) << "the bot seldom got as far as placing anything";
  EXPECT_GT(withSlots, Kills / 4) << "the bot seldom got as far as stocking a shelf";
  EXPECT_EQ(restarts, Kills / 25);
}

// A store file that is not a database: a clear message naming it, the file
// left as it was, and --fresh starting a new shop beside it.
TEST(CrashSafety, ACorruptStoreIsLeftForThePlayerAndFreshStartsANewShop) {
  struct Case {
    const char* what;
    bool truncate;
  };
  for (const Case c : {Case{"truncated", true}, Case{"random bytes", false}}) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string data = (dir / "data").string();
    const auto file = std::filesystem::path(data) / engine::SqliteStore::FileName;
    ASSERT_EQ(RunShop(dir.Path(), "--headless --seconds 1 --data-dir \"" + data + "\"").exitCode, 0);
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 1000u);
    if (c.truncate) {
      bytes.resize(bytes.size() / 3);
    } else {
      std::mt19937 random(7);
      for (char& b : bytes) b = static_cast<char>(random());
    }
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto run = RunShop(dir.Path(), "--headless --seconds 1 --data-dir \"" + data + "\"");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--fresh"), std::string::npos) << run.err;
    std::string after;
    {
      std::ifstream in(file, std::ios::binary);
      after.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(after, bytes) << "the file must be left as it was";

    auto fresh = RunShop(dir.Path(), "--headless --seconds 1 --fresh --data-dir \"" + data + "\"");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.out << fresh.err;
    EXPECT_NE(fresh.out.find("new shop: balance 700.00$"), std::string::npos) << fresh.out;
    const auto kept = fresh.out.find("the old one is kept as ");
    ASSERT_NE(kept, std::string::npos) << fresh.out;
    const std::string keptPath = fresh.out.substr(kept + 23, fresh.out.find('\n', kept) - kept - 23);
    std::string old;
    {
      std::ifstream in(keptPath, std::ios::binary);
      old.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(old, bytes) << "the old save is kept as it was at " << keptPath;
  }
}

}  // namespace
