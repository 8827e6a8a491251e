// A full disk while the shop is played in its window: the click whose save
// the disk refuses leaves the game running, the player is told on screen,
// and what was changed is saved once there is room.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/platform/GameWindow.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "window/support/WindowPlayer.h"

using namespace engine;
using namespace windowtest;

namespace {

class SaveTroubleWindow : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    window.reset();  // the game opens its own
    {
      WindowPlayer first(data, {});  // the first launch, done
      first.Seconds(0.5f);
    }
    player = std::make_unique<WindowPlayer>(data, dir / "shots");
    player->Seconds(2);  // the loading picture is gone
    // The pointer, for the buttons.
    if (player->PointerCaptured()) player->Press(SDL_SCANCODE_TAB);
  }
  void TearDown() override {
    player.reset();
    GlTest::TearDown();
  }

  // The banners shown now that say the disk refused a save.
  std::vector<Text*> Banners() {
    std::vector<Text*> shown;
    for (Text* t : FindObjectsOfType<Text>(false))
      if (t->text == KeshController::SaveRefusedMessage) shown.push_back(t);
    return shown;
  }
  KeshLinker& Links() { return *FindObjectOfType<KeshLinker>(true); }

  testing_support::FullDisk disk;  // before any store opens
  testing_support::TempDir dir;
  std::filesystem::path data = dir / "data";
  std::unique_ptr<WindowPlayer> player;
};

TEST_F(SaveTroubleWindow, TheClickWhoseSaveTheDiskRefusesKeepsTheGameAndSaysSoOnScreen) {
  Log::Capture logs;
  ASSERT_TRUE(Links().SoundBtn);
  ASSERT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "on");

  disk.Fill();
  player->Click(*Links().SoundBtn->GetGameObject());
  EXPECT_FALSE(player->Window().QuitRequested()) << "the click closed the game";
  EXPECT_GT(disk.Refused(), 0) << "the click's save reached the disk";
  EXPECT_EQ(KeshBackend::GetValueFromString(KeshBackend::MusicId), "off") << "the game goes on with the change";
  EXPECT_EQ(SqliteStore(data / SqliteStore::FileName).GetString(KeshBackend::MusicId), "on") << "the disk holds the old";
  player->Seconds(0.5f);
  ASSERT_EQ(Banners().size(), 1u) << "the player is told, once";
  EXPECT_EQ(logs.Count(Log::Level::Error), 1) << "and the console gets one line";

  // What the player sees: the banner's words drawn.
  const Picture picture = player->Shot("disk-full");
  const Rect r = player->DrawnRect(*Banners().front()->GetGameObject());
  ASSERT_GT(r.width, 100) << "the banner is on screen";
  const Color ground = picture.At(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2));
  EXPECT_GT(picture.CountDifferent(r, ground, 0.3f), 300) << "its words are drawn";

  // With room again the waiting change reaches the file while the shop stands still.
  disk.MakeRoom();
  player->Seconds(KeshController::SaveRetrySeconds + 1);
  EXPECT_EQ(Prefs::Get().UnsavedReason(), "");
  EXPECT_EQ(SqliteStore(data / SqliteStore::FileName).GetString(KeshBackend::MusicId), "off");
  EXPECT_TRUE(Banners().empty());
}

TEST_F(SaveTroubleWindow, AClickHandlerThatFailsDoesNotCloseTheGame) {
  Log::Capture logs;
  ASSERT_TRUE(Links().SettingBtn);
  Links().SettingBtn->onClick.AddListener([] { throw std::runtime_error("a handler's own fault"); });
  player->Click(*Links().SettingBtn->GetGameObject());
  player->Seconds(0.2f);
  EXPECT_FALSE(player->Window().QuitRequested()) << "the click closed the game";
  EXPECT_TRUE(logs.Contains("a handler's own fault"));
}

}  // namespace
