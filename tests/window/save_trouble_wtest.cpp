// A full disk while the shop is played in the window: the click whose save
// the disk refuses leaves the game running, the player is told on screen,
// and what was changed is saved once there is room.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include "content/art/Icons.h"
#include "e2e/ShopSession.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/platform/GameWindow.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

constexpr int Width = 1280, Height = 720;

bool PaintIcon(const std::string& name, int size, std::vector<uint8_t>& rgba) {
  const content::IconStyle* style = content::Icons::Find(name);
  if (!style) return false;
  rgba = content::Icons::Rasterize(*style, size);
  return true;
}

SDL_Event Mouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.common.timestamp = SDL_GetTicks();
  return e;
}

class SaveTroubleWindow : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    window.reset();  // the game opens its own
    {
      e2e::ShopSession first(dir / "shop.db");  // the first launch, done
      first.Run(0.5f);
    }
    shop = std::make_unique<e2e::ShopSession>(dir / "shop.db");
    shop->Run(2);  // the loading picture is gone
    platform::WindowOptions o;
    o.window.width = Width;
    o.window.height = Height;
    o.window.hidden = true;
    o.window.allowOffscreen = true;
    o.window.vsync = false;
    o.sound = false;
    o.pauseOnFocusLoss = false;
    o.maxFramesPerSecond = 0;
    o.sprites = PaintIcon;
    game = std::make_unique<platform::GameWindow>(shop->Engine(), o);
  }
  void TearDown() override {
    game.reset();
    shop.reset();
    GlTest::TearDown();
  }

  // Presses and releases the mouse over the button; false once the game has quit.
  bool ClickOn(const Button& button) {
    const Rect r = PixelRectOf(shop->Engine(), *button.GetGameObject(), Width, Height);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = Mouse(type, r.x + r.width / 2, r.y + r.height / 2);
      SDL_PushEvent(&e);
    }
    return game->Step(1.0f / 60);
  }
  bool Play(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
      if (!game->Step(1.0f / 60)) return false;
    return true;
  }
  // Banners shown now.
  std::vector<std::string> Banners() {
    std::vector<std::string> shown;
    for (Text* t : FindObjectsOfType<Text>(false))
      if (t->text == KeshController::SaveRefusedMessage) shown.push_back(t->text);
    return shown;
  }

  testing_support::FullDisk disk;  // before any store opens
  testing_support::TempDir dir;
  std::unique_ptr<e2e::ShopSession> shop;
  std::unique_ptr<platform::GameWindow> game;
};

TEST_F(SaveTroubleWindow, TheClickWhoseSaveTheDiskRefusesKeepsTheGameAndSaysSoOnScreen) {
  Log::Capture logs;
  KeshLinker* links = FindObjectOfType<KeshLinker>(true);
  ASSERT_TRUE(links && links->SoundBtn);
  ASSERT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "on");

  disk.Fill();
  ASSERT_TRUE(ClickOn(*links->SoundBtn)) << "the click closed the game";
  EXPECT_GT(disk.Refused(), 0) << "the click's save reached the disk";
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "off") << "the game goes on with the change";
  EXPECT_EQ(SqliteStore(dir / "shop.db").GetString(KeshBackend::MusicId), "on") << "the disk holds the old";
  ASSERT_TRUE(Play(0.5f));
  EXPECT_EQ(Banners().size(), 1u) << "the player is told, once";
  EXPECT_EQ(logs.Count(Log::Level::Error), 1) << "and the console gets one line";

  // What the player sees.
  game.reset();
  const std::string png = (dir / "disk-full.png").string();
  ASSERT_EQ(platform::TakeScreenshot(shop->Engine(), png, Width, Height, PaintIcon), 0);
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_TRUE(data);
  const Picture picture{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  int banners = 0;
  for (Text* t : FindObjectsOfType<Text>(false))
    if (t->text == KeshController::SaveRefusedMessage) {
      const Rect r = PixelRectOf(shop->Engine(), *t->GetGameObject(), Width, Height);
      const Color ground = picture.At(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2));
      EXPECT_GT(picture.CountDifferent(r, ground, 0.3f), 300) << "its words are drawn";
      ++banners;
    }
  EXPECT_EQ(banners, 1);

  // With room again the waiting change reaches the file while the shop stands still.
  disk.MakeRoom();
  shop->Run(KeshController::SaveRetrySeconds + 1);
  EXPECT_EQ(Prefs::Get().UnsavedReason(), "");
  EXPECT_EQ(SqliteStore(dir / "shop.db").GetString(KeshBackend::MusicId), "off");
  EXPECT_EQ(Banners().size(), 0u);
}

TEST_F(SaveTroubleWindow, AClickHandlerThatFailsDoesNotCloseTheGame) {
  Log::Capture logs;
  KeshLinker* links = FindObjectOfType<KeshLinker>(true);
  ASSERT_TRUE(links && links->SettingBtn);
  links->SettingBtn->onClick.AddListener([] { throw std::runtime_error("a handler's own fault"); });
  ASSERT_TRUE(ClickOn(*links->SettingBtn)) << "the click closed the game";
  EXPECT_TRUE(Play(0.2f));
  EXPECT_TRUE(logs.Contains("a handler's own fault"));
}

}  // namespace
