#include "engine/storage/WalCheckpointer.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

WalCheckpointer::WalCheckpointer(sqlite3* connection, Options options)
    : db_(connection), options_(options), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  Stop();
  sqlite3_close_v2(db_);
}

void WalCheckpointer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WalCheckpointer::NoteCommit(int walPages) {
  dirty_.store(true, std::memory_order_relaxed);
  if (walPages < options_.highWaterPages) return;
  {
    std::lock_guard lock(mutex_);
    if (urgent_) return;
    urgent_ = true;
  }
  wake_.notify_one();
}

std::string WalCheckpointer::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, std::string());
}

std::pair<int, int> WalCheckpointer::Checkpoint(int mode) {
  int logPages = 0;
  int copiedPages = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &logPages, &copiedPages);
  // Busy only means another checkpoint or a writer was in the way; the next
  // round catches up.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    std::lock_guard lock(mutex_);
    error_ = sqlite3_errmsg(db_);
  }
  return {logPages, copiedPages};
}

void WalCheckpointer::Run() {
  int mode = SQLITE_CHECKPOINT_PASSIVE;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    wake_.wait_for(lock, options_.interval, [this] { return stop_ || urgent_; });
    if (stop_) break;
    const bool wasDirty = dirty_.exchange(false, std::memory_order_relaxed);
    const bool due = urgent_ || wasDirty;
    urgent_ = false;
    if (!due) continue;
    lock.unlock();
    const auto [logPages, copiedPages] = Checkpoint(mode);
    // Escalate only when a passive round could not copy everything; once it
    // has, the next commit starts the log over anyway. One blocking round is
    // enough.
    const bool behind = logPages >= 4 * options_.highWaterPages && copiedPages < logPages;
    mode = mode == SQLITE_CHECKPOINT_PASSIVE && behind ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
    lock.lock();
  }
  lock.unlock();
  // The owner has stopped writing: empty the log completely.
  Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
}

}  // namespace engine
