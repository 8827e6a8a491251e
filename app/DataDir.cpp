/*
 * Ties the game's data folder to the engine's store: the folder is created before the path inside
 * it is returned.
 */
#include "app/DataDir.h"

#include "engine/storage/SetAside.h"
#include "engine/storage/SqliteStore.h"

namespace DataDir {

std::filesystem::path StoreFile(const std::filesystem::path& dir) {
  engine::SqliteStore::CreateDataDir(dir);
  return dir / engine::SqliteStore::FileName;
}

std::filesystem::path SetAside(const std::filesystem::path& storeFile) { return engine::SetStoreAside(storeFile); }

}  // namespace DataDir
