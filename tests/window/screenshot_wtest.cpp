#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;
using testing_support::TempDir;

namespace {

// A small shop corner: floor, a counter, a panel with a Chinese title and a
// button.
struct SmallShop {
  GameObject* title;
  GameObject* panel;
  Text* titleText;

  SmallShop() {
    AddCamera({0, 1.6f, -5});
    AddSun();
    AddMesh(MeshKind::Plane, {0, 0, 0}, {0.55f, 0.5f, 0.45f, 1});
    AddMesh(MeshKind::Cube, {0, 1, 0}, {0.8f, 0.2f, 0.2f, 1}, {2, 1, 1});
    GameObject* canvas = AddCanvas();
    Image* panelImage = AddImage(canvas, "PanelLoginName", {0.5f, 1}, {900, 160}, {0, -40}, {0.1f, 0.1f, 0.12f, 0.9f});
    panel = panelImage->GetGameObject();
    titleText = AddLabel(panel, "欢迎光临我的小店", 64);
    title = titleText->GetGameObject();
    AddButton(canvas, "BtnInteract", {700, -380}, "拿起", nullptr);
  }
};

// The screenshot's own window on each API.
class Screenshot : public ::testing::TestWithParam<gl::GlApi> {};

TEST_P(Screenshot, OfASmallSceneIsWrittenWithTheMeshesAndReadableChineseText) {
  TempDir dir;
  const std::string path = (dir.Path() / "shot.png").string();
  Engine engine;
  SmallShop shop;
  ASSERT_EQ(platform::TakeScreenshot(engine, path, 640, 360, {}, GetParam()), 0);
  ASSERT_TRUE(std::filesystem::exists(path));

  const Picture png = ReadPng(path);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 360);
  EXPECT_GT(png.DistinctColors(), 50u) << "a lit scene with an interface, not a flat colour";

  // The counter in the middle of the view is red, the sky blue-grey.
  const Color middle = png.At(320, 200);
  EXPECT_GT(middle.r, middle.g + 0.15f) << "the red counter is at the centre";
  const Color sky = png.At(20, 100);
  EXPECT_GT(sky.b, sky.r) << "the camera's background shows above the floor";

  // The title region holds bright glyph pixels on the dark panel, and the
  // characters were really baked (no fallback boxes).
  const Rect titleRect = PixelRectOf(engine, *shop.title, 640, 360);
  ASSERT_GT(titleRect.width, 100);
  const int lit = png.CountDifferent(titleRect, {0.1f, 0.1f, 0.12f, 1}, 0.35f);
  EXPECT_GT(lit, static_cast<int>(titleRect.width * titleRect.height * 0.03f)) << "the title is drawn";
  EXPECT_LT(lit, static_cast<int>(titleRect.width * titleRect.height * 0.6f)) << "glyphs, not a filled block";
}

TEST_P(Screenshot, TitleTextChangesTheTitleRegionOnly) {
  // Drawing a different string must change the pixels where the title is
  // and leave the rest alone: the text really is drawn from the string.
  TempDir dir;
  Engine engine;
  SmallShop shop;
  ASSERT_EQ(platform::TakeScreenshot(engine, (dir.Path() / "a.png").string(), 640, 360, {}, GetParam()), 0);
  shop.titleText->text = "今日特价商品";
  ASSERT_EQ(platform::TakeScreenshot(engine, (dir.Path() / "b.png").string(), 640, 360, {}, GetParam()), 0);
  const Picture a = ReadPng((dir.Path() / "a.png").string());
  const Picture b = ReadPng((dir.Path() / "b.png").string());
  ASSERT_GT(a.width, 0);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  const Rect title = PixelRectOf(engine, *shop.title, 640, 360);
  int insideChanged = 0, outsideChanged = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const Color ca = a.At(x, y), cb = b.At(x, y);
      const bool changed = std::abs(ca.r - cb.r) + std::abs(ca.g - cb.g) + std::abs(ca.b - cb.b) > 0.1f;
      if (!changed) continue;
      if (title.Contains({static_cast<float>(x), static_cast<float>(y)}))
        ++insideChanged;
      else
        ++outsideChanged;
    }
  EXPECT_GT(insideChanged, 200);
  EXPECT_EQ(outsideChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(BothApis, Screenshot, BothApis(), ApiName);

TEST(ScreenshotTrouble, ReportsAnUnwritablePathInsteadOfFailingSilently) {
  Engine engine;
  SmallShop shop;
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::TakeScreenshot(engine, "/nonexistent-folder/shot.png", 320, 180), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nonexistent-folder"), std::string::npos);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::TakeScreenshot(engine, "/tmp/never.png", 0, 180), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("0x180"), std::string::npos);
}

}  // namespace
