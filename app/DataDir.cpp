#include "app/DataDir.h"

#include <ctime>
#include <system_error>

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
  // SQLite finds a journal by the database's name, so the journal files move with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path from = storeFile.string() + suffix;
    if (fs::exists(from, ec)) fs::rename(from, target.string() + suffix);
  }
  fs::rename(storeFile, target);
  return target;
}

}  // namespace DataDir
