/*
 * Moves a store and its SQLite side files into a folder of their own in steps that can be
 * interrupted. SetStoreAside links or copies the files into a hidden folder, adds a marker,
 * renames the folder and only then unlinks the originals. The rename is the turning point: before
 * it the originals are the shop, after it the folder is. FinishSettingAside reads that state back
 * from the folder names and the marker, and either discards the hidden folder or finishes the
 * unlinking.
 */
#include "engine/storage/SetAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/StoreError.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The leading dot keeps a hidden folder from also matching FolderPrefix in FinishSettingAside.
constexpr const char* HiddenPrefix = ".setting-aside-";
constexpr const char* FolderPrefix = "shop-";
// In the old shop's folder while its names in the data folder still have to go.
constexpr const char* Marker = "moving";

std::vector<fs::path> StoreFiles(const fs::path& storeFile) {
  // The order matters: SetStoreAside picks the log out as element 1.
  return {storeFile, storeFile.string() + "-wal", storeFile.string() + "-shm"};
}

bool Exists(const fs::path& path) {
  // lstat, so a symbolic link counts as present even when its target is gone.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

[[noreturn]] void Fail(const fs::path& storeFile, const std::string& why) {
  throw StoreError("cannot set the old shop '" + storeFile.string() + "' aside: " + why);
}

// Best effort for files and folders alike; syncing a folder is what makes the names in it last
// through a power cut.
void Sync(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The same file under two names, or two files with the same bytes.
bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // True for a hard link, which spares reading the files; copies have to be compared by content.
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  std::ifstream ia(a, std::ios::binary), ib(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(ia), {}, std::istreambuf_iterator<char>(ib));
}

// Removes the old shop's names from the data folder, then the marker.
void RemoveOriginals(const fs::path& storeFile, const fs::path& folder,
                     const std::function<void(std::string_view)>& afterStep) {
  for (const fs::path& original : StoreFiles(storeFile)) {
    const fs::path kept = folder / original.filename();
    // A name already gone was removed before an earlier stop, so a second run passes over it. One
    // without a kept twin is never unlinked.
    if (!Exists(original) || !Exists(kept)) continue;
    if (!SameFile(original, kept)) {
      // Not the shop that was set aside: leave it be.
      Log::Warning("'" + original.string() + "' is not the shop kept in '" + folder.string() + "'; left as it is");
      continue;
    }
    if (::unlink(original.c_str()) != 0) Fail(storeFile, "cannot remove '" + original.string() + "': " + std::strerror(errno));
    if (afterStep) afterStep("removed " + original.filename().string());
  }
  // The removals must be on disk before the marker goes, or a power cut could bring back an
  // original with nothing left to say it should be removed.
  Sync(storeFile.parent_path());
  std::error_code ignored;
  fs::remove(folder / Marker, ignored);
  if (afterStep) afterStep("unmarked");
}

fs::path NewFolder(const fs::path& dir) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path folder = dir / (FolderPrefix + std::string(stamp));
  // Both names must be free. A second folder within the same second gets "-2", the next "-3".
  for (int n = 2; Exists(folder) || Exists(dir / (HiddenPrefix + folder.filename().string())); ++n)
    folder = dir / (FolderPrefix + std::string(stamp) + "-" + std::to_string(n));
  return folder;
}

}  // namespace

void FinishSettingAside(const fs::path& storeFile) {
  const fs::path dir = storeFile.parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  // Collected first and changed afterwards, so the folder is not altered while it is being listed.
  std::vector<fs::path> hidden, moving;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    // is_directory follows links, so links are ruled out separately.
    if (!entry.is_directory(kind) || entry.is_symlink(kind)) continue;
    if (name.rfind(HiddenPrefix, 0) == 0) hidden.push_back(entry.path());
    if (name.rfind(FolderPrefix, 0) == 0 && Exists(entry.path() / Marker)) moving.push_back(entry.path());
  }
  // Stopped before the rename: the old shop never left its place.
  for (const fs::path& folder : hidden) fs::remove_all(folder, ec);
  // Stopped after it: the old shop is whole in its folder.
  for (const fs::path& folder : moving) RemoveOriginals(storeFile, folder, {});
}

fs::path SetStoreAside(const fs::path& storeFile, const std::function<void(std::string_view)>& afterStep) {
  // Clears up an earlier interrupted run first, so its leftovers are not taken for the current
  // shop.
  FinishSettingAside(storeFile);
  std::vector<fs::path> present;
  for (const fs::path& file : StoreFiles(storeFile))
    if (Exists(file)) present.push_back(file);
  // A shared-memory file alone holds no shop.
  if (!Exists(storeFile) && !Exists(StoreFiles(storeFile)[1])) return {};

  const fs::path dir = storeFile.parent_path();
  const fs::path folder = NewFolder(dir);
  const fs::path hidden = dir / (HiddenPrefix + folder.filename().string());
  // Fit only for failures up to the rename: the originals are untouched until then, so dropping
  // the hidden folder loses nothing.
  const auto undo = [&](const std::string& why) {
    std::error_code ignored;
    fs::remove_all(hidden, ignored);
    Fail(storeFile, why);
  };
  // Calls Fail rather than undo, since a folder that was already there is not this call's to
  // delete.
  if (::mkdir(hidden.c_str(), 0700) != 0) Fail(storeFile, "cannot make '" + hidden.string() + "': " + std::strerror(errno));
  if (afterStep) afterStep("made the folder");
  for (const fs::path& file : present) {
    const fs::path copy = hidden / file.filename();
    std::error_code ec;
    fs::create_hard_link(file, copy, ec);
    // A file system without links gets copies.
    if (ec) fs::copy_file(file, copy, ec);
    if (ec) undo("cannot keep '" + file.string() + "': " + ec.message());
    Sync(copy);
    if (afterStep) afterStep("kept " + file.filename().string());
  }
  // Made before the rename, so the folder never appears under its final name without the marker
  // that tells FinishSettingAside to go on.
  const int marker = ::open((hidden / Marker).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (marker < 0) undo(std::string("cannot mark the folder: ") + std::strerror(errno));
  ::fsync(marker);
  ::close(marker);
  Sync(hidden);
  if (afterStep) afterStep("marked");
  if (::rename(hidden.c_str(), folder.c_str()) != 0) undo("cannot name '" + folder.string() + "': " + std::strerror(errno));
  // The new name must be on disk before an original is unlinked. Otherwise a power cut could keep
  // the unlinking but lose the rename, and the next start would delete the hidden folder with the
  // only copy.
  Sync(dir);
  if (afterStep) afterStep("named");
  // A failure in here leaves the marker in place, so the next FinishSettingAside takes up the
  // removal again.
  RemoveOriginals(storeFile, folder, afterStep);
  return folder / storeFile.filename();
}

}  // namespace engine
