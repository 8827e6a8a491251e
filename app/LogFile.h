#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

// The program's log: every engine and game diagnostic line (the door's
// "CheckDoor", the reward panel's sign-in, a save that failed), stamped with
// the seconds since the start, in kesh-shop.log in the data folder, private
// to the player like the store. The previous start's log is kept as
// kesh-shop.log.1. Lines are written as they come, so a crash keeps them;
// past MaxBytes the file says so once and takes no more. With `echo`
// (--verbose) every line is printed on standard error as well.
class LogFile {
 public:
  static constexpr const char* FileName = "kesh-shop.log";
  static constexpr const char* PreviousName = "kesh-shop.log.1";
  static constexpr std::uintmax_t MaxBytes = 16u << 20;

  // A log that cannot be opened is said once on standard error; the game
  // runs without one.
  LogFile(const std::filesystem::path& dataDir, bool echo);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void Write(const char* prefix, const char* line);

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool echo_ = false;
  std::atomic<std::uintmax_t> bytes_{0};
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
