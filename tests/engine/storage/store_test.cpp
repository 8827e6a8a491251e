/*
 * Checks the key-value stores from outside: a case writes, drops or abandons the store object,
 * then reads back through a fresh one or from the raw bytes of the file. One parameterised suite
 * holds the memory store and the SQLite store to the same contract, and a second fixture covers
 * what only a file can suffer, such as damage, permissions, checkpoints, killed processes and
 * refused writes. Cases that need a process to die or to live under a size limit fork, so the
 * child takes the harm and the parent judges what reached the disk. The current-store holder and
 * the folder lock are checked by themselves.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/StoreBatch.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

using engine::KeyValueStore;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::StoreError;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Comparing bit patterns makes a float check exact: with == a zero that lost its sign would pass,
// and a NaN would fail against itself.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// A file that cannot be opened reads as no bytes at all instead of raising an error, so an
// unexpected mismatch may mean a missing or unreadable file.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps only the nine permission bits, so a sticky bit does not show. The -1 for a failed stat
// equals no mode, which makes a missing file fail the comparison.
int Mode(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

// Runs raw SQL on a file, to build files the store did not write.
void RawSql(const fs::path& file, const char* sql) {
  // An ASSERT in a helper returns from the helper only, so after a failed open the calling test
  // still runs on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // sqlite3_free takes null, which is what `error` holds when the SQL succeeded.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Polls with a generous deadline; the background thread may be slow to get
// scheduled on a loaded machine.
bool Eventually(const std::function<bool()>& condition) {
  // The steady clock does not jump when the system time is changed, so the wait can be neither cut
  // short nor stretched by it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, since the condition may have come true during the final sleep.
  return condition();
}

// ---- The contract both stores keep -----------------------------------------

enum class Kind { Memory, Sqlite };

// The cases reach the store through the KeyValueStore interface alone, so each of them runs
// unchanged against both kinds.
class StoreContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { Open(); }

  void Open() {
    if (GetParam() == Kind::Memory)
      store_ = std::make_unique<MemoryStore>();
    else
      store_ = std::make_unique<SqliteStore>(dir_ / SqliteStore::FileName);
  }
  // For the file store every check then also covers what came back from disk.
  void Reopen() {
    // A memory store holds its values nowhere else; replacing it would lose them and fail every
    // check that follows.
    if (GetParam() == Kind::Memory) return;
    // The old store has to close before the new one opens. Assigning in Open() alone would build
    // the new store while the old one still had the file open.
    store_.reset();
    Open();
  }
  KeyValueStore& Store() { return *store_; }

  // Declared before the store so that it is destroyed after it: the file is closed by the time the
  // folder goes.
  TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

// The lambda names the instances, so a failure shows Memory or Sqlite instead of an index.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& param) { return param.param == Kind::Memory ? "Memory" : "Sqlite"; });

TEST_P(StoreContract, TypedValuesComeBackExactly) {
  // The `nul` value is given its length, 3; built from the literal alone it would end after the
  // `a`. A store that handled text as C strings would lose the rest.
  const std::pair<std::string, std::string> strings[] = {
      {"empty", ""},
      {"storeName", "超市"},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x') + "end"},
      {"GamePlayContainers", "Box/icon/Milk/12/id/1,0,2/0,90,0\nShelf/i/S/0/x/0,0,0/0,0,0"},
  };
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so the literal is already
  // 16777216 here. The check is that the store changes it no further.
  const std::pair<std::string, float> floats[] = {
      {"CashValue", 12.5f},
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      {"max", FLT_MAX},
      {"lowest", -FLT_MAX},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"big", 16777217.0f},
  };
  const std::pair<std::string, int32_t> ints[] = {
      {"Coin", 0}, {"TiLi", 10}, {"minus", -1}, {"min", INT32_MIN}, {"max", INT32_MAX},
  };
  for (const auto& [key, value] : strings) Store().SetString(key, value);
  for (const auto& [key, value] : floats) Store().SetFloat(key, value);
  for (const auto& [key, value] : ints) Store().SetInt(key, value);
  // These two stay out of the table because its loop compares bits: a NaN is only asked to come
  // back as some NaN, and a negative zero as a zero of either sign.
  Store().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Store().SetFloat("negativeZero", -0.0f);

  // The first pass reads the store that took the writes, and the Reopen at its end makes the
  // second pass read what the file holds.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
    for (const auto& [key, value] : strings) EXPECT_EQ(Store().GetString(key, "?"), value) << key;
    // The fallbacks, 7 and \"?\", are in none of the tables, so a key that was lost cannot pass by
    // returning its default.
    for (const auto& [key, value] : floats) EXPECT_EQ(Bits(Store().GetFloat(key, 7.0f)), Bits(value)) << key;
    for (const auto& [key, value] : ints) EXPECT_EQ(Store().GetInt(key, 7), value) << key;
    EXPECT_TRUE(Store().HasFloat("nan"));
    EXPECT_TRUE(std::isnan(Store().GetFloat("nan")));
    // The file store keeps negative zero as zero; the two compare equal.
    EXPECT_EQ(Store().GetFloat("negativeZero", 7.0f), 0.0f);
    Reopen();
  }
}

TEST_P(StoreContract, EachTypeIsItsOwnNamespace) {
  Store().SetString("KeshMusic", "on");
  Store().SetFloat("KeshMusic", 1.0f);
  // The last float is 0 and is read with a default of 5, so a stored zero must be told from a
  // missing key.
  Store().SetFloat("KeshMusic", 0.0f);
  Reopen();
  EXPECT_EQ(Store().GetString("KeshMusic"), "on");
  EXPECT_EQ(Store().GetFloat("KeshMusic", 5.0f), 0.0f);
  EXPECT_FALSE(Store().HasInt("KeshMusic"));
  EXPECT_EQ(Store().GetInt("KeshMusic", 3), 3);
  // Overwriting the string after the reopen must leave the float under the same key alone.
  Store().SetString("KeshMusic", "off");
  EXPECT_EQ(Store().GetFloat("KeshMusic", 5.0f), 0.0f);
}

TEST_P(StoreContract, AbsentKeysReadAsDefaults) {
  Store().SetFloat("CashValue", 700.0f);
  Reopen();
  EXPECT_EQ(Store().GetString("KeshLauncher"), "");
  EXPECT_EQ(Store().GetString("beforeTime", "0"), "0");
  EXPECT_EQ(Store().GetFloat("LevelPicker"), 0.0f);
  EXPECT_EQ(Store().GetInt("Coin"), 0);
  // The key exists, but as a float; the other two types must still report it absent.
  EXPECT_FALSE(Store().HasString("CashValue"));
  EXPECT_FALSE(Store().HasInt("CashValue"));
  EXPECT_TRUE(Store().HasFloat("CashValue"));
}

TEST_P(StoreContract, LastWriteWins) {
  Store().SetFloat("f", 1.0f);
  Store().SetFloat("f", 2.0f);
  // Going back to the first value catches a store that skips a write because it matches something
  // older: such a store would be left at 2.
  Store().SetFloat("f", 1.0f);
  Store().SetString("s", "a");
  Store().SetString("s", "b");
  Store().SetString("s", "a");
  Store().SetInt("i", 5);
  Store().SetInt("i", -5);
  Reopen();
  EXPECT_EQ(Store().GetFloat("f"), 1.0f);
  EXPECT_EQ(Store().GetString("s"), "a");
  EXPECT_EQ(Store().GetInt("i"), -5);
}

// Letter case and a trailing space make separate keys, with no trimming or folding, and text that
// is only the start of a stored key finds nothing.
TEST_P(StoreContract, KeysMatchExactly) {
  Store().SetFloat("CashValue", 1.0f);
  Store().SetFloat("cashvalue", 2.0f);
  Store().SetFloat("CashValue ", 3.0f);
  Store().SetFloat("", 4.0f);
  Store().SetString("超市/1/2", "x");
  Reopen();
  EXPECT_EQ(Store().GetFloat("CashValue"), 1.0f);
  EXPECT_EQ(Store().GetFloat("cashvalue"), 2.0f);
  EXPECT_EQ(Store().GetFloat("CashValue "), 3.0f);
  EXPECT_EQ(Store().GetFloat(""), 4.0f);
  EXPECT_EQ(Store().GetString("超市/1/2"), "x");
  EXPECT_FALSE(Store().HasString("超市/1"));
}

TEST_P(StoreContract, ABatchReadsItsOwnWritesAndKeepsThemWhenItEnds) {
  Store().SetFloat("CashValue", 700.0f);
  {
    engine::StoreBatch outer(Store());
    Store().SetFloat("CashValue", 640.0f);
    {
      // The inner batch ends while the outer one is still open. Its writes join the outer batch
      // and must be readable straight away, before anything is final.
      engine::StoreBatch inner(Store());
      Store().SetString("GamePlayContainers", "line");
      Store().SetInt("CashCents", 64000);
    }
    EXPECT_EQ(Store().GetFloat("CashValue"), 640.0f);
    EXPECT_EQ(Store().GetString("GamePlayContainers"), "line");
  }
  Reopen();
  EXPECT_EQ(Store().GetFloat("CashValue"), 640.0f);
  EXPECT_EQ(Store().GetString("GamePlayContainers"), "line");
  EXPECT_EQ(Store().GetInt("CashCents"), 64000);
}

// ---- The file store ----------------------------------------------------------

class SqliteStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / SqliteStore::FileName; }

  // A closed store file of several pages, for damaging.
  std::string GoodFileBytes() {
    {
      // The block closes the store, and closing moves the log into the database file. Only then do
      // the bytes of that one file make up the whole store, which the check for a leftover log
      // confirms.
      SqliteStore store(File());
      // 2000 values of 100 characters come to 200,000 bytes, about 49 pages of 4096, so the damage
      // cases have pages to cut and to blank.
      for (int i = 0; i < 2000; ++i) store.SetString("slot" + std::to_string(i), std::string(100, 'a' + i % 26));
      store.SetFloat("CashValue", 12.5f);
    }
    EXPECT_FALSE(fs::exists(fs::path(File().string() + "-wal")));
    return ReadBytes(File());
  }

  TempDir dir_;
};

TEST_F(SqliteStoreTest, WriteIsVisibleToAFreshInstanceBeforeTheFirstCloses) {
  SqliteStore first(File());
  first.SetFloat("CashValue", 12.5f);
  first.SetString("storeName", "超市");
  // Opened while the first store is still open, so the values can only have come through the
  // files, not from a tidy close.
  SqliteStore second(File());
  EXPECT_EQ(second.GetFloat("CashValue"), 12.5f);
  EXPECT_EQ(second.GetString("storeName"), "超市");
}

// A write that returned is kept even when the process dies right after it.
TEST_F(SqliteStoreTest, WriteSurvivesTheWriterDyingWithoutClosing) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit alone. That runs no destructors, so the store is never
  // closed and the child's copy of the fixture does not delete the folder the parent still needs;
  // returning would also run the rest of the tests twice.
  if (child == 0) {
    // Starts as a failure and becomes 0 only after the last write, so an exception on the way
    // reaches the parent as exit status 1.
    int status = 1;
    try {
      auto* store = new SqliteStore(File());  // never closed: the process just ends
      store->SetFloat("CashValue", 12.5f);
      store->SetInt("Coin", -42);
      store->SetString("KeshLauncher", "done");
      status = 0;
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  SqliteStore store(File());
  EXPECT_EQ(store.GetFloat("CashValue"), 12.5f);
  EXPECT_EQ(store.GetInt("Coin"), -42);
  EXPECT_EQ(store.GetString("KeshLauncher"), "done");
}

TEST_F(SqliteStoreTest, DamagedOrForeignFilesAreRefusedAndLeftUntouched) {
  const std::string good = GoodFileBytes();
  ASSERT_GT(good.size(), 16u * 4096u);
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  auto randomBytes = [&](size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  };
  // A SQLite file begins with these 16 bytes, the closing NUL among them, hence the explicit
  // length. Noise fills the rest up to 8192 bytes.
  std::string headerThenNoise = std::string("SQLite format 3\0", 16) + randomBytes(8192 - 16);
  std::string middlePageZeroed = good;
  // Blanks bytes 32768 to 36863, the ninth page. The header and the file's length stay right, so
  // noticing it takes a look at the contents.
  std::fill(middlePageZeroed.begin() + 8 * 4096, middlePageZeroed.begin() + 9 * 4096, '\0');

  struct Case {
    std::string name;
    std::string bytes;
    std::string expected;  // part of the message
  };
  // A loss of the whole last page and a loss within it are reported differently: 4096 bytes fewer
  // is malformed, 100 bytes or a single byte fewer is cut short.
  std::vector<Case> cases = {
      {"random bytes", randomBytes(8192), "not a database"},
      {"text", "CashValue=700\n", "not a database"},
      {"header then noise", headerThenNoise, ""},
      {"cut in half", good.substr(0, good.size() / 2), "malformed"},
      {"last page cut off", good.substr(0, good.size() - 4096), "malformed"},
      {"cut inside the last page", good.substr(0, good.size() - 100), "cut short"},
      {"one byte missing", good.substr(0, good.size() - 1), "cut short"},
      {"only the header", good.substr(0, 100), ""},
      {"a page zeroed", middlePageZeroed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    try {
      SqliteStore store(File());
      // Reached only if the constructor accepted the file. ADD_FAILURE records that and goes on,
      // so the remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(File().string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(ReadBytes(File()) == c.bytes) << "the file was changed";
    fs::remove(File());
  }
}

TEST_F(SqliteStoreTest, DatabasesOfOtherFormatsAreRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    const char* sql;
    const char* expected;
  };
  // The cases come ever closer to a real store: no format number, a later one, the right one with
  // tables missing, and last all three tables without their primary keys.
  const Case cases[] = {
      {"another program's database", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi');",
       "not a store of this game"},
      {"a later format", "CREATE TABLE strings (key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 7;",
       "version 7"},
      {"our version, tables missing", "CREATE TABLE strings (key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1;",
       "no such table"},
      // Reads well; only the writes find out, and they are prepared before
      // the file is switched to its log.
      {"our version, tables of our names without keys",
       "CREATE TABLE strings (key, value); CREATE TABLE floats (key, value); CREATE TABLE ints (key, value);"
       "INSERT INTO strings VALUES ('storeName', 'x'); PRAGMA user_version = 1;",
       "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawSql(File(), c.sql);
    // Taken after the SQL has run and the file is closed. Switching a database to its write-ahead
    // log alters its header, so comparing with these bytes also catches a refusal that came too
    // late.
    const std::string before = ReadBytes(File());
    try {
      SqliteStore store(File());
      ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(File().string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
    EXPECT_TRUE(ReadBytes(File()) == before) << "the file was changed";
    fs::remove(File());
  }
}

TEST_F(SqliteStoreTest, UnreadableFileIsRefused) {
  GoodFileBytes();
  const std::string before = ReadBytes(File());
  // Root ignores file modes, so the check then runs as nobody in a child.
  auto attempt = [&]() -> int {
    try {
      SqliteStore store(File());
      return 1;
    } catch (const StoreError& error) {
      const std::string message = error.what();
      return message.find(File().string()) != std::string::npos && message.find("Permission denied") != std::string::npos
                 ? 0
                 : 2;
    } catch (...) {
      return 3;
    }
  };
  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group has to change first: once the user is no longer root, the process may not change
      // its group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
      ::_exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 opened, 2 unclear message, 3 other error, 4 no user switch";
  } else {
    ::chmod(File().c_str(), 0);
    // EXPECT, not ASSERT, so that the mode is put back even after a failure. With mode 0 left in
    // place the final comparison could not read the file.
    EXPECT_EQ(attempt(), 0);
    ::chmod(File().c_str(), 0600);
  }
  EXPECT_TRUE(ReadBytes(File()) == before);
}

TEST_F(SqliteStoreTest, MissingFolderIsReported) {
  const fs::path file = dir_ / "absent" / SqliteStore::FileName;
  try {
    SqliteStore store(file);
    FAIL() << "opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  // Opening a store makes no folders; that is left to CreateDataDir.
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(SqliteStoreTest, FilesAreReadableByTheOwnerOnly) {
  // The mask belongs to the whole process, so it is put back below. At 0 it takes no bits away,
  // and the modes seen are those the store itself brought about.
  const mode_t previous = ::umask(0);  // what SQLite alone would turn into 0644
  {
    SqliteStore store(File());
    store.SetFloat("CashValue", 700.0f);
    EXPECT_EQ(Mode(File()), 0600);
    // Looked at while the store is open, since SQLite normally removes the log and its index when
    // the last connection closes.
    EXPECT_EQ(Mode(File().string() + "-wal"), 0600);
    EXPECT_EQ(Mode(File().string() + "-shm"), 0600);
  }
  ::umask(previous);
  EXPECT_EQ(Mode(File()), 0600);
}

TEST_F(SqliteStoreTest, AStoreOthersCouldReadIsMadePrivate) {
  GoodFileBytes();
  // Unlike a data folder open to others, a store file with too wide a mode is accepted and
  // tightened to 0600, with its contents kept.
  ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
  {
    SqliteStore store(File());
    EXPECT_EQ(store.GetFloat("CashValue"), 12.5f);
  }
  EXPECT_EQ(Mode(File()), 0600);
}

// A link would keep the shop wherever it points; it is refused, not followed.
TEST_F(SqliteStoreTest, AStoreThatIsASymbolicLinkIsRefused) {
  const fs::path elsewhere = dir_ / "elsewhere.db";
  {
    // The target is a good store, so the link itself is the only ground for refusing it.
    SqliteStore store(elsewhere);
    store.SetFloat("CashValue", 12.5f);
  }
  const std::string before = ReadBytes(elsewhere);
  // The second target does not exist: following that link would create a new store at the far end.
  for (const fs::path& target : {elsewhere, dir_ / "absent.db"}) {
    SCOPED_TRACE(target);
    fs::create_symlink(target, File());
    try {
      SqliteStore store(File());
      ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find("symbolic link"), std::string::npos) << error.what();
    }
    // Removes the link and not its target. The name must be free again, because create_symlink
    // throws when it is taken.
    fs::remove(File());
  }
  EXPECT_TRUE(ReadBytes(elsewhere) == before);
  EXPECT_EQ(Mode(elsewhere), 0600);
  EXPECT_FALSE(fs::exists(dir_ / "absent.db")) << "a dangling link made its target";
}

TEST_F(SqliteStoreTest, EmptyFileLeftByAnInterruptedFirstStartOpensAsNew) {
  WriteBytes(File(), "");
  {
    // SQLite takes a file of no length as an empty database, so it counts as a fresh start and not
    // as damage.
    SqliteStore store(File());
    EXPECT_FALSE(store.HasString("KeshLauncher"));
    store.SetString("KeshLauncher", "done");
  }
  SqliteStore store(File());
  EXPECT_EQ(store.GetString("KeshLauncher"), "done");
}

// Writes only append to the log; copying it into the database file is the
// background thread's job, never the writer's.
TEST_F(SqliteStoreTest, WritesLeaveCheckpointsToTheBackgroundThread) {
  // An hour's interval and a mark of 2^30 pages keep the background thread from copying anything
  // while the test looks.
  SqliteStore::Options never;
  never.checkpoint.interval = std::chrono::hours(1);
  never.checkpoint.highWaterPages = 1 << 30;
  {
    SqliteStore store(File(), never);
    // Far past the 1000 pages at which SQLite would checkpoint inline.
    for (int i = 0; i < 1500; ++i) store.SetString("slot" + std::to_string(i), "marker-" + std::to_string(i) + "-x");
    // The raw bytes of the database file are searched because a read through the store would find
    // the value in the log as well.
    EXPECT_EQ(ReadBytes(File()).find("marker-0-x"), std::string::npos) << "checkpointed by the writer";
    // Each write commits by itself and adds at least one page to the log, so 1500 writes take it
    // past 1000 pages of 4096 bytes.
    EXPECT_GT(fs::file_size(File().string() + "-wal"), 1000u * 4096u);
  }
  // Closing runs the final checkpoint.
  const std::string bytes = ReadBytes(File());
  // Finding both the first and the last marker shows that the log was copied from end to end.
  EXPECT_NE(bytes.find("marker-0-x"), std::string::npos);
  EXPECT_NE(bytes.find("marker-1499-x"), std::string::npos);
  // The log may be gone or empty. Its size is asked only if it exists, as file_size throws for a
  // missing file.
  EXPECT_FALSE(fs::exists(File().string() + "-wal") && fs::file_size(File().string() + "-wal") > 0);
}

TEST_F(SqliteStoreTest, BackgroundThreadCheckpointsAfterTheInterval) {
  SqliteStore::Options soon;
  soon.checkpoint.interval = std::chrono::milliseconds(20);
  // Stays open while the test polls; closing would copy the log too and hide a background thread
  // that never woke.
  SqliteStore store(File(), soon);
  store.SetString("storeName", "marker-interval");
  EXPECT_TRUE(Eventually([&] { return ReadBytes(File()).find("marker-interval") != std::string::npos; }));
}

TEST_F(SqliteStoreTest, BackgroundThreadWakesEarlyForALongLog) {
  SqliteStore::Options options;
  options.checkpoint.interval = std::chrono::hours(1);
  options.checkpoint.highWaterPages = 50;
  SqliteStore store(File(), options);
  // 200 writes pass the mark of 50 pages. The hour's interval cannot run out within the polling
  // deadline, so only the early wake-up can bring the marker into the file.
  for (int i = 0; i < 200; ++i) store.SetString("slot" + std::to_string(i), "marker-" + std::to_string(i) + "-x");
  EXPECT_TRUE(Eventually([&] { return ReadBytes(File()).find("marker-0-x") != std::string::npos; }));
  EXPECT_EQ(store.GetString("slot199"), "marker-199-x");
}

TEST_F(SqliteStoreTest, DataDirIsCreatedPrivate) {
  const fs::path dir = dir_ / "a" / "b" / "kesh-shop";
  SqliteStore::CreateDataDir(dir);
  // The folders made on the way are private as well, not just the last one.
  EXPECT_EQ(Mode(dir_ / "a"), 0700);
  EXPECT_EQ(Mode(dir), 0700);
  SqliteStore::CreateDataDir(dir);  // already there
  SqliteStore store(dir / SqliteStore::FileName);

  // A plain file where a parent folder is needed makes the creation fail, and the message has to
  // contain that path.
  WriteBytes(dir_ / "file", "x");
  try {
    SqliteStore::CreateDataDir(dir_ / "file" / "sub");
    FAIL() << "created";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find((dir_ / "file").string()), std::string::npos) << error.what();
  }
}

TEST_F(SqliteStoreTest, DataDirOthersCanWriteOrOwnIsRefused) {
  // Takes the expected reason as well, so a folder refused on some other ground still fails the
  // test.
  auto refused = [](const fs::path& dir, const std::string& why) {
    try {
      SqliteStore::CreateDataDir(dir);
      ADD_FAILURE() << "accepted " << dir;
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
    }
  };
  const fs::path open = dir_ / "open";
  fs::create_directory(open);
  ::chmod(open.c_str(), 01777);  // like /tmp
  refused(open, "every user");
  ::chmod(open.c_str(), 0770);
  refused(open, "its group");
  ::chmod(open.c_str(), 0750);
  // Only write access counts: with 0750 the group may list and enter the folder, and it is
  // accepted.
  EXPECT_NO_THROW(SqliteStore::CreateDataDir(open));
  // Only the superuser can hand a folder to someone else.
  if (::geteuid() == 0) {
    // The mode is still the accepted 0750, so the new owner is the only thing left to object to.
    ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
    refused(open, "another user");
    ASSERT_EQ(::chown(open.c_str(), 0, 0), 0);
  }
}

TEST_F(SqliteStoreTest, DefaultDataDirFollowsXdg) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(SqliteStore::DefaultDataDir(), fs::path("/data/home/kesh-shop"));
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  // A relative path is passed over in favour of the default. Only its last two parts are checked,
  // as what comes before depends on who runs the test.
  const fs::path fallback = SqliteStore::DefaultDataDir();
  EXPECT_EQ(fallback.filename(), "kesh-shop");
  EXPECT_EQ(fallback.parent_path().filename(), "share");
  // A variable that was not set is removed again, which is not the same as leaving it set to
  // nothing.
  if (saved)
    ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// The writes of a batch land together: the process killed after any number
// of them leaves the file as before the batch, and once the batch has ended
// as after it.
TEST_F(SqliteStoreTest, ABatchKilledHalfwayLeavesNoneOfItsWrites) {
  {
    SqliteStore store(File());
    store.SetFloat("CashValue", 700.0f);
    store.SetString("GamePlayContainers", "old");
  }
  struct Case {
    int writesBeforeKill;  // of the three
    bool ended;
  };
  // The cases share one file and nothing resets it between them. The first four must leave it as
  // it was, so the one that ends its batch has to come last.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{3, true}}) {
    SCOPED_TRACE(std::to_string(c.writesBeforeKill) + (c.ended ? " writes, ended" : " writes"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* store = new SqliteStore(File());  // never closed: the process is killed
      auto* batch = new engine::StoreBatch(*store);
      const std::function<void()> writes[] = {
          [&] { store->SetFloat("CashValue", 640.0f); },
          [&] { store->SetString("GamePlayContainers", "new"); },
          [&] { store->SetInt("CashCents", 64000); },
      };
      for (int i = 0; i < c.writesBeforeKill; ++i) writes[i]();
      // Deleting the batch is what ends it. The store is left alone, so the kill that follows
      // finds it open in every case.
      if (c.ended) delete batch;
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SqliteStore store(File());
    const bool after = c.ended;
    EXPECT_EQ(store.GetFloat("CashValue"), after ? 640.0f : 700.0f);
    EXPECT_EQ(store.GetString("GamePlayContainers"), after ? "new" : "old");
    // The set-up never wrote this key, so -1 shows that it is absent.
    EXPECT_EQ(store.GetInt("CashCents", -1), after ? 64000 : -1);
  }
}

// Leaving a batch by an exception drops all of it, also from what reads
// return, and the store goes on saving afterwards.
TEST_F(SqliteStoreTest, ABatchLeftByAnExceptionIsUndone) {
  SqliteStore store(File());
  store.SetFloat("CashValue", 700.0f);
  store.SetString("name", "old");
  try {
    engine::StoreBatch batch(store);
    store.SetFloat("CashValue", 640.0f);
    store.SetString("name", "new");
    store.SetString("added", "x");
    {
      // This batch ends normally before the throw, yet its write must vanish too: only the end of
      // the outermost batch makes anything final.
      engine::StoreBatch inner(store);
      store.SetInt("CashCents", 64000);
    }
    // Unwinding destroys `batch` on the way to the handler, and that is where its writes are
    // dropped.
    throw std::runtime_error("the action failed halfway");
  } catch (const std::runtime_error&) {
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "reads" : "the file");
    // Opened beside the live store, so the second pass sees the file alone, while the first asks
    // the object that went through the undo.
    const SqliteStore reopened(File());
    const KeyValueStore& read = pass == 0 ? static_cast<const KeyValueStore&>(store) : reopened;
    EXPECT_EQ(read.GetFloat("CashValue"), 700.0f);
    EXPECT_EQ(read.GetString("name"), "old");
    EXPECT_FALSE(read.HasString("added"));
    EXPECT_FALSE(read.HasInt("CashCents"));
  }
  // Shows that the store has left the batch behind: a plain write reaches the file again, as a
  // fresh instance confirms.
  store.SetFloat("CashValue", 12.5f);
  EXPECT_EQ(SqliteStore(File()).GetFloat("CashValue"), 12.5f);
}

// ---- The current store ---------------------------------------------------------

TEST(Prefs, FallsBackToOneInMemoryStore) {
  engine::Prefs::Set(nullptr);
  engine::Prefs::Get().SetFloat("prefs-test", 3.5f);
  // Both calls must give the same object; a new fallback on each call would lose what was written
  // through the last.
  EXPECT_EQ(&engine::Prefs::Get(), &engine::Prefs::Get());
  EXPECT_EQ(engine::Prefs::Get().GetFloat("prefs-test"), 3.5f);
}

TEST(Prefs, ScopeRestoresThePreviousStore) {
  // The address of whatever is current at this point, compared again once both scopes are gone.
  KeyValueStore* fallback = &engine::Prefs::Get();
  MemoryStore outer;
  MemoryStore inner;
  {
    engine::Prefs::Scope useOuter(outer);
    {
      // Scopes have to end in the reverse order of their making, which the nested blocks see to.
      engine::Prefs::Scope useInner(inner);
      EXPECT_EQ(&engine::Prefs::Get(), &inner);
    }
    EXPECT_EQ(&engine::Prefs::Get(), &outer);
  }
  EXPECT_EQ(&engine::Prefs::Get(), fallback);
}

}  // namespace

// ---- Writes the file refuses ---------------------------------------------------

namespace {

// Runs `body` in a child process. There `limit()` lets no file grow past
// its size by more than a few pages (the system's file-size limit: a write
// beyond it fails as on a full disk) and `grow()` lifts the limit again.
// The test sees the child's exit status: 0, or the line of the first failed
// check.
struct FileSizeLimit {
  std::function<void()> limit, grow;
};
// Gives -1 if the fork failed, -2 if the child did not exit by itself, for example after a signal,
// and otherwise the child's exit status.
int InChild(const fs::path& file, const std::function<int(const FileSizeLimit&)>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  // SIGXFSZ would by default end the child at the first write past the limit. Ignored, it lets the
  // write fail with an error that the store can handle.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    ::getrlimit(RLIMIT_FSIZE, &original);
    FileSizeLimit limits;
    limits.limit = [file, original] {
      // The system applies one limit to each file separately, so the largest of the store's files
      // sets the base and none of them is over the limit from the start.
      off_t largest = 0;
      for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code missing;
        // With an error code, a file that is not there is skipped instead of throwing.
        const auto size = fs::file_size(file.string() + suffix, missing);
        if (!missing) largest = std::max(largest, static_cast<off_t>(size));
      }
      rlimit limit = original;
      // Leaves room for two pages of 4096 bytes: a largest file of 20480 bytes gives a limit of
      // 28672. Only the soft limit is lowered, so grow() can raise it again without special
      // rights.
      limit.rlim_cur = static_cast<rlim_t>(largest + 8192);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    limits.grow = [original] { ::setrlimit(RLIMIT_FSIZE, &original); };
    // Stays in place if `body` throws, so the parent still sees a failure.
    int status = 250;
    try {
      status = body(limits);
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
  return WEXITSTATUS(status);
}

// Returns from the enclosing lambda, so it fits only inside a `body`. An exit status keeps eight
// bits, hence the remainder, and the added 1 keeps a failure from looking like 0: with __LINE__ at
// 730 the status is 231.
#define CHILD_CHECK(condition) \
  do {                         \
    if (!(condition)) return __LINE__ % 250 + 1; \
  } while (false)

}  // namespace

TEST_F(SqliteStoreTest, AWriteTheFileRefusesIsKeptReportedOnceAndSavedLater) {
  {
    SqliteStore store(File());
    store.SetFloat("CashValue", 700.0f);
  }
  // Half a mebibyte, far beyond the 8192 bytes of growth that limit() leaves.
  const std::string big(512 * 1024, 'x');
  const int result = InChild(File(), [&](const FileSizeLimit& disk) {
    // The log is captured in the child's own memory, so the checks on it must run there too and
    // reach the parent as the exit status.
    engine::Log::Capture logs;
    SqliteStore store(File());
    disk.limit();
    store.SetString("GamePlayContainers", big);  // past the limit
    // The setter returned without throwing. The refusal shows only here and in the log, and reads
    // go on giving the new value.
    CHILD_CHECK(!store.UnsavedReason().empty());
    CHILD_CHECK(store.GetString("GamePlayContainers") == big);
    // Fifty more writes while the big value waits must not add another error; the last of them is
    // 700 + 49 = 749.
    for (int i = 0; i < 50; ++i) store.SetFloat("CashValue", 700.0f + static_cast<float>(i));
    CHILD_CHECK(store.GetFloat("CashValue") == 749.0f);
    CHILD_CHECK(logs.Count(engine::Log::Level::Error) == 1);
    CHILD_CHECK(logs.Lines()[0].text.find("cannot save") != std::string::npos);
    CHILD_CHECK(logs.Lines()[0].text.find(File().string()) != std::string::npos);
    // A retry under the same limit fails again but says nothing new.
    CHILD_CHECK(!store.SaveUnsaved());
    CHILD_CHECK(logs.Count(engine::Log::Level::Error) == 1);
    disk.grow();
    CHILD_CHECK(store.SaveUnsaved());
    CHILD_CHECK(store.UnsavedReason().empty());
    CHILD_CHECK(logs.Contains("saved again"));
    ::_exit(0);  // as a crash would: only what reached the file counts
  });
  ASSERT_EQ(result, 0) << "the check on the line ending so in the test failed";
  SqliteStore store(File());
  EXPECT_EQ(store.GetString("GamePlayContainers"), big);
  EXPECT_EQ(store.GetFloat("CashValue"), 749.0f);
}

// A batch the file refuses part of waits whole: a stop before the file takes
// it again leaves none of it, and the saving afterwards brings all of it.
TEST_F(SqliteStoreTest, ABatchTheFileRefusesPartOfReachesItWholeOrNotAtAll) {
  const std::string big(512 * 1024, 'x');
  // The order matters. The set-up writes CashValue and GamePlayContainers afresh but not
  // CashCents, so a recovering round run first would leave its 64000 behind for the other to find.
  for (const bool recovers : {false, true}) {
    SCOPED_TRACE(recovers ? "the disk has room again" : "stopped while full");
    {
      SqliteStore store(File());
      store.SetFloat("CashValue", 700.0f);
      store.SetString("GamePlayContainers", "old");
    }
    const int result = InChild(File(), [&](const FileSizeLimit& disk) {
      SqliteStore store(File());
      disk.limit();
      {
        engine::StoreBatch batch(store);
        store.SetFloat("CashValue", 640.0f);
        store.SetString("GamePlayContainers", big);
        store.SetInt("CashCents", 64000);
      }
      // Only one value is too big, but all three are counted as unsaved, since the batch waits as
      // one. Its end does not throw.
      CHILD_CHECK(store.UnsavedCount() == 3);
      CHILD_CHECK(store.GetFloat("CashValue") == 640.0f && store.GetInt("CashCents") == 64000);
      if (recovers) {
        disk.grow();
        CHILD_CHECK(store.SaveUnsaved());
      }
      ::_exit(0);
    });
    ASSERT_EQ(result, 0);
    SqliteStore store(File());
    EXPECT_EQ(store.GetFloat("CashValue"), recovers ? 640.0f : 700.0f);
    EXPECT_EQ(store.GetString("GamePlayContainers"), recovers ? big : "old");
    EXPECT_EQ(store.GetInt("CashCents", -1), recovers ? 64000 : -1);
  }
}

TEST_F(SqliteStoreTest, AFullDiskIsSaidOnceAndTheChangesWaitForRoom) {
  testing_support::FullDisk disk;
  engine::Log::Capture logs;
  SqliteStore store(File());
  store.SetFloat("CashValue", 700.0f);
  disk.Fill();
  // This write and the two of the batch make the three unsaved changes counted below.
  store.SetFloat("CashValue", 640.0f);
  {
    engine::StoreBatch batch(store);
    store.SetString("GamePlayContainers", "a box");
    store.SetInt("CashCents", 64000);
  }
  // The short reason is for showing to people, while the log line checked further down carries
  // SQLite's own wording.
  EXPECT_EQ(store.UnsavedReason(), "the disk is full");
  EXPECT_EQ(store.UnsavedKind(), StoreError::Kind::Full);
  EXPECT_EQ(store.UnsavedCount(), 3u);
  EXPECT_EQ(store.GetFloat("CashValue"), 640.0f) << "the game goes on with what it changed";
  EXPECT_FALSE(store.SaveUnsaved());
  ASSERT_EQ(logs.Count(engine::Log::Level::Error), 1) << "said once";
  EXPECT_NE(logs.Lines()[0].text.find("cannot save (database or disk is full)"), std::string::npos)
      << logs.Lines()[0].text;
  // A fresh instance sees the file only: it still says 700 while the live store answers 640.
  EXPECT_EQ(SqliteStore(File()).GetFloat("CashValue"), 700.0f) << "the file holds what it held";

  disk.MakeRoom();
  EXPECT_TRUE(store.SaveUnsaved());
  EXPECT_EQ(store.UnsavedReason(), "");
  // Opened after the save and beside the live store, so these values were read from disk.
  const SqliteStore reopened(File());
  EXPECT_EQ(reopened.GetFloat("CashValue"), 640.0f);
  EXPECT_EQ(reopened.GetString("GamePlayContainers"), "a box");
  EXPECT_EQ(reopened.GetInt("CashCents"), 64000);
}

// ---- One copy per data folder -------------------------------------------------

TEST(FolderLock, OneHolderAtATimeAndTheOthersAreToldWho) {
  TempDir dir;
  // The optional lets the test give up the lock at a chosen moment, by reset(), instead of at the
  // end of the block.
  std::optional<engine::FolderLock> first;
  first.emplace(dir.Path());
  EXPECT_EQ(ReadBytes(dir / engine::FolderLock::FileName), std::to_string(::getpid()) + "\n");
  EXPECT_EQ(Mode(dir / engine::FolderLock::FileName), 0600);
  try {
    // The second holder is in the same process, so the lock must belong to the object that took
    // it; POSIX record locks, which belong to a process, would let this through.
    engine::FolderLock second(dir.Path());
    ADD_FAILURE() << "a second lock on the same folder";
  } catch (const StoreError& error) {
    EXPECT_EQ(error.kind(), StoreError::Kind::InUse);
    // Both holders share one process here, so the number named in the message is the test's own.
    EXPECT_EQ(std::string(error.what()), "data folder '" + dir.Path().string() +
                                             "' is in use by another running copy of the game (process " +
                                             std::to_string(::getpid()) + "); close it first, or choose another folder");
  }
  EXPECT_EQ(ReadBytes(dir / engine::FolderLock::FileName), std::to_string(::getpid()) + "\n")
      << "the refused one leaves the holder's note";
  first.reset();
  // The lock file's earlier use must not stand in the way: once the holder is gone, the folder can
  // be locked again.
  EXPECT_NO_THROW(engine::FolderLock again(dir.Path()));
}
