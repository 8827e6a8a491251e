#pragma once

#include <atomic>

struct sqlite3_vfs;

namespace testing_support {

// A disk that can fill up while the game runs: for its life, every SQLite
// file opened afterwards goes through a layer over the system's own that,
// while Fill() holds, refuses every write and every growth of a file with
// SQLite's "database or disk is full", as a full disk does. One at a time.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void Fill() { full_ = true; }
  void MakeRoom() { full_ = false; }
  bool Full() const { return full_; }
  // Writes refused since this was made.
  int Refused() const { return refused_; }

  static FullDisk* Current();
  void NoteRefused() { ++refused_; }

 private:
  std::atomic<bool> full_{false};
  std::atomic<int> refused_{0};
};

}  // namespace testing_support
