#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

struct sqlite3;

namespace engine {

// Copies the write-ahead log back into the database file from a thread of its
// own, so the game's writes only ever append to the log and never pay for a
// checkpoint's fsyncs. Runs a passive checkpoint every interval when something
// was written, at once when the log passes a high-water mark, and a final
// truncating one when destroyed.
class WalCheckpointer {
 public:
  struct Options {
    std::chrono::milliseconds interval{2000};
    // Log pages that wake the thread early. A log four times this size after a
    // passive round means writes outpace it; the next round then briefly holds
    // writers off so the log can start over instead of growing without bound.
    int highWaterPages = 1000;
  };

  // Takes ownership of the connection, which must be used by nobody else.
  WalCheckpointer(sqlite3* connection, Options options);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Runs the final checkpoint and ends the thread; the destructor does it too.
  void Stop();

  // Called by the writer after each commit with the log's size in pages.
  void NoteCommit(int walPages);
  // The last checkpoint failure not yet collected, or "". Lets the owner
  // report it on its own thread.
  std::string TakeError();

 private:
  void Run();
  // Pages in the log and pages of it now copied into the database.
  std::pair<int, int> Checkpoint(int mode);

  sqlite3* db_;
  Options options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool urgent_ = false;
  std::atomic<bool> dirty_{false};
  std::string error_;
  std::thread thread_;
};

}  // namespace engine
