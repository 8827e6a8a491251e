// Cost of one stored value as the game pays it. Every benchmark writes the
// same key with two alternating values, so each call really commits (the
// store skips a write of an unchanged value). max_us is the worst single
// call: what a frame would feel.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = "/tmp/kesh-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path File() const { return path_ / "shop.db"; }

 private:
  std::filesystem::path path_;
};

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
  ScratchDir dir;
  engine::SqliteStore store(dir.File());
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
  ScratchDir dir;
  sqlite3* db = nullptr;
  if (sqlite3_open(dir.File().c_str(), &db) != SQLITE_OK) {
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

}  // namespace
