/*
 * Routes the engine's log lines to a file and, on request, to standard error. The constructor
 * opens the file and registers a callback that ends in Write; the destructor undoes both in
 * reverse order.
 */
#include "app/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

LogFile::LogFile(const std::filesystem::path& dataDir, bool echo) : path_(dataDir / FileName), echo_(echo) {
  std::error_code ignored;
  // A first start has no earlier log to move, so the error is dropped.
  std::filesystem::rename(path_, dataDir / PreviousName, ignored);
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) file_ = ::fdopen(fd, "w");
  if (!file_) {
    std::fprintf(stderr, "kesh-shop: no log file (%s: %s)\n", path_.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    if (!echo_) return;
  }
  engine::Log::SetRecord([this](engine::Log::Level level, std::string_view line) {
    Write(engine::Log::Prefix(level), std::string(line).c_str());
  });
}

LogFile::~LogFile() {
  // The callback holds this object's address, so it goes before the file closes.
  engine::Log::SetRecord({});
  if (file_) std::fclose(file_);
}

void LogFile::Write(const char* prefix, const char* line) {
  if (echo_) std::fprintf(stderr, "%s%s\n", prefix, line);
  if (!file_) return;
  const std::uintmax_t before = bytes_.load();
  if (before >= MaxBytes) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const int written = std::fprintf(file_, "[%9.3f] %s%s\n", seconds, prefix, line);
  // fetch_add returns the old count; adding this line's length gives the new total.
  if (written > 0 && bytes_.fetch_add(static_cast<std::uintmax_t>(written)) + written >= MaxBytes)
    std::fprintf(file_, "log full at %ju bytes: later lines are left out\n", MaxBytes);
  std::fflush(file_);
}
