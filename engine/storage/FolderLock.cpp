#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/storage/StoreError.h"

namespace engine {

namespace {

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// "process 1234" as the holder wrote it, or a plain word while it has not.
std::string HolderOf(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  long pid = 0;
  for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (text[i] - '0');
  return pid > 0 ? "process " + std::to_string(pid) : "another process";
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / FileName;
  const std::string where = "data folder '" + dir.string() + "'";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    const int error = errno;
    throw StoreError(where + ": cannot lock '" + file.string() + "': " + std::strerror(error),
                     error == ENOSPC ? StoreError::Kind::Full : StoreError::Kind::Access);
  }
  // An open-file lock: it belongs to this object, not to the process, so a
  // second lock in the same process is refused too, and closing some other
  // descriptor of the file does not drop it.
  struct flock lock = WholeFile(F_WRLCK);
  if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    const std::string holder = HolderOf(fd_);
    ::close(fd_);
    fd_ = -1;
    if (error != EACCES && error != EAGAIN)
      throw StoreError(where + ": cannot lock '" + file.string() + "': " + std::strerror(error));
    throw StoreError(where + " is in use by another running copy of the game (" + holder +
                         "); close it first, or choose another folder",
                     StoreError::Kind::InUse);
  }
  // The holder writes its process number for whoever finds the folder taken.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
