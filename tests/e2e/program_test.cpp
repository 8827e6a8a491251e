// kesh-shop as a program: a new shop, its next start, and a catalog that
// cannot be used.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/catalog/CatalogLoader.h"
#include "e2e/ShopPlay.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "support/TempDir.h"

namespace {

using e2e::RunShop;

// Runs the shop as a separate process through RunShop and judges it by exit code, printed text and
// what it leaves on disk. One test starts it twice on the same data folder, so the second start
// has to find what the first one saved. The other hands it a damaged copy of the catalog and
// expects it to stop before creating any data.
class ProgramTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  // Built from dir_, so it must stay declared after it. Only the path is made here; the folder
  // itself does not exist until a run creates it.
  std::string data_ = (dir_ / "data").string();
};

TEST_F(ProgramTest, ANewShopThenItsNextStart) {
  auto first = RunShop(dir_.Path(), "--headless --seconds 2 --data-dir \"" + data_ + "\"");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("new shop: balance 700.00$, store level 1, 0 placed objects saved"), std::string::npos)
      << first.out;

  auto second = RunShop(dir_.Path(), "--headless --seconds 2 --data-dir \"" + data_ + "\"");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_NE(second.out.find("shop restored: balance 700.00$"), std::string::npos) << second.out;

  // Opened after both processes have ended, so these values come from the file and not from
  // anything a running shop still held.
  engine::SqliteStore store(std::filesystem::path(data_) / engine::SqliteStore::FileName);
  EXPECT_EQ(store.GetString(KeshBackend::ModeGameLauncher), "done");
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 700.0f);
  EXPECT_EQ(store.GetString(KeshBackend::MusicId), "on");
}

TEST_F(ProgramTest, ABadCatalogStopsTheStartAndNamesTheFault) {
  // The shipped catalog with one price written as a word.
  std::ifstream in(content::CatalogLoader::DefaultPath());
  std::stringstream text;
  text << in.rdbuf();
  std::string catalog = text.str();
  const size_t entry = catalog.find("\"name\": \"可乐\"");
  ASSERT_NE(entry, std::string::npos);
  // The 9 is the length of the searched text, quotes, colon and space included, so price points at
  // the first character of the value. The replacement stops before the next comma, which keeps the
  // rest of the JSON well formed.
  const size_t price = catalog.find("\"price\": ", entry) + 9;
  catalog.replace(price, catalog.find(',', price) - price, "\"两块\"");
  const auto bad = dir_ / "bad catalog.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the program reads it.
  std::ofstream(bad) << catalog;

  auto run = RunShop(dir_.Path(), "--headless --seconds 2 --data-dir \"" + data_ + "\" --catalog \"" + bad.string() + "\"");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "") << "nothing ran";
  EXPECT_NE(run.err.find(bad.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("entry 2 \"可乐\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("field \"price\" must be a number, not the text \"两块\""), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(data_)) << "a bad catalog must not touch the saved shop";
}

}  // namespace
