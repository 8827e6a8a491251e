#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/StoreError.h"
#include "engine/storage/WalCheckpointer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's persistent store: one SQLite file, one table per value type.
// Every Set is committed before it returns (WAL journal, synchronous NORMAL),
// so a crash of the game loses nothing already written; the writes of a
// batch are committed together, as one transaction. Reads come from a
// cache loaded whole at open, which is also how a damaged file is found at
// open rather than in the middle of play. Log checkpoints run on a thread of
// their own. Use from one thread.
//
// Opening throws StoreError when the file cannot be opened, is not a store
// of this game, or is damaged; such a file is never written, moved or deleted.
class SqliteStore final : public KeyValueStore {
 public:
  static constexpr const char* FileName = "shop.db";

  struct Options {
    WalCheckpointer::Options checkpoint;
  };

  // Creates the file (owner read/write only) when it does not exist; the
  // folder must exist. An existing file must be the user's own and not a
  // symbolic link; one others may read is made private.
  explicit SqliteStore(std::filesystem::path file);
  SqliteStore(std::filesystem::path file, Options options);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  void SetString(std::string_view key, std::string_view value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetInt(std::string_view key, int32_t value) override;

  std::optional<std::string> FindString(std::string_view key) const override;
  std::optional<float> FindFloat(std::string_view key) const override;
  std::optional<int32_t> FindInt(std::string_view key) const override;

  // A batch is one transaction, begun with its first write. Abandoning it
  // undoes it, in the file and in reads; writes after an abandoned inner
  // batch throw, the outer one being lost as well.
  void BeginBatch() override;
  void EndBatch() override;
  void AbandonBatch() override;

  // A write the file refuses (a full disk, an I/O error) does not throw: the
  // change is kept, reads return it, and it is written again with the next
  // write once a second has passed, or by SaveUnsaved; a batch's writes
  // wait together and reach the file together. The first failure is logged
  // once, and so is the recovery.
  std::string UnsavedReason() const override { return unsavedReason_; }
  StoreError::Kind UnsavedKind() const { return unsavedKind_; }
  size_t UnsavedCount() const { return unsaved_.size(); }
  bool SaveUnsaved() override;

  void ForEachString(const std::function<void(std::string_view key, std::string_view value)>& visit) const {
    cache_.ForEachString(visit);
  }

  const std::filesystem::path& File() const { return file_; }

  // mkdir -p; folders it creates are private to the owner (0700). A folder
  // that is there already must be the user's own and writable by nobody else
  // (StoreError otherwise).
  static void CreateDataDir(const std::filesystem::path& dir);
  // $XDG_DATA_HOME/kesh-shop, else $HOME/.local/share/kesh-shop.
  static std::filesystem::path DefaultDataDir();

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Db = std::unique_ptr<sqlite3, CloseDb>;
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  std::string Describe(std::string_view what) const;
  static std::string ErrorText(sqlite3* db);
  [[noreturn]] void Fail(std::string_view what, StoreError::Kind kind) const;
  [[noreturn]] void FailErrno(std::string_view what, int error) const;
  [[noreturn]] void FailSqlite(std::string_view what, sqlite3* db) const;
  struct FileState {
    long long bytes = 0;
    bool logPending = false;  // a write-ahead log with content was left behind
  };
  FileState CreateFile() const;
  Db Connect() const;
  void Exec(sqlite3* db, const char* sql) const;
  Statement Prepare(const char* sql) const;
  bool CheckFormat(const FileState& state);  // true for a brand-new file
  void CreateSchema();
  void PrepareWrites();
  void LoadAll();
  void Configure(sqlite3* db) const;
  void StartCheckpointer(const Options& options);
  enum class Type { String, Float, Int };
  using Key = std::pair<Type, std::string>;
  // Before a write inside a batch: what the cache held, to undo it.
  void Remember(Type type, std::string_view key);
  // The cached value to the file, after the cache took it.
  void Save(Type type, std::string_view key);
  void RefuseIfAbandoned(std::string_view key) const;
  bool Write(Type type, std::string_view key);
  bool RetryDue() const;
  void RetryIfDue();
  void NoteFailure();
  void AllSaved();
  // Rolls the open transaction back and puts the cache as it was before it.
  void DropTransaction();
  void ReportCheckpointError();
  static int OnCommit(void* self, sqlite3* db, const char* schema, int walPages);

  std::filesystem::path file_;
  MemoryStore cache_;
  Db db_;
  Statement putString_;
  Statement putFloat_;
  Statement putInt_;
  std::unique_ptr<WalCheckpointer> checkpointer_;

  struct Undo {
    Type type;
    std::string key;
    std::optional<std::string> text;
    std::optional<float> number;
    std::optional<int32_t> whole;
  };
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  bool batchFailed_ = false;  // an inner batch was abandoned
  bool batchBroken_ = false;  // the file refused it: its writes wait in unsaved_
  std::vector<Undo> undo_;

  static constexpr std::chrono::seconds RetryInterval{1};
  std::set<Key> unsaved_;  // kept in the cache, not yet in the file
  std::string unsavedReason_;
  StoreError::Kind unsavedKind_ = StoreError::Kind::Other;
  std::chrono::steady_clock::time_point nextRetry_;
  std::string lastCheckpointError_;
};

}  // namespace engine
