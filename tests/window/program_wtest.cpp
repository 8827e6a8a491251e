// kesh-shop --screenshot as a player or a CI script runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/ShopPlay.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/PngFile.h"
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
    // The value is copied into saved_ before setenv runs, because the pointer getenv returns may
    // no longer hold once the variable changes. The option goes last: "a=1" becomes
    // "a=1:detect_leaks=0", and an unset or empty variable gives "detect_leaks=0" without a
    // leading colon.
    const char* old = std::getenv("ASAN_OPTIONS");
    if (old) saved_ = old;
    had_ = old != nullptr;
    ::setenv("ASAN_OPTIONS", (saved_ + (saved_.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }
  // An empty variable and an unset one both leave saved_ empty, so had_ decides between writing
  // the value back and removing the variable.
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

// Runs the program twice: once to a path it can write, and once into a folder that does not exist,
// where it must end with exit code 1 and name the path on stderr.
TEST_F(ProgramScreenshot, WritesThePictureOfTheShopAfterTheSimulatedSeconds) {
  window.reset();  // the program opens its own
  NoLeakCheckInChild noLeakCheck;
  testing_support::TempDir dir;
  const std::string png = (dir / "shop.png").string();
  const auto run =
      e2e::RunShop(dir.Path(), "--screenshot \"" + png + "\" --seconds 2 --data-dir \"" + (dir / "data").string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const Picture picture = ReadPng(png);
  ASSERT_GT(picture.width, 0) << "no readable PNG at " << png << "\n" << run.out << run.err;
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 720);
  // A frame that was cleared but never drawn has one colour, so the count tells a drawn scene from
  // a blank picture of the right size.
  EXPECT_GT(picture.DistinctColors(), 200u) << "the shop, not a flat picture";

  const auto bad = e2e::RunShop(dir.Path(), "--screenshot \"" + (dir / "no-such-folder" / "x.png").string() +
                                                "\" --seconds 1 --data-dir \"" + (dir / "data").string() + "\"");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("no-such-folder"), std::string::npos) << bad.err;
}

// The shop's first screen drawn by the program on one API or the other.
struct Shot {
  e2e::ProgramRun run;
  Picture picture;
};
// The name keys both the PNG and the data folder, so several shots can share one dir without
// overwriting each other. The exit code is not checked here; callers assert it before they look at
// the picture.
Shot ShopShot(const testing_support::TempDir& dir, const std::string& name, const std::string& flags,
              const std::string& env = "") {
  const std::string png = (dir / (name + ".png")).string();
  Shot shot;
  shot.run = e2e::RunShop(dir.Path(), flags + " --verbose --screenshot \"" + png + "\" --seconds 2 --data-dir \"" +
                                          (dir / (name + "-data")).string() + "\"",
                          env);
  shot.picture = ReadPng(png);
  return shot;
}

// Searches stdout and stderr joined together, so it does not matter which of the two the message
// goes to.
bool DrewWithEs(const Shot& shot) { return (shot.run.out + shot.run.err).find("drawing with OpenGL ES") != std::string::npos; }

TEST_F(ProgramScreenshot, OpenGlEsDrawsTheShopAsDesktopOpenGlDoesAtBothQualities) {
  window.reset();
  NoLeakCheckInChild noLeakCheck;
  testing_support::TempDir dir;
  for (const std::string quality : {"low", "high"}) {
    SCOPED_TRACE(quality);
    const std::string flags = "--quality " + quality;
    const Shot gl = ShopShot(dir, "gl-" + quality, flags), es = ShopShot(dir, "gles-" + quality, flags + " --gles");
    ASSERT_EQ(gl.run.exitCode, 0) << gl.run.err;
    ASSERT_EQ(es.run.exitCode, 0) << es.run.err;
    EXPECT_FALSE(DrewWithEs(gl)) << gl.run.out;
    EXPECT_TRUE(DrewWithEs(es)) << "--gles draws with OpenGL ES: " << es.run.out;
    ASSERT_EQ(gl.picture.width, 1280);
    // The loop below uses one index for both buffers, so pictures of unequal size must end the
    // test here.
    ASSERT_EQ(es.picture.width, gl.picture.width);
    ASSERT_EQ(es.picture.height, gl.picture.height);
    if (const char* shots = std::getenv("KESH_SHOTS"); shots && *shots)
      engine::gl::WritePng((std::filesystem::path(shots) / ("gl-and-gles-" + quality + ".png")).string(),
                           2 * gl.picture.width, gl.picture.height, SideBySide(gl.picture, es.picture).rgba);

    // The same shop, pixel for pixel but for rounding.
    int differ = 0;
    double total = 0;
    for (size_t i = 0; i < gl.picture.rgba.size(); i += 4) {
      // The largest difference among red, green and blue; alpha is left out. A pixel of (100, 100,
      // 100) against (125, 100, 100) counts as differing, while 124 in place of 125 does not and
      // only adds 24 to the total.
      int most = 0;
      for (size_t c = 0; c < 3; ++c) {
        const int d = std::abs(gl.picture.rgba[i + c] - es.picture.rgba[i + c]);
        most = std::max(most, d);
        total += d;
      }
      differ += most > 24 ? 1 : 0;
    }
    const int pixels = gl.picture.width * gl.picture.height;
    EXPECT_GT(gl.picture.DistinctColors(), 200u);
    // Half a percent of the picture: 4608 of the 921600 pixels at 1280 × 720.
    EXPECT_LT(differ, pixels / 200) << "pixels that differ clearly between the two";
    EXPECT_LT(total / (3.0 * pixels), 1.0) << "mean difference per channel, of 255";
    std::printf("%s: %d of %d pixels differ by more than 24 of 255, %.3f on average\n", quality.c_str(), differ,
                pixels, total / (3.0 * pixels));
  }
}

TEST_F(ProgramScreenshot, WhereTheDriverOffersNoDesktopOpenGlItDrawsWithOpenGlEs) {
  // glGetString needs a current context, so the fixture's window must still exist here and is
  // released only after the check. The result may be null, which is tested before a string is made
  // of it.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::string(version).find("Mesa") == std::string::npos)
    GTEST_SKIP() << "needs Mesa, whose GL version can be held below 3.3";
  window.reset();
  NoLeakCheckInChild noLeakCheck;
  testing_support::TempDir dir;
  // No --gles flag is given: the program has to settle on OpenGL ES by itself when the driver
  // reports 3.0.
  const Shot shot = ShopShot(dir, "old-gl", "", "MESA_GL_VERSION_OVERRIDE=3.0 ");
  ASSERT_EQ(shot.run.exitCode, 0) << shot.run.err;
  EXPECT_TRUE(DrewWithEs(shot)) << shot.run.out << shot.run.err;
  EXPECT_GT(shot.picture.DistinctColors(), 200u) << "the shop, drawn";
}

}  // namespace
