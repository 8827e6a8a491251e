#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Log {

enum class Level { Info, Warning, Error };
using Sink = std::function<void(Level, std::string_view)>;

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Diagnostics can be switched off (headless runs, benchmarks).
void SetEnabled(bool enabled);
bool Enabled();
// Replaces where lines go; an empty sink restores standard error.
void SetSink(Sink sink);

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
