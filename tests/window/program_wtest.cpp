// kesh-shop --screenshot as a player or a CI script runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "e2e/ShopPlay.h"
#include "support/TempDir.h"
#include "window/support/WindowTest.h"

using namespace windowtest;

namespace {

using ProgramScreenshot = GlTest;  // skips where no OpenGL can be had

// In sanitizer builds the program's exit would report Mesa's drivers, which
// unload at exit, as leaks; leaks of our own are checked by the in-process
// tests.
class NoLeakCheckInChild {
 public:
  NoLeakCheckInChild() {
    const char* old = std::getenv("ASAN_OPTIONS");
    if (old) saved_ = old;
    had_ = old != nullptr;
    ::setenv("ASAN_OPTIONS", (saved_ + (saved_.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }
  ~NoLeakCheckInChild() {
    if (had_)
      ::setenv("ASAN_OPTIONS", saved_.c_str(), 1);
    else
      ::unsetenv("ASAN_OPTIONS");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST_F(ProgramScreenshot, WritesThePictureOfTheShopAfterTheSimulatedSeconds) {
  window.reset();  // the program opens its own
  NoLeakCheckInChild noLeakCheck;
  testing_support::TempDir dir;
  const std::string png = (dir / "shop.png").string();
  const auto run =
      e2e::RunShop(dir.Path(), "--screenshot \"" + png + "\" --seconds 2 --data-dir \"" + (dir / "data").string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_TRUE(data) << "no readable PNG at " << png << "\n" << run.out << run.err;
  const Picture picture{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_GT(picture.DistinctColors(), 200u) << "the shop, not a flat picture";

  const auto bad = e2e::RunShop(dir.Path(), "--screenshot \"" + (dir / "no-such-folder" / "x.png").string() +
                                                "\" --seconds 1 --data-dir \"" + (dir / "data").string() + "\"");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("no-such-folder"), std::string::npos) << bad.err;
}

}  // namespace
