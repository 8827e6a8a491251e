// Cost of one stored value as the game pays it. Every benchmark writes the
// same key with two alternating values, so each call really commits (the
// store skips a write of an unchanged value). max_us is the worst single
// call: what a frame would feel.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "tests/support/TempDir.h"

namespace {

class MaxLatency {
 public:
  void Begin() { start_ = std::chrono::steady_clock::now(); }
  void End() { worst_ = std::max(worst_, std::chrono::steady_clock::now() - start_); }
  void Report(benchmark::State& state) const {
    state.counters["max_us"] = std::chrono::duration<double, std::micro>(worst_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::duration worst_{};
};

void BM_SaveDataThroughStore(benchmark::State& state) {
  testing_support::TempDir dir;
  engine::SqliteStore store(dir / "shop.db");
  engine::Prefs::Scope scope(store);
  const char* texts[] = {"12.5", "13.5"};
  MaxLatency latency;
  int i = 0;
  for (auto _ : state) {
    latency.Begin();
    KeshBackend::SaveData("CashValue", texts[i++ & 1], DataType::floatV);
    latency.End();
  }
  latency.Report(state);
}
BENCHMARK(BM_SaveDataThroughStore);

// The same write straight to SQLite: a prepared upsert, WAL journal.
// autoCheckpoint 0 leaves the log to grow, so it is emptied every 1000 writes
// with the clock stopped; otherwise SQLite checkpoints inside the writes.
void RawUpsert(benchmark::State& state, const char* synchronous, bool autoCheckpoint) {
  testing_support::TempDir dir;
  sqlite3* db = nullptr;
  if (sqlite3_open((dir / "shop.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("open failed");
    return;
  }
  const std::string setup = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + synchronous +
                            "; CREATE TABLE floats (key TEXT PRIMARY KEY NOT NULL, value REAL) STRICT, WITHOUT ROWID;";
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  if (!autoCheckpoint) sqlite3_wal_autocheckpoint(db, 0);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO floats (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                     "excluded.value",
                     -1, &upsert, nullptr);
  const double values[] = {12.5, 13.5};
  MaxLatency latency;
  int i = 0;
  for (auto _ : state) {
    latency.Begin();
    sqlite3_bind_text(upsert, 1, "CashValue", -1, SQLITE_STATIC);
    sqlite3_bind_double(upsert, 2, values[i & 1]);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
    latency.End();
    if (!autoCheckpoint && ++i % 1000 == 0) {
      state.PauseTiming();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      state.ResumeTiming();
    } else if (autoCheckpoint) {
      ++i;
    }
  }
  latency.Report(state);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

void BM_RawUpsertNormal(benchmark::State& state) { RawUpsert(state, "NORMAL", false); }
BENCHMARK(BM_RawUpsertNormal);

// What a naive store pays: SQLite's own checkpoint every 1000 log pages.
void BM_RawUpsertNormalInlineCheckpoint(benchmark::State& state) { RawUpsert(state, "NORMAL", true); }
BENCHMARK(BM_RawUpsertNormalInlineCheckpoint);

// For reference: an fsync on every commit.
void BM_RawUpsertFull(benchmark::State& state) { RawUpsert(state, "FULL", false); }
BENCHMARK(BM_RawUpsertFull);

// The other way to keep preferences: one text file holding every value,
// rewritten whole (to a temporary file, fsync, rename) on each change. The
// file holds `range(0)` keys, as a grown shop's world records and shelf
// slots would.
void BM_RewritePrefsFileFsync(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::filesystem::path file = dir / "shop.prefs";
  const std::filesystem::path temporary = dir / "shop.prefs.tmp";
  std::string body;
  for (int64_t k = 0; k < state.range(0); ++k)
    body += "Slot_" + std::to_string(k) + "=icon_chips|薯片|true|3.50\n";
  const char* values[] = {"CashValue=12.5\n", "CashValue=13.5\n"};
  MaxLatency latency;
  int i = 0;
  for (auto _ : state) {
    latency.Begin();
    const std::string text = body + values[i++ & 1];
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
      if (fd >= 0) ::close(fd);
      break;
    }
    ::close(fd);
    std::filesystem::rename(temporary, file);
    latency.End();
  }
  latency.Report(state);
}
BENCHMARK(BM_RewritePrefsFileFsync)->Arg(100)->Arg(5000);

}  // namespace
