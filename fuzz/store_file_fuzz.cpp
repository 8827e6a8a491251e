// The saved shop's file as it may be found: any bytes (a damaged or foreign
// file, with or without a leftover log) either open as a store whose values
// the game then checks, or are refused in one line with not a byte changed.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "kesh-fuzz-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEnabled(false), true);
  (void)quiet;
  FuzzedDataProvider in(data, size);
  const bool withLog = in.ConsumeBool();
  const std::string log = withLog ? in.ConsumeRandomLengthString(1 << 16) : std::string();
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const fs::path file = Folder() / engine::SqliteStore::FileName;
  const fs::path wal = file.string() + "-wal";
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ignored);
  Write(file, bytes);
  if (withLog) Write(wal, log);

  engine::SqliteStore::Options options;
  options.checkpoint.interval = std::chrono::hours(1);
  try {
    engine::SqliteStore store(file, options);
    SavedValues::Repair(store);
    // What the game reads after the check is what it can use.
    const float balance = store.GetFloat(KeshRef::CashValue, 700);
    const float level = store.GetFloat(KeshRef::StoreLevel, 1);
    if (!(balance >= 0 && balance <= SavedValues::MostMoney) || !(level >= 1) || !std::isfinite(level))
      std::abort();
    size_t strings = 0;
    store.ForEachString([&](std::string_view, std::string_view) { ++strings; });
    store.SetString("fuzz", std::to_string(strings));
  } catch (const engine::StoreError& error) {
    const std::string message = error.what();
    if (message.find(file.string()) == std::string::npos || message.find('\n') != std::string::npos) std::abort();
    // A refused file keeps every byte; so does its log.
    if (Read(file) != bytes) std::abort();
    if (withLog && Read(wal) != log) std::abort();
  }
  return 0;
}
