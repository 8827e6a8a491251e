// The settings panel of the real shop: the four sliders, the click-sound
// switch and the music button, through the settings button and clicks.

#include <gtest/gtest.h>

#include <memory>

#include "e2e/PlayerBot.h"
#include "e2e/ShopSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Slider.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/shell/KeshAudioManager.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using Morvane::Enum::Mode;

// Sets the values in the settings panel of a running shop and checks that they reach the store and
// take effect, then starts a second session on the same file to see what it picks up. The panel's
// sliders are told apart by the mode on their SliderMods component. The first session lives in a
// block of its own, so it is closed before the second opens the store.
class ShellSettingsTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;

  // Searches hidden sliders too and passes over those without a SliderMods; null means that none
  // has this mode.
  static engine::Slider* SliderFor(engine::GameObject* panel, Mode mode) {
    for (auto* slider : panel->GetComponentsInChildren<engine::Slider>(true))
      if (auto* mods = slider->GetComponent<SliderMods>(); mods && mods->Manager == mode) return slider;
    return nullptr;
  }
};

TEST_F(ShellSettingsTest, TheSlidersSwitchesAndMusicButtonStoreWhatThePlayerSets) {
  // Input is shared by the whole process, so whatever an earlier test left is cleared first.
  engine::Input::Reset();
  {
    ShopSession shop(dir_ / "shop.db");
    PlayerBot bot(shop);
    bot.StartFirstLaunch();
    ASSERT_FALSE(HasFatalFailure());
    bot.Press(bot.Links().SettingBtn, "the settings button");
    shop.Frames(1);
    engine::GameObject* settings = bot.Panels().PanelSettings.Get();
    ASSERT_TRUE(settings->ActiveInHierarchy());

    const struct {
      Mode mode;
      const std::string& key;
    } rows[] = {{Mode::Resolution, KeshRef::ValueResolution},
                {Mode::LookSensX, KeshRef::ValueLookX},
                {Mode::LookSensY, KeshRef::ValueLookY},
                {Mode::CashierLook, KeshRef::ValueCashier}};
    // Checked before anything is moved, so 0.5 is the value a new shop starts with.
    for (const auto& row : rows) {
      engine::Slider* slider = SliderFor(settings, row.mode);
      ASSERT_NE(slider, nullptr) << row.key;
      EXPECT_EQ(slider->Value(), 0.5f) << row.key << " shows its first-launch middle";
    }

    // The resolution slider at its lowest renders at half scale.
    SliderFor(settings, Mode::Resolution)->SetValue(0);
    EXPECT_EQ(shop.Store().GetFloat(KeshRef::ValueResolution), 0.0f);
    // The slider's value is not the scale itself: 0 on the slider gives a scale of 0.5.
    EXPECT_EQ(engine::RenderSettings::RenderScale(), 0.5f);
    SliderFor(settings, Mode::LookSensX)->SetValue(0.8f);
    EXPECT_EQ(shop.Store().GetFloat(KeshRef::ValueLookX), 0.8f);

    // The click sound is off until switched on, then heard from the next frame.
    engine::AudioSource* click = engine::FindObjectOfType<KeshAudioManager>()->ClickSound.Get();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Volume(), 0.0f);
    bot.Press(PlayerBot::ButtonBelow(settings, "SoundSwitch"), "the click-sound switch");
    // The switch stores its setting, and this frame lets the sound's volume follow it.
    shop.Frames(1);
    EXPECT_EQ(shop.Store().GetFloat(KeshBackend::SoundID), 1.0f);
    EXPECT_EQ(click->Volume(), 1.0f);

    bot.Press(PlayerBot::ButtonBelow(settings, "MusicBtn"), "the music button");
    // Music is stored as the text "off", unlike the click sound, which is a number.
    EXPECT_EQ(shop.Store().GetString(KeshBackend::MusicId), "off");
    // The music source is found by position, as the first child of the controller's object, so
    // putting another child before it breaks this lookup.
    auto* music = shop.Controller().GetGameObject()->ChildObject(0)->GetComponent<engine::AudioSource>();
    EXPECT_EQ(music->Volume(), 0.0f);

    bot.Press(PlayerBot::ButtonBelow(settings, "Close"), "the settings' close button");
    EXPECT_FALSE(settings->ActiveSelf());
    EXPECT_EQ(shop.Engine().HookErrors(), 0);
  }

  // The next start: the scale follows the stored 0, and the slider, once
  // shown, puts its middle value back.
  ShopSession shop(dir_ / "shop.db");
  PlayerBot bot(shop);
  shop.Run(1.7f);
  // Has to be checked before the panel opens, because showing the slider changes the stored value.
  EXPECT_EQ(engine::RenderSettings::RenderScale(), 0.5f);
  EXPECT_EQ(shop.Store().GetString(KeshBackend::MusicId), "off");
  bot.Press(bot.Links().SettingBtn, "the settings button");
  shop.Frames(1);
  engine::GameObject* settings = bot.Panels().PanelSettings.Get();
  EXPECT_EQ(shop.Store().GetFloat(KeshRef::ValueResolution), 0.5f);
  EXPECT_EQ(SliderFor(settings, Mode::Resolution)->Value(), 0.5f);
  // Unlike the resolution's 0, the stored 0.8 is still there after the panel is shown.
  EXPECT_EQ(SliderFor(settings, Mode::LookSensX)->Value(), 0.8f);
  EXPECT_EQ(shop.Store().GetFloat(KeshBackend::SoundID), 1.0f);
  // Leaves no input behind for the next test in this process.
  engine::Input::Reset();
}

}  // namespace
