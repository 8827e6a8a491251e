// The first-launch shop as the window build shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>


#include "content/art/Icons.h"
#include "e2e/ShopSession.h"
#include "engine/core/Find.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "support/TempDir.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;
using testing_support::TempDir;

namespace {

// Starts a first-launch shop session, draws it offscreen on each graphics API and judges the
// result by counting pixels. One screenshot is written to a PNG and read back for the room and the
// HUD buttons; two more pictures, with the name panel's Chinese texts blanked and then restored,
// show which pixels those texts own. The session has to run past the loading picture before
// anything is drawn.
constexpr int Width = 1280, Height = 720;

// Icon source given to both the screenshot and the renderer. False means there is no icon of that
// name, and rgba is then left untouched.
bool PaintIcon(const std::string& name, int size, std::vector<uint8_t>& rgba) {
  const content::IconStyle* style = content::Icons::Find(name);
  if (!style) return false;
  rgba = content::Icons::Rasterize(*style, size);
  return true;
}

// Shown texts under an object that carry characters beyond ASCII.
std::vector<Text*> ChineseTextsUnder(GameObject& root) {
  // In UTF-8 every byte of a character beyond ASCII is 0x80 or higher. The bytes are read as
  // unsigned char because a signed char would never reach that value. The break keeps a text from
  // being listed once per byte.
  std::vector<Text*> out;
  for (Text* t : root.GetComponentsInChildren<Text>())
    for (unsigned char c : t->text)
      if (c >= 0x80) {
        out.push_back(t);
        break;
      }
  return out;
}

using FirstLaunchShop = GlApiTest;

TEST_P(FirstLaunchShop, ScreenshotShowsTheRoomTheHudAndTheShopNamePanelInReadableChinese) {
  TempDir dir;
  e2e::ShopSession shop(dir / "shop.db");
  shop.Run(2);  // the loading picture is gone after 1.5 s
  auto* ui = FindObjectOfType<KeshUI>(true);
  auto* buttons = FindObjectOfType<KeshLinker>(true);
  ASSERT_TRUE(ui && buttons);
  GameObject* namePanel = ui->PanelLoginName.Get();
  ASSERT_TRUE(namePanel && namePanel->ActiveInHierarchy()) << "a first launch asks for the shop's name";

  const std::string path = (dir / "first-launch.png").string();
  ASSERT_EQ(platform::TakeScreenshot(shop.Engine(), path, Width, Height, PaintIcon, GetParam()), 0);
  const Picture png = ReadPng(path);
  ASSERT_EQ(png.width, Width) << "a readable PNG";
  EXPECT_GT(png.DistinctColors(), 200u);

  // The room surrounds the camera: hardly any background shows.
  const Color sky = Camera::Main()->backgroundColor;
  // CountDifferent gives the pixels unlike the sky, so the remainder are those that match it. Of
  // 921600 pixels, fewer than 46080 may match.
  const int open = Width * Height - png.CountDifferent({0, 0, Width, Height}, sky, 0.02f);
  EXPECT_LT(open, Width * Height / 20) << "the room, not the empty sky";

  // Every Chinese text of the name panel is drawn: blanking it changes
  // exactly its pixels.
  const std::vector<Text*> texts = ChineseTextsUnder(*namePanel);
  // With no texts the loops below would pass without checking anything.
  ASSERT_FALSE(texts.empty());
  std::vector<std::string> saved;
  for (Text* t : texts) {
    saved.push_back(t->text);
    t->text.clear();
  }
  gl::FrameRenderer renderer;
  renderer.SetSpriteSource(PaintIcon);
  const Picture blank = Render(shop.Engine(), renderer, Width, Height);
  // saved runs parallel to texts, so the same index puts each string back. This must precede the
  // second picture and the glyph checks, which read the strings again.
  for (size_t i = 0; i < texts.size(); ++i) texts[i]->text = saved[i];
  const Picture withText = Render(shop.Engine(), renderer, Width, Height);
  for (Text* t : texts) {
    const Rect r = PixelRectOf(shop.Engine(), *t->GetGameObject(), Width, Height);
    int changed = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const Color a = blank.At(x, y), b = withText.At(x, y);
        // The three channel differences are added up, so a change of 0.11 in each counts (0.33 >
        // 0.3).
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f) ++changed;
      }
    EXPECT_GT(changed, 100) << "\"" << t->text << "\" is drawn";
    // No missing-glyph boxes: every character of it was baked.
    for (size_t k = 0; k < t->text.size();) {
      // NextCodepoint moves k past the character it reads, which is why the loop has no step of
      // its own: a three-byte character at 0 leaves k at 3.
      const uint32_t c = gl::NextCodepoint(t->text, k);
      // Spaces and control characters draw nothing, so no glyph is demanded for them.
      if (c > 0x20) {
        EXPECT_TRUE(renderer.Fonts().HasGlyph(c)) << "U+" << std::hex << c << " in \"" << t->text << "\"";
      }
    }
  }

  // The HUD's buttons are on screen with their captions.
  for (Button* b : {buttons->SettingBtn.Get(), buttons->TutorialBtn.Get(), buttons->SoundBtn.Get()}) {
    ASSERT_TRUE(b);
    const Rect r = PixelRectOf(shop.Engine(), *b->GetGameObject(), Width, Height);
    ASSERT_GT(r.width, 10) << b->Name() << " is shown";
    // A pixel three in from the corner stands for the button's ground; whatever differs from it is
    // counted as caption.
    const Color corner = png.At(static_cast<int>(r.x + 3), static_cast<int>(r.y + 3));
    EXPECT_GT(png.CountDifferent(r, corner, 0.2f), 30) << b->Name() << " has its caption";
  }
}

INSTANTIATE_TEST_SUITE_P(BothApis, FirstLaunchShop, BothApis(), ApiName);

}  // namespace
