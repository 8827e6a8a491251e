// What kesh-shop prints and what it keeps in its log file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LogFile.h"
#include "e2e/ShopPlay.h"
#include "support/TempDir.h"

namespace {

using e2e::RunShop;

// Runs the shop program twice on one data directory, first plainly and then with --verbose, and
// compares what reaches the console with what reaches the log file. The first log's text is held
// in memory, because the second start keeps that file under PreviousName and writes a new one.
// Slurp reads a file whole and gives an empty string when it cannot be opened, so a missing log
// fails the searches that follow.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ConsoleTest, TheConsoleHasTheDayAndTheLogFileTheDiagnostics) {
  testing_support::TempDir dir;
  const std::filesystem::path data = dir / "data";
  // Seventy seconds: the bot opens the door (the door logs "CheckDoor").
  const std::string args = "--autoplay --seconds 70 --data-dir \"" + data.string() + "\"";
  const auto quiet = RunShop(dir.Path(), args);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.out << quiet.err;
  EXPECT_NE(quiet.out.find("[  0:10] balance"), std::string::npos) << "progress:\n" << quiet.out;
  EXPECT_NE(quiet.out.find("---- day report ----"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find(LogFile::FileName), std::string::npos) << "says where the log is:\n" << quiet.out;
  EXPECT_EQ(quiet.err, "") << "no diagnostics on the console";
  for (const char* diagnostic : {"CheckDoor", "memory"})
    EXPECT_EQ(quiet.out.find(diagnostic), std::string::npos) << diagnostic << " on the console:\n" << quiet.out;

  const std::string log = Slurp(data / LogFile::FileName);
  EXPECT_NE(log.find("CheckDoor"), std::string::npos) << log;
  EXPECT_NE(log.find("memory"), std::string::npos) << log;
  // The mask leaves just the permission bits, which must be exactly read and write for the owner,
  // 0600.
  EXPECT_EQ(std::filesystem::status(data / LogFile::FileName).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "private, like the store";

  // Differs from the first run only in the added flag, so the diagnostics on stderr come from
  // --verbose.
  const auto verbose = RunShop(dir.Path(), args + " --verbose");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.out << verbose.err;
  EXPECT_NE(verbose.err.find("CheckDoor"), std::string::npos) << "--verbose prints the diagnostics:\n" << verbose.err;
  EXPECT_NE(Slurp(data / LogFile::FileName).find("CheckDoor"), std::string::npos) << "and still keeps them";
  EXPECT_EQ(Slurp(data / LogFile::PreviousName), log) << "the previous start's log is kept";
}

}  // namespace
