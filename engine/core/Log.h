#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

// Info and Warning are diagnostics; Notice and Error are for the player too
// (kesh-shop prints those on its console and keeps the rest in its log file).
enum class Level { Info, Warning, Error, Notice };
using Sink = std::function<void(Level, std::string_view)>;

void Info(std::string_view message);
void Notice(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Diagnostics can be switched off (headless runs, benchmarks).
void SetEnabled(bool enabled);
bool Enabled();
// Replaces where lines go; an empty sink restores standard error.
void SetSink(Sink sink);
// A second destination that keeps every line, also while the log is
// switched off (the program's log file: the start screens switch the log
// off, as the game's rules say, but the file still records). Empty: none.
void SetRecord(Sink record);
// "warning: ", "error: " or nothing, as standard error shows a line.
const char* Prefix(Level level);

// Collects log lines for a test while it lives, and silences them.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  bool Contains(std::string_view text) const;
  int Count(Level level) const;
  const auto& Lines() const { return lines_; }

 private:
  struct Line {
    Level level;
    std::string text;
  };
  std::vector<Line> lines_;
  Sink previousSink_;
  bool previousEnabled_;
};

}  // namespace engine::Log
