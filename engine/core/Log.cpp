/*
 * Sends log lines to up to two destinations: a record that ignores the on/off switch, and a sink
 * or standard error that obeys it. The public functions funnel into one writer, which makes the
 * text printable once for both. A capture swaps the sink and switch for its lifetime and puts them
 * back at its end.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

#include "engine/core/PrintableText.h"

namespace engine::Log {

namespace {
bool enabled = true;
Sink sink;
Sink record;

void Write(Level level, std::string_view message) {
  // Skips the text conversion when nobody would receive the line.
  if (!enabled && !record) return;
  // Lines carry saved and shipped names; each stays one harmless line.
  const std::string line = PrintableText(message);
  if (record) record(level, line);
  if (!enabled) return;
  if (sink) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
}
}  // namespace

const char* Prefix(Level level) {
  switch (level) {
    case Level::Info:
    case Level::Notice: return "";
    case Level::Warning: return "warning: ";
    case Level::Error: return "error: ";
  }
  return "";
}

void Info(std::string_view message) { Write(Level::Info, message); }
void Notice(std::string_view message) { Write(Level::Notice, message); }
void Warning(std::string_view message) { Write(Level::Warning, message); }
void Error(std::string_view message) { Write(Level::Error, message); }
void SetEnabled(bool on) { enabled = on; }
bool Enabled() { return enabled; }
void SetSink(Sink s) { sink = std::move(s); }
void SetRecord(Sink r) { record = std::move(r); }

// Saves the old state before overriding it. Nested captures must end in reverse order, or an older
// sink comes back too early. The record is untouched and still receives lines.
Capture::Capture() : previousSink_(sink), previousEnabled_(enabled) {
  enabled = true;
  // The sink holds a pointer to this capture, so the destructor has to replace it before lines_
  // goes away.
  sink = [this](Level level, std::string_view text) { lines_.push_back({level, std::string(text)}); };
}

Capture::~Capture() {
  sink = std::move(previousSink_);
  enabled = previousEnabled_;
}

bool Capture::Contains(std::string_view text) const {
  for (const auto& line : lines_)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

int Capture::Count(Level level) const {
  int n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

}  // namespace engine::Log
