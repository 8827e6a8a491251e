#include "app/DataDir.h"

#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/storage/SqliteStore.h"
#include "engine/storage/StoreError.h"

namespace DataDir {

std::filesystem::path StoreFile(const std::filesystem::path& dir) {
  engine::SqliteStore::CreateDataDir(dir);
  return dir / engine::SqliteStore::FileName;
}

std::filesystem::path SetAside(const std::filesystem::path& storeFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(storeFile, ec)) return {};
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path target = storeFile.parent_path() / ("shop-" + std::string(stamp) + ".db");
  for (int n = 2; fs::exists(target, ec); ++n)
    target = storeFile.parent_path() / ("shop-" + std::string(stamp) + "-" + std::to_string(n) + ".db");
  // SQLite finds a journal by the database's name, so the journal files move
  // with it, all or none: a store parted from its journal loses what the
  // journal holds.
  std::vector<std::pair<fs::path, fs::path>> moved;
  auto move = [&](const fs::path& from, const fs::path& to) {
    fs::rename(from, to, ec);
    if (!ec) moved.emplace_back(from, to);
    return !ec;
  };
  bool whole = move(storeFile, target);
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = storeFile.string() + suffix;
    std::error_code missing;
    if (whole && fs::exists(from, missing)) whole = move(from, target.string() + suffix);
  }
  if (!whole) {
    const std::string why = ec.message();
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
    throw engine::StoreError("cannot set the old shop '" + storeFile.string() + "' aside: " + why);
  }
  return target;
}

}  // namespace DataDir
