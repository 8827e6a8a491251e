#include "engine/storage/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Kept in PRAGMA user_version; Schema below writes it.
constexpr int FormatVersion = 1;

constexpr const char* Schema =
    "CREATE TABLE strings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) STRICT, WITHOUT ROWID;"
    // SQLite keeps a NaN as NULL, so NULL is how a NaN float comes back.
    "CREATE TABLE floats (key TEXT PRIMARY KEY NOT NULL, value REAL) STRICT, WITHOUT ROWID;"
    "CREATE TABLE ints (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
static_assert(FormatVersion == 1, "update the user_version that Schema writes");

const char* TextOrEmpty(std::string_view text) { return text.data() ? text.data() : ""; }

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

// A lock is only ever held for one short commit or, when the log has to
// start over, one checkpoint: wait in small steps rather than SQLite's
// default sleeps, which grow to 100 ms. Gives up after about five seconds.
int WaitBriefly(void*, int attempts) {
  if (attempts >= 6000) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(attempts < 1000 ? 50 : 1000));
  return 1;
}

using Kind = StoreError::Kind;

Kind KindOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Kind::Full;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: return Kind::Access;
    default: return Kind::Other;
  }
}

// What stands in the way of a failed call on `db`: the system's own error
// where there was one (a log that cannot grow for want of room is an I/O
// error to SQLite).
Kind KindOf(sqlite3* db) {
  const int error = sqlite3_system_errno(db);
  if (error == ENOSPC || error == EDQUOT) return Kind::Full;
  switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_FULL: return Kind::Full;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return Kind::Access;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a statement of ours that the file's tables do not fit
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT: return Kind::Unreadable;
    default: return Kind::Other;
  }
}

}  // namespace

void SqliteStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteStore::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStore::SqliteStore(std::filesystem::path file) : SqliteStore(std::move(file), Options{}) {}

SqliteStore::SqliteStore(std::filesystem::path file, Options options) : file_(std::move(file)) {
  const FileState state = CreateFile();
  db_ = Connect();
  try {
    // Everything that can find a damaged or foreign file runs before the
    // first statement that writes, switching to the log included: preparing
    // the writes is what finds tables of the right names that are not ours.
    const bool fresh = CheckFormat(state);
    if (fresh) {
      Configure(db_.get());
      CreateSchema();
      PrepareWrites();
    } else {
      LoadAll();
      PrepareWrites();
      Configure(db_.get());
    }
  } catch (...) {
    // Closing would otherwise fold a leftover log into a file we refused.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    throw;
  }
  // A store copied in or made by an older build may be readable by others;
  // SQLite gives the log and shared-memory files the database's mode. They
  // all hold the same data.
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((file_.string() + suffix).c_str(), 0600);
  StartCheckpointer(options);
}

SqliteStore::~SqliteStore() {
  // A last try; the failure was said when it began.
  if (db_) SaveUnsaved();
  if (checkpointer_) {
    checkpointer_->Stop();
    ReportCheckpointError();
  }
}

std::string SqliteStore::Describe(std::string_view what) const {
  std::string message = "store file '" + file_.string() + "': " + std::string(what);
  // One line, whatever SQLite or a key brought along.
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  return message;
}

void SqliteStore::Fail(std::string_view what, StoreError::Kind kind) const { throw StoreError(Describe(what), kind); }

void SqliteStore::FailErrno(std::string_view what, int error) const {
  Fail(std::string(what) + ": " + std::strerror(error), KindOfErrno(error));
}

// SQLite's words, and the system's where they say more ("disk I/O error").
std::string SqliteStore::ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  const int code = sqlite3_extended_errcode(db);
  if (const int error = sqlite3_system_errno(db); error != 0 && (code & 0xff) == SQLITE_IOERR)
    text += std::string(" (") + std::strerror(error) + ")";
  return text;
}

void SqliteStore::FailSqlite(std::string_view what, sqlite3* db) const {
  if (!db) Fail(std::string(what) + ": out of memory", Kind::Other);
  Fail(std::string(what) + ": " + ErrorText(db), KindOf(db));
}

SqliteStore::FileState SqliteStore::CreateFile() const {
  // SQLite throws away a log it finds beside an empty or new store file: the
  // shop in the log would be lost (a store set aside without its log, or cut
  // to nothing). Such a pair is refused; --fresh sets it aside whole.
  struct stat log {};
  const bool logPending = ::stat((file_.string() + "-wal").c_str(), &log) == 0 && log.st_size > 0;
  struct stat existing {};
  if (logPending && ::lstat(file_.c_str(), &existing) != 0 && errno == ENOENT)
    Fail("is missing, but its write-ahead log is there with a shop in it", Kind::Unreadable);
  // Created here rather than by SQLite so it is private from the first byte.
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);  // a restrictive umask must not leave it unwritable
    ::close(fd);
    return {};
  }
  if (errno != EEXIST) FailErrno("cannot create", errno);
  // A link would put the shop wherever it points, a file someone else may read.
  fd = ::open(file_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) Fail("is a symbolic link; the store must be a file of its own", Kind::Access);
  if (fd < 0) FailErrno("cannot open", errno);
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular) {
    ::close(fd);
    Fail("is not a regular file", Kind::Unreadable);
  }
  if (info.st_uid != ::geteuid()) {
    ::close(fd);
    Fail("belongs to another user", Kind::Access);
  }
  ::close(fd);
  if (info.st_size == 0 && logPending) Fail("is empty, but its write-ahead log holds a shop", Kind::Unreadable);
  FileState state;
  state.bytes = static_cast<long long>(info.st_size);
  state.logPending = logPending;
  return state;
}

SqliteStore::Db SqliteStore::Connect() const {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file_.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) FailSqlite("cannot open", raw);
  if (sqlite3_db_readonly(raw, "main") == 1) Fail("is read-only", Kind::Access);
  sqlite3_busy_handler(raw, &WaitBriefly, nullptr);
  return db;
}

void SqliteStore::Exec(sqlite3* db, const char* sql) const {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailSqlite("cannot be set up", db);
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) const {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) FailSqlite("cannot be read", db_.get());
  return statement;
}

bool SqliteStore::CheckFormat(const FileState& state) {
  {
    Statement check = Prepare("PRAGMA quick_check");
    const int rc = sqlite3_step(check.get());
    if (rc == SQLITE_ROW) {
      std::string_view verdict = ColumnText(check.get(), 0);
      if (verdict != "ok") {
        constexpr std::string_view noise = "*** in database main ***";
        if (verdict.starts_with(noise)) verdict.remove_prefix(noise.size() + 1);
        Fail("is damaged (" + std::string(verdict) + ")", Kind::Unreadable);
      }
    } else {
      FailSqlite("cannot be read", db_.get());
    }
  }
  auto single = [this](const char* sql) {
    Statement statement = Prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) FailSqlite("cannot be read", db_.get());
    return sqlite3_column_int64(statement.get(), 0);
  };
  // SQLite reads a cut-off last page as zeros without complaint. The file
  // only ever grows by whole pages, so a part page means it was cut short;
  // unless a left-over log still holds those pages.
  const auto pageSize = single("PRAGMA page_size");
  if (!state.logPending && pageSize > 0 && state.bytes % pageSize != 0)
    Fail("is damaged (cut short: " + std::to_string(state.bytes) + " bytes is not a whole number of " +
             std::to_string(pageSize) + "-byte pages)",
         Kind::Unreadable);
  const auto version = single("PRAGMA user_version");
  const auto objects = single("SELECT count(*) FROM sqlite_schema");
  if (version == 0 && objects == 0) return true;
  if (version == 0) Fail("is an SQLite database but not a store of this game", Kind::Unreadable);
  if (version != FormatVersion)
    Fail("has an unknown store format (version " + std::to_string(version) + ")", Kind::Unreadable);
  return false;
}

void SqliteStore::PrepareWrites() {
  putString_ = Prepare(
      "INSERT INTO strings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  putFloat_ = Prepare(
      "INSERT INTO floats (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  putInt_ = Prepare(
      "INSERT INTO ints (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
}

void SqliteStore::CreateSchema() {
  Exec(db_.get(), "BEGIN IMMEDIATE");
  if (sqlite3_exec(db_.get(), Schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string message = ErrorText(db_.get());
    const Kind kind = KindOf(db_.get());
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Fail("cannot be set up: " + message, kind == Kind::Full ? kind : Kind::Other);
  }
  Exec(db_.get(), "COMMIT");
}

void SqliteStore::LoadAll() {
  auto load = [this](const char* sql, auto&& put) {
    Statement rows = Prepare(sql);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) Fail("is damaged (a key that is not text)", Kind::Unreadable);
      put(rows.get(), ColumnText(rows.get(), 0));
    }
    if (rc != SQLITE_DONE) FailSqlite("cannot be read", db_.get());
  };
  load("SELECT key, value FROM strings", [this](sqlite3_stmt* row, std::string_view key) {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT)
      Fail("is damaged (string '" + std::string(key) + "')", Kind::Unreadable);
    cache_.SetString(key, ColumnText(row, 1));
  });
  load("SELECT key, value FROM floats", [this](sqlite3_stmt* row, std::string_view key) {
    const int type = sqlite3_column_type(row, 1);
    if (type == SQLITE_NULL) {
      cache_.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
      return;
    }
    const double value = sqlite3_column_double(row, 1);
    if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || (std::isfinite(value) && std::fabs(value) > FLT_MAX))
      Fail("is damaged (float '" + std::string(key) + "')", Kind::Unreadable);
    // Every value was written from a float, so this gives it back exactly.
    cache_.SetFloat(key, static_cast<float>(value));
  });
  load("SELECT key, value FROM ints", [this](sqlite3_stmt* row, std::string_view key) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
      Fail("is damaged (int '" + std::string(key) + "')", Kind::Unreadable);
    cache_.SetInt(key, static_cast<int32_t>(value));
  });
}

void SqliteStore::Configure(sqlite3* db) const {
  {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &raw, nullptr) != SQLITE_OK)
      FailSqlite("cannot be set up", db);
    Statement mode(raw);
    if (sqlite3_step(mode.get()) != SQLITE_ROW) FailSqlite("cannot be set up", db);
    if (ColumnText(mode.get(), 0) != "wal") Fail("cannot be set up: no write-ahead log on this file system", Kind::Other);
  }
  // synchronous is per connection, so it is set on every open.
  Exec(db, "PRAGMA synchronous = NORMAL");
  // No journal_size_limit: shrinking the log falls to the writer when the log
  // starts over, and that truncate cost writes up to 40 ms. The log keeps its
  // largest size until the final checkpoint empties it.
}

void SqliteStore::StartCheckpointer(const Options& options) {
  try {
    Db second = Connect();
    Configure(second.get());
    checkpointer_ = std::make_unique<WalCheckpointer>(second.release(), options.checkpoint);
  } catch (const std::exception& error) {
    // Still correct, only slower now and then: SQLite checkpoints inline.
    Log::Warning(std::string(error.what()) + "; checkpoints will run inline");
    return;
  }
  sqlite3_wal_autocheckpoint(db_.get(), 0);
  sqlite3_wal_hook(db_.get(), &SqliteStore::OnCommit, this);
}

int SqliteStore::OnCommit(void* self, sqlite3*, const char*, int walPages) {
  static_cast<SqliteStore*>(self)->checkpointer_->NoteCommit(walPages);
  return SQLITE_OK;
}

void SqliteStore::ReportCheckpointError() {
  if (!checkpointer_) return;
  std::string error = checkpointer_->TakeError();
  // A full disk fails every round; once is enough to say so.
  if (error.empty() || error == lastCheckpointError_) return;
  Log::Warning(Describe("checkpoint failed: " + error));
  lastCheckpointError_ = std::move(error);
}

// ---- writing

void SqliteStore::Remember(Type type, std::string_view key) {
  if (batchDepth_ == 0) return;
  for (const Undo& undo : undo_)
    if (undo.type == type && undo.key == key) return;
  Undo undo{type, std::string(key), {}, {}, {}};
  switch (type) {
    case Type::String: undo.text = cache_.FindString(key); break;
    case Type::Float: undo.number = cache_.FindFloat(key); break;
    case Type::Int: undo.whole = cache_.FindInt(key); break;
  }
  undo_.push_back(std::move(undo));
}

void SqliteStore::DropTransaction() {
  if (inTransaction_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    switch (it->type) {
      case Type::String:
        if (it->text) cache_.SetString(it->key, *it->text); else cache_.RemoveString(it->key);
        break;
      case Type::Float:
        if (it->number) cache_.SetFloat(it->key, *it->number); else cache_.RemoveFloat(it->key);
        break;
      case Type::Int:
        if (it->whole) cache_.SetInt(it->key, *it->whole); else cache_.RemoveInt(it->key);
        break;
    }
  }
  undo_.clear();
}

void SqliteStore::BeginBatch() { ++batchDepth_; }

void SqliteStore::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  const bool abandoned = batchFailed_, broken = batchBroken_;
  batchFailed_ = batchBroken_ = false;
  std::vector<Undo> written = std::move(undo_);
  undo_.clear();
  if (abandoned) return;
  if (broken) {
    // Its writes wait with the others; they go to the file together.
    RetryIfDue();
    return;
  }
  if (!inTransaction_) return;
  // Changes still waiting from earlier go with this commit.
  bool saved = true;
  for (const Key& key : unsaved_) saved = saved && Write(key.first, key.second);
  if (saved && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) saved = false;
  if (!saved) {
    NoteFailure();
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    for (const Undo& undo : written) unsaved_.emplace(undo.type, undo.key);
    return;
  }
  inTransaction_ = false;
  AllSaved();
}

void SqliteStore::AbandonBatch() {
  if (batchDepth_ == 0) return;
  DropTransaction();
  batchBroken_ = false;
  batchFailed_ = --batchDepth_ > 0;
}

bool SqliteStore::Write(Type type, std::string_view key) {
  sqlite3_stmt* statement = nullptr;
  switch (type) {
    case Type::String: {
      const std::string* value = cache_.PeekString(key);
      if (!value) return true;  // undone meanwhile: the file never had it
      statement = putString_.get();
      sqlite3_bind_text(statement, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
      break;
    }
    case Type::Float: {
      const auto value = cache_.FindFloat(key);
      if (!value) return true;
      statement = putFloat_.get();
      sqlite3_bind_double(statement, 2, static_cast<double>(*value));
      break;
    }
    case Type::Int: {
      const auto value = cache_.FindInt(key);
      if (!value) return true;
      statement = putInt_.get();
      sqlite3_bind_int(statement, 2, *value);
      break;
    }
  }
  sqlite3_bind_text(statement, 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done) NoteFailure();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

void SqliteStore::Save(Type type, std::string_view key) {
  ReportCheckpointError();
  if (batchDepth_ > 0) {
    if (!batchBroken_ && !inTransaction_) {
      // While the file refuses writes, a batch waits with the rest until the next try.
      if (!unsaved_.empty() && !RetryDue()) {
        batchBroken_ = true;
      } else if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        inTransaction_ = true;
      } else {
        NoteFailure();
        batchBroken_ = true;
      }
    }
    if (!batchBroken_ && !Write(type, key)) {
      // The transaction is gone, and with it what the batch wrote so far:
      // all of it waits now, and goes to the file together.
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      inTransaction_ = false;
      batchBroken_ = true;
      for (const Undo& undo : undo_) unsaved_.emplace(undo.type, undo.key);
    }
    if (batchBroken_) unsaved_.emplace(type, key);
    return;
  }
  if (!unsaved_.empty()) {
    unsaved_.emplace(type, key);
    RetryIfDue();
    return;
  }
  if (!Write(type, key)) unsaved_.emplace(type, key);
}

void SqliteStore::RefuseIfAbandoned(std::string_view key) const {
  if (batchFailed_)
    Fail("cannot save '" + std::string(key) + "': an earlier part of its batch was abandoned", Kind::Other);
}

bool SqliteStore::RetryDue() const { return std::chrono::steady_clock::now() >= nextRetry_; }

void SqliteStore::RetryIfDue() {
  if (!unsaved_.empty() && RetryDue()) SaveUnsaved();
}

bool SqliteStore::SaveUnsaved() {
  if (unsaved_.empty()) return true;
  if (batchDepth_ > 0) return false;  // the batch's end will try
  nextRetry_ = std::chrono::steady_clock::now() + RetryInterval;
  bool saved = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!saved) NoteFailure();
  for (auto it = unsaved_.begin(); saved && it != unsaved_.end(); ++it) saved = Write(it->first, it->second);
  if (saved && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    NoteFailure();
    saved = false;
  }
  if (!saved) {
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  AllSaved();
  return true;
}

void SqliteStore::NoteFailure() {
  nextRetry_ = std::chrono::steady_clock::now() + RetryInterval;
  if (!unsavedReason_.empty()) return;
  unsavedKind_ = KindOf(db_.get());
  const std::string text = ErrorText(db_.get());
  unsavedReason_ = unsavedKind_ == Kind::Full ? "the disk is full" : text;
  // Once, however many writes fail after it.
  Log::Error(Describe("cannot save (" + text + "); the game goes on, keeps every change and saves them once it can"));
}

void SqliteStore::AllSaved() {
  unsaved_.clear();
  if (unsavedReason_.empty()) return;
  unsavedReason_.clear();
  Log::Notice(Describe("saved again; every change is kept"));
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  // Rewriting an unchanged value would only grow the log.
  if (const std::string* old = cache_.PeekString(key); old && *old == value) return;
  RefuseIfAbandoned(key);
  Remember(Type::String, key);
  cache_.SetString(key, value);
  Save(Type::String, key);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
  // SQLite keeps -0.0 as the integer 0; settle it now so the cache agrees
  // with what the file will give back.
  if (value == 0.0f) value = 0.0f;
  // Bitwise, so a NaN is not rewritten forever.
  if (auto old = cache_.FindFloat(key); old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value))
    return;
  RefuseIfAbandoned(key);
  Remember(Type::Float, key);
  cache_.SetFloat(key, value);
  Save(Type::Float, key);
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  if (auto old = cache_.FindInt(key); old && *old == value) return;
  RefuseIfAbandoned(key);
  Remember(Type::Int, key);
  cache_.SetInt(key, value);
  Save(Type::Int, key);
}

std::optional<std::string> SqliteStore::FindString(std::string_view key) const { return cache_.FindString(key); }
std::optional<float> SqliteStore::FindFloat(std::string_view key) const { return cache_.FindFloat(key); }
std::optional<int32_t> SqliteStore::FindInt(std::string_view key) const { return cache_.FindInt(key); }

void SqliteStore::CreateDataDir(const std::filesystem::path& dir) {
  std::filesystem::path current;
  for (const auto& part : dir) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) == 0) continue;
    const int error = errno;
    std::error_code ignored;
    if (error == EEXIST && std::filesystem::is_directory(current, ignored)) continue;
    throw StoreError("data folder '" + dir.string() + "': cannot create '" + current.string() +
                         "': " + std::strerror(error),
                     KindOfErrno(error));
  }
  // A folder someone else owns or may write to could swap the store for
  // their own file, or read it.
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) {
    const int error = errno;
    throw StoreError("data folder '" + dir.string() + "': " + std::strerror(error), KindOfErrno(error));
  }
  const auto refuse = [&](const std::string& why) {
    throw StoreError("data folder '" + dir.string() + "' " + why, Kind::Access);
  };
  if (info.st_uid != ::geteuid()) refuse("belongs to another user; choose a folder of your own");
  if (info.st_mode & S_IWOTH) refuse("may be written by every user; choose a private folder");
  if (info.st_mode & S_IWGRP) refuse("may be written by its group; choose a private folder");
}

std::filesystem::path SqliteStore::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "kesh-shop";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || !home[0]) throw StoreError("data folder: no home folder to keep the store in");
  return std::filesystem::path(home) / ".local" / "share" / "kesh-shop";
}

}  // namespace engine
