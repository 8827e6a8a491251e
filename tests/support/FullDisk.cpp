/*
 * Puts a thin SQLite VFS over the system's default one so that tests can make writes fail on
 * demand. The constructor registers a copy of the default VFS with its own Open, which places a
 * forwarding method table in front of each real file. Calls pass straight through, except that
 * writes, truncations and size hints first ask Refuse. The callbacks get no pointer to the
 * FullDisk, so they reach it through the variables below, which is why one may exist at a time.
 */
#include "support/FullDisk.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

FullDisk* current = nullptr;
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;

// Our file, with the system's file right behind it in the same memory.
struct File {
  // Must stay the first member: SQLite hands back a pointer to it, and Of casts that to the whole
  // File.
  sqlite3_file base;
  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Inner(sqlite3_file* f) { return Of(f)->inner(); }

// With no FullDisk alive nothing is refused, so files that outlive it keep working through the
// forwarders. Each refusal is counted.
bool Refuse() {
  if (!current || !current->Full()) return false;
  current->NoteRefused();
  return true;
}

int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return Inner(f)->pMethods->xRead(Inner(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  if (Refuse()) return SQLITE_FULL;
  return Inner(f)->pMethods->xWrite(Inner(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Refuse()) return SQLITE_FULL;
  return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); }
// The operation is tested before Refuse is asked, so other controls are neither blocked nor
// counted.
int FileControl(sqlite3_file* f, int op, void* arg) {
  // Growing a file ahead of its writes is a write too.
  if (op == SQLITE_FCNTL_SIZE_HINT && Refuse()) return SQLITE_FULL;
  return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Inner(f)->pMethods->xFetch(Inner(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Inner(f)->pMethods->xUnfetch(Inner(f), offset, page);
}

// The leading 3 is the interface version, which tells SQLite that the shared-memory and fetch
// entries are present. The wrapped file must offer them too, since the calls are passed on
// unchecked.
const sqlite3_io_methods methods = {3,         Close,          Read,     Write,    Truncate,    Sync,
                                    FileSize,  Lock,           Unlock,   CheckReservedLock, FileControl,
                                    SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                    ShmUnmap,  Fetch,          Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // Leaves the methods null in case the real open fails before setting any.
  std::memset(&file->base, 0, sizeof file->base);
  const int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
  // SQLite closes the file only when it has methods.
  if (file->inner()->pMethods) file->base.pMethods = &methods;
  return rc;
}

}  // namespace

FullDisk::FullDisk() {
  if (current) throw std::logic_error("one FullDisk at a time");
  real = sqlite3_vfs_find(nullptr);
  layer = *real;
  layer.zName = "kesh-full-disk";
  // SQLite allocates this many bytes per file, so it must cover our header plus what the real VFS
  // needs behind it.
  layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  layer.xOpen = Open;
  // The 1 makes the layer the default, so the copy must be complete by now.
  sqlite3_vfs_register(&layer, 1);
  current = this;
}

FullDisk::~FullDisk() {
  sqlite3_vfs_unregister(&layer);
  // Makes the system's VFS the default again for files opened later.
  sqlite3_vfs_register(real, 1);
  current = nullptr;
}

FullDisk* FullDisk::Current() { return current; }

}  // namespace testing_support
