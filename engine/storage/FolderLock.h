#pragma once

#include <filesystem>

namespace engine {

// One writer per data folder: an OS lock on a file in the folder, held for
// the life of this object (and dropped by the system when the process ends,
// however it ends). Two copies of the game on one folder would each save
// over the other's shop.
class FolderLock {
 public:
  static constexpr const char* FileName = "shop.lock";

  // Throws StoreError (InUse) naming the process that holds the folder.
  explicit FolderLock(const std::filesystem::path& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace engine
