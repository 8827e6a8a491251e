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
  if (checkpointer_) {
    checkpointer_->Stop();
    ReportCheckpointError();
  }
}

void SqliteStore::Fail(std::string_view what) const {
  std::string message = "store file '" + file_.string() + "': " + std::string(what);
  // One line, whatever SQLite or a key brought along.
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  throw StoreError(message);
}

void SqliteStore::FailSqlite(std::string_view what, sqlite3* db) const {
  Fail(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

SqliteStore::FileState SqliteStore::CreateFile() const {
  // Created here rather than by SQLite so it is private from the first byte.
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);  // a restrictive umask must not leave it unwritable
    ::close(fd);
    return {};
  }
  if (errno != EEXIST) Fail(std::string("cannot create: ") + std::strerror(errno));
  // A link would put the shop wherever it points, a file someone else may read.
  fd = ::open(file_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) Fail("is a symbolic link; the store must be a file of its own");
  if (fd < 0) Fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular) {
    ::close(fd);
    Fail("is not a regular file");
  }
  if (info.st_uid != ::geteuid()) {
    ::close(fd);
    Fail("belongs to another user");
  }
  ::close(fd);
  FileState state;
  state.bytes = static_cast<long long>(info.st_size);
  struct stat log {};
  state.logPending = ::stat((file_.string() + "-wal").c_str(), &log) == 0 && log.st_size > 0;
  return state;
}

SqliteStore::Db SqliteStore::Connect() const {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file_.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) FailSqlite("cannot open", raw);
  if (sqlite3_db_readonly(raw, "main") == 1) Fail("is read-only");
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
        Fail("is damaged (" + std::string(verdict) + ")");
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
         std::to_string(pageSize) + "-byte pages)");
  const auto version = single("PRAGMA user_version");
  const auto objects = single("SELECT count(*) FROM sqlite_schema");
  if (version == 0 && objects == 0) return true;
  if (version == 0) Fail("is an SQLite database but not a store of this game");
  if (version != FormatVersion) Fail("has an unknown store format (version " + std::to_string(version) + ")");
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
    const std::string message = sqlite3_errmsg(db_.get());
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    Fail("cannot be set up: " + message);
  }
  Exec(db_.get(), "COMMIT");
}

void SqliteStore::LoadAll() {
  auto load = [this](const char* sql, auto&& put) {
    Statement rows = Prepare(sql);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) Fail("is damaged (a key that is not text)");
      put(rows.get(), ColumnText(rows.get(), 0));
    }
    if (rc != SQLITE_DONE) FailSqlite("cannot be read", db_.get());
  };
  load("SELECT key, value FROM strings", [this](sqlite3_stmt* row, std::string_view key) {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) Fail("is damaged (string '" + std::string(key) + "')");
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
      Fail("is damaged (float '" + std::string(key) + "')");
    // Every value was written from a float, so this gives it back exactly.
    cache_.SetFloat(key, static_cast<float>(value));
  });
  load("SELECT key, value FROM ints", [this](sqlite3_stmt* row, std::string_view key) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
      Fail("is damaged (int '" + std::string(key) + "')");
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
    if (ColumnText(mode.get(), 0) != "wal") Fail("cannot be set up: no write-ahead log on this file system");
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
  const std::string error = checkpointer_->TakeError();
  if (!error.empty()) Log::Warning("store file '" + file_.string() + "': checkpoint failed: " + error);
}

void SqliteStore::Remember(Type type, std::string_view key) {
  if (!inTransaction_) return;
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
  if (!inTransaction_) return;
  sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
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
  const bool failed = batchFailed_;
  batchFailed_ = false;
  if (!inTransaction_ || failed) return;
  if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string message = std::to_string(undo_.size()) + " values: " + sqlite3_errmsg(db_.get());
    DropTransaction();
    Fail("cannot save a batch of " + message);
  }
  inTransaction_ = false;
  undo_.clear();
}

void SqliteStore::AbandonBatch() {
  if (batchDepth_ == 0) return;
  DropTransaction();
  batchFailed_ = --batchDepth_ > 0;
}

void SqliteStore::Commit(sqlite3_stmt* statement, std::string_view key) {
  ReportCheckpointError();
  if (batchDepth_ > 0 && !inTransaction_) {
    if (batchFailed_) Fail("cannot save '" + std::string(key) + "': an earlier save of its batch failed");
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      FailSqlite("cannot save '" + std::string(key) + "'", db_.get());
    inTransaction_ = true;
  }
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    const std::string message = sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    if (inTransaction_) {
      DropTransaction();
      batchFailed_ = true;
    }
    Fail("cannot save '" + std::string(key) + "': " + message);
  }
  sqlite3_reset(statement);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  // Rewriting an unchanged value would only grow the log.
  if (const std::string* old = cache_.PeekString(key); old && *old == value) return;
  sqlite3_bind_text(putString_.get(), 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(putString_.get(), 2, TextOrEmpty(value), static_cast<int>(value.size()), SQLITE_STATIC);
  Commit(putString_.get(), key);
  Remember(Type::String, key);
  cache_.SetString(key, value);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
  // SQLite keeps -0.0 as the integer 0; settle it now so the cache agrees
  // with what the file will give back.
  if (value == 0.0f) value = 0.0f;
  // Bitwise, so a NaN is not rewritten forever.
  if (auto old = cache_.FindFloat(key); old && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value))
    return;
  sqlite3_bind_text(putFloat_.get(), 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_double(putFloat_.get(), 2, static_cast<double>(value));
  Commit(putFloat_.get(), key);
  Remember(Type::Float, key);
  cache_.SetFloat(key, value);
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  if (auto old = cache_.FindInt(key); old && *old == value) return;
  sqlite3_bind_text(putInt_.get(), 1, TextOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(putInt_.get(), 2, value);
  Commit(putInt_.get(), key);
  Remember(Type::Int, key);
  cache_.SetInt(key, value);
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
                     "': " + std::strerror(error));
  }
  // A folder someone else owns or may write to could swap the store for
  // their own file, or read it.
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0)
    throw StoreError("data folder '" + dir.string() + "': " + std::strerror(errno));
  if (info.st_uid != ::geteuid())
    throw StoreError("data folder '" + dir.string() + "' belongs to another user; choose a folder of your own");
  if (info.st_mode & S_IWOTH)
    throw StoreError("data folder '" + dir.string() + "' may be written by every user; choose a private folder");
  if (info.st_mode & S_IWGRP)
    throw StoreError("data folder '" + dir.string() + "' may be written by its group; choose a private folder");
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
