// kesh-shop when the saved shop is in trouble: a store or data folder it
// must refuse, a second copy on the same folder, a disk that refuses writes
// while the shop runs, a disk that is full at the start. Each is said once,
// in words that fit it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/ShopPlay.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshRef.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using e2e::ProgramRun;
using e2e::RunShop;
namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Lines(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class StoreTroubleTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  fs::path data_ = dir_ / "data";
  std::string Args(const std::string& more = "") const {
    return "--headless --data-dir \"" + data_.string() + "\" " + more;
  }
};

TEST_F(StoreTroubleTest, ASecondCopyOnTheSameFolderSaysWhoHoldsItAndTouchesNothing) {
  ASSERT_EQ(RunShop(dir_.Path(), Args("--seconds 1")).exitCode, 0);
  const fs::path store = data_ / engine::SqliteStore::FileName;

  // The first copy plays on while the others try.
  const std::string seconds = "100000";
  const std::string dataDir = data_.string();
  const char* argv[] = {KESH_SHOP_BINARY, "--headless", "--seconds", seconds.c_str(), "--data-dir", dataDir.c_str(),
                        nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, (dir_ / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t first = 0;
  ASSERT_EQ(posix_spawn(&first, KESH_SHOP_BINARY, &files, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  const std::string pid = std::to_string(first);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Slurp(data_ / engine::FolderLock::FileName) != pid + "\n" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  const std::string before = Slurp(store);
  for (const std::string more : {"--seconds 1", "--seconds 1 --fresh", "--autoplay --seconds 30"}) {
    SCOPED_TRACE(more);
    const ProgramRun second = RunShop(dir_.Path(), Args(more));
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "kesh-shop: data folder '" + data_.string() +
                              "' is in use by another running copy of the game (process " + pid +
                              "); close it first, or choose another folder\n");
  }
  EXPECT_EQ(Slurp(store), before) << "the second copy touched the shop";
  size_t setAside = 0;
  for (const auto& entry : fs::directory_iterator(data_))
    setAside += entry.path().filename().string().starts_with("shop-");
  EXPECT_EQ(setAside, 0u) << "--fresh of a second copy set the running shop aside";

  ::kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the first copy stopped on its own: " << Slurp(dir_ / "first.err");
  // The lock goes with its process, however it ended.
  const ProgramRun after = RunShop(dir_.Path(), Args("--seconds 1"));
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(after.out.find("shop restored"), std::string::npos) << after.out;
}

// A refused store or data folder is said in one line, and the advice under
// it fits what stands in the way: a new shop only where the old one cannot
// be read; the game touches nothing it refused.
TEST_F(StoreTroubleTest, EachRefusalGetsTheAdviceThatFitsIt) {
  const std::string fresh = "  (the file is left as it is; --fresh starts a new shop beside it)\n";
  const std::string yours =
      "  (the file is left as it is; the data folder and the files in it must be yours and private to you)\n";
  ASSERT_EQ(RunShop(dir_.Path(), Args("--seconds 1")).exitCode, 0);
  const fs::path played = dir_ / "played.db";
  fs::copy_file(data_ / engine::SqliteStore::FileName, played);
  const std::string cut = Slurp(played).substr(0, 5000);
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> spoil;
    std::string says;
    std::string advice;
  };
  const auto store = [](const fs::path& data, const std::string& bytes) {
    std::ofstream(data / engine::SqliteStore::FileName, std::ios::binary) << bytes;
  };
  const Case cases[] = {
      {"NotAStore", [&](const fs::path& d) { store(d, std::string(8192, 'x')); }, "cannot be read", fresh},
      {"CutShort", [&](const fs::path& d) { store(d, cut); }, "database disk image is malformed", fresh},
      {"FolderOfTheGroup", [](const fs::path& d) { fs::permissions(d, fs::perms(0770)); },
       "may be written by its group; choose a private folder", yours},
      {"FolderOfEveryone", [](const fs::path& d) { fs::permissions(d, fs::perms(0777)); },
       "may be written by every user; choose a private folder", yours},
      {"StoreIsALink",
       [&](const fs::path& d) { fs::create_symlink(played, d / engine::SqliteStore::FileName); },
       "is a symbolic link; the store must be a file of its own", yours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir_ / c.name;
    fs::create_directory(data);
    fs::permissions(data, fs::perms::owner_all);
    c.spoil(data);
    const std::string before = Slurp(data / engine::SqliteStore::FileName);
    const std::string playedBefore = Slurp(played);
    const ProgramRun run = RunShop(dir_.Path(), "--headless --seconds 1 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    const size_t lineEnd = run.err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("kesh-shop: ")) << run.err;
    EXPECT_NE(run.err.substr(0, lineEnd).find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(lineEnd + 1), c.advice) << run.err;
    EXPECT_EQ(Slurp(data / engine::SqliteStore::FileName), before);
    EXPECT_EQ(Slurp(played), playedBefore);
  }
}

// The system's file-size limit stands in for a disk that fills up: files
// may not grow past it, and every write beyond fails as an I/O error.
TEST_F(StoreTroubleTest, WritesRefusedDuringPlayAreSaidOnceAndNoSaveIsClaimed) {
  const ProgramRun run = RunShop(dir_.Path(), "--headless --seconds 5 --data-dir \"" + data_.string() + "\"",
                                 "trap '' XFSZ; ulimit -f 100;");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err, "cannot save"), 1) << run.err;
  EXPECT_NE(run.err.find("error: store file '" + (data_ / "shop.db").string() +
                         "': cannot save (disk I/O error"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("the game goes on, keeps every change and saves them once it can\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("changes could not be saved (disk I/O error"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("saved"), std::string::npos) << "no save is claimed: " << run.out;
  EXPECT_EQ(run.err.find("--fresh"), std::string::npos) << "a new shop would not help: " << run.err;

  // With room again the shop starts, from what reached the file.
  const ProgramRun next = RunShop(dir_.Path(), "--headless --seconds 2 --data-dir \"" + data_.string() + "\"");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_NE(next.out.find("balance 700.00$, store level 1, 0 placed objects saved"), std::string::npos) << next.out;
}

// A real full disk, where the system lets the test mount a small one of its
// own (in a mount namespace of its own, gone with the test).
class FullDiskTest : public StoreTroubleTest {
 protected:
  void SetUp() override {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for a small disk";
  }
  // Runs `script` with $DISK a fresh 8 MB disk, $SHOP the shop folder on
  // it, $GAME the program and $OUT this test's folder.
  int OnSmallDisk(const std::string& script) {
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    const fs::path file = dir_ / "disk.sh";
    std::ofstream(file) << "mount -t tmpfs -o size=8m,mode=700 tmpfs \"$DISK\" || exit 77\n" << script;
    const std::string command = "DISK='" + disk.string() + "' SHOP='" + (disk / "shop").string() + "' GAME='" +
                                KESH_SHOP_BINARY + "' OUT='" + dir_.Path().string() + "' unshare -m sh '" +
                                file.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(FullDiskTest, ADiskThatFillsUpWhileTheBotPlaysLosesNothingOnceThereIsRoom) {
  // Room for the game to start (its shared-memory file takes 32 kB) and
  // hardly more: the bot's day fills the disk at once, and most of the day
  // is still ahead when the room comes back.
  const int status = OnSmallDisk(R"(
"$GAME" --headless --seconds 1 --data-dir "$SHOP" >/dev/null 2>&1 || exit 70
free=$(df -k "$DISK" | awk 'NR == 2 { print $4 }')
dd if=/dev/zero of="$DISK/ballast" bs=4k count=$(( (free - 48) / 4 )) 2>/dev/null
"$GAME" --headless --autoplay --seconds 600 --data-dir "$SHOP" >"$OUT/day.out" 2>"$OUT/day.err" &
game=$!
tries=0
until grep -q "cannot save" "$OUT/day.err"; do
  tries=$((tries + 1)); [ $tries -gt 600 ] && break; sleep 0.05
done
rm "$DISK/ballast"
wait $game; echo $? >"$OUT/day.code"
cp "$SHOP/shop.db" "$OUT/saved.db"
)");
  if (status == 77) GTEST_SKIP() << "no small disk could be mounted";
  ASSERT_EQ(status, 0);
  const std::string out = Slurp(dir_ / "day.out"), err = Slurp(dir_ / "day.err");
  EXPECT_EQ(Slurp(dir_ / "day.code"), "0\n") << err;
  EXPECT_EQ(Lines(err, "cannot save (database or disk is full)"), 1) << err;
  EXPECT_EQ(Lines(err, "saved again; every change is kept"), 1) << err;
  EXPECT_EQ(err.find("--fresh"), std::string::npos) << err;
  // The day's end as the report gives it is what the disk holds.
  const size_t at = out.find("balance            ");
  ASSERT_NE(at, std::string::npos) << out;
  const float reported = std::stof(out.substr(at + 19));
  engine::SqliteStore saved(dir_ / "saved.db");
  EXPECT_NEAR(saved.GetFloat(KeshRef::CashValue), reported, 0.005f) << out;
}

TEST_F(FullDiskTest, ADiskFullAtTheStartAsksForRoomNotForANewShop) {
  const int status = OnSmallDisk(R"(
"$GAME" --headless --seconds 1 --data-dir "$SHOP/old" >/dev/null 2>&1 || exit 70
dd if=/dev/zero of="$DISK/ballast" bs=4k 2>/dev/null
"$GAME" --headless --seconds 1 --data-dir "$SHOP/new" >"$OUT/new.out" 2>"$OUT/new.err"
"$GAME" --headless --seconds 1 --data-dir "$SHOP/old" >"$OUT/old.out" 2>"$OUT/old.err"
exit 0
)");
  if (status == 77) GTEST_SKIP() << "no small disk could be mounted";
  ASSERT_EQ(status, 0);
  for (const char* run : {"new", "old"}) {
    SCOPED_TRACE(run);
    const std::string err = Slurp(dir_ / (std::string(run) + ".err"));
    EXPECT_NE(err.find("(the file is left as it is; free some space on the disk and start again)"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("--fresh"), std::string::npos) << err;
    EXPECT_EQ(Slurp(dir_ / (std::string(run) + ".out")), "");
  }
}

}  // namespace
