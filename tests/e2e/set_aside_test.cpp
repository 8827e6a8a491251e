// Starting a new shop with --fresh never loses the old one, whenever the
// game is killed while it sets the old shop aside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/ShopPlay.h"
#include "engine/storage/SetAside.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/StoreError.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::SqliteStore;

constexpr float OldBalance = 1234.5f;

// An old shop whose last writes are still only in its log: the writer was
// killed before any checkpoint.
void WriteOldShop(const fs::path& file) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqliteStore::Options never;
    never.checkpoint.interval = std::chrono::hours(1);
    auto* store = new SqliteStore(file, never);  // never closed
    store->SetString("KeshLauncher", "done");
    for (int i = 0; i < 50; ++i) store->SetString("note" + std::to_string(i), std::string(200, 'x'));
    store->SetFloat("CashValue", OldBalance);
    store->SetInt("CashCents", 123450);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u) << "the old shop's log holds its last writes";
}

enum class Stop { Killed, Failed };

// Sets the shop in `data` aside in a child process that stops after the
// `after`th step on disk, killed or by a failure of the next step (never,
// for 0); returns the number of steps.
int SetAsideInChild(const fs::path& data, int after, Stop how) {
  const fs::path counted = data.parent_path() / "steps";
  const pid_t child = ::fork();
  if (child == 0) {
    int steps = 0;
    try {
      engine::SetStoreAside(data / SqliteStore::FileName, [&](std::string_view) {
        if (++steps != after) return;
        if (how == Stop::Killed) ::raise(SIGKILL);
        throw engine::StoreError("the disk refused the next step");
      });
    } catch (const engine::StoreError&) {
      ::_exit(3);
    }
    std::ofstream(counted) << steps;
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const bool killed = WIFSIGNALED(status);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (after == 0) {
    EXPECT_EQ(code, 0) << "status " << status;
  } else if (how == Stop::Killed) {
    EXPECT_TRUE(killed) << "status " << status;
  } else {
    EXPECT_EQ(code, 3) << "status " << status;
  }
  int steps = 0;
  std::ifstream(counted) >> steps;
  return steps;
}

// The balance of a store found at `file`, or -1.
float BalanceIn(const fs::path& file) {
  try {
    SqliteStore store(file);
    return store.GetString("note49").empty() ? -1 : store.GetFloat("CashValue", -1);
  } catch (const std::exception&) {
    return -1;
  }
}

// Killed, or failing (the start then stops with an error), at any step: the
// next start finds the old shop in place, or starts a new one with the old
// kept whole in a folder of its own, its log and all.
TEST(SetAside, StoppedAtAnyStepTheOldShopIsWholeInPlaceOrAside) {
  testing_support::TempDir prepared;
  const fs::path data = prepared / "data";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all);
  ASSERT_NO_FATAL_FAILURE(WriteOldShop(data / SqliteStore::FileName));

  int steps = 0;
  {
    testing_support::TempDir counting;
    fs::copy(prepared.Path(), counting.Path(), fs::copy_options::recursive);
    steps = SetAsideInChild(counting / "data", 0, Stop::Killed);
  }
  ASSERT_GT(steps, 1);
  for (const Stop how : {Stop::Killed, Stop::Failed})
    for (int after = 1; after <= steps; ++after) {
      SCOPED_TRACE(std::string(how == Stop::Killed ? "killed" : "failed") + " after step " + std::to_string(after) +
                   " of " + std::to_string(steps));
      testing_support::TempDir run;
      fs::copy(prepared.Path(), run.Path(), fs::copy_options::recursive);
      const fs::path runData = run / "data";
      SetAsideInChild(runData, after, how);

      // The next start, as the player makes it.
      const auto started = e2e::RunShop(run.Path(), "--headless --seconds 0.5 --data-dir \"" + runData.string() + "\"");
      ASSERT_EQ(started.exitCode, 0) << started.out << started.err;
      if (started.out.find("shop restored: balance 1234.50$") != std::string::npos) continue;  // still in place
      EXPECT_NE(started.out.find("new shop: balance 700.00$"), std::string::npos) << started.out;
      int whole = 0;
      for (const auto& entry : fs::directory_iterator(runData)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind(".setting-aside-", 0), 0u) << "a half-made folder was left: " << name;
        if (name.rfind("shop-", 0) == 0 && entry.is_directory())
          whole += BalanceIn(entry.path() / SqliteStore::FileName) == OldBalance ? 1 : 0;
      }
      EXPECT_EQ(whole, 1) << "the old shop is not kept whole beside the new one";
    }
}

// A store whose log SQLite would throw away is refused, untouched; --fresh
// keeps it whole and starts a new shop.
TEST(SetAside, AStoreEmptyOrMissingBesideItsLogIsRefusedAndFreshKeepsIt) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "store missing" : "store empty");
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all);
    const fs::path file = data / SqliteStore::FileName;
    ASSERT_NO_FATAL_FAILURE(WriteOldShop(file));
    fs::remove(file);
    if (!missing) std::ofstream(file, std::ios::binary).close();
    const auto log = fs::path(file.string() + "-wal");
    const auto logSize = fs::file_size(log);

    const auto refused = e2e::RunShop(dir.Path(), "--headless --seconds 0.5 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("write-ahead log"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--fresh"), std::string::npos) << refused.err;
    EXPECT_EQ(fs::file_size(log), logSize) << "the log is left as it was";
    EXPECT_EQ(fs::exists(file), !missing);

    const auto fresh = e2e::RunShop(dir.Path(), "--headless --seconds 0.5 --fresh --data-dir \"" + data.string() + "\"");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.out << fresh.err;
    EXPECT_NE(fresh.out.find("new shop: balance 700.00$"), std::string::npos) << fresh.out;
    const auto kept = fresh.out.find("the old one is kept as ");
    ASSERT_NE(kept, std::string::npos) << fresh.out;
    const fs::path keptFile = fresh.out.substr(kept + 23, fresh.out.find('\n', kept) - kept - 23);
    EXPECT_EQ(fs::file_size(keptFile.string() + "-wal"), logSize);
  }
}

}  // namespace
