// The game keeps its navigation mesh in the data folder: a start that reads
// it back plays exactly as one that cuts it, and a damaged one is cut again
// and replaced, started the way kesh-shop starts.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* KeptFile = "navigation-mesh.kept";

struct Played {
  std::string day;
  int32_t keptBuilds = -1;
};

// A new shop in `data` and two minutes of the bot's day on it.
Played Play(const fs::path& data) {
  engine::Input::Reset();
  std::string error;
  const auto options = ParseOptions({"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string()}, error);
  EXPECT_TRUE(options) << error;
  if (!options) return {};
  app::Launch launch(*options);
  autoplay::AutoplayBot bot(launch.Engine(), 120);
  Played played{bot.Play().Text()};
  if (auto* world = launch.Engine().FindSubsystem<engine::NavigationWorld>()) played.keptBuilds = world->KeptBuildCount();
  engine::Input::Reset();
  return played;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(KeptMeshStart, AShopThatReadsItsKeptMeshPlaysAsOneThatCutsItAndADamagedOneIsCutAgain) {
  testing_support::TempDir dir;
  const Played cut = Play(dir / "new");
  ASSERT_EQ(cut.keptBuilds, 0);
  const std::string kept = ReadAll(dir / "new" / KeptFile);
  ASSERT_FALSE(kept.empty()) << "the start kept its mesh in the data folder";

  fs::create_directories(dir / "kept");
  fs::copy_file(dir / "new" / KeptFile, dir / "kept" / KeptFile);
  const Played read = Play(dir / "kept");
  EXPECT_EQ(read.keptBuilds, 1);
  EXPECT_EQ(read.day, cut.day);

  fs::create_directories(dir / "damaged");
  std::string damaged = kept;
  damaged[damaged.size() / 3] ^= 0x20;
  std::ofstream(dir / "damaged" / KeptFile, std::ios::binary) << damaged;
  const Played again = Play(dir / "damaged");
  EXPECT_EQ(again.keptBuilds, 0);
  EXPECT_EQ(again.day, cut.day);
  EXPECT_TRUE(ReadAll(dir / "damaged" / KeptFile) == kept) << "replaced by the mesh cut again";
}
