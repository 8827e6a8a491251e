/*
 * Checks how the sound settings travel from a switch through the preference store to the playing
 * sources. The volume helpers keep one stored float per mode; a switch flips its value and icon,
 * and the music player picks up the stored volume on a later frame. The audio manager's pools and
 * the click sound that both audio components attach to buttons are checked by counting plays.
 * Tests create the objects first and then run a frame, because the components hook up buttons and
 * read settings when they start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/KeshBackend.h"
#include "game/shell/KeshAudio.h"
#include "game/shell/KeshAudioManager.h"
#include "game/shell/KeshVolumeData.h"
#include "game/shell/VolumeMode.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

constexpr float Frame = 1.0f / 60;

class SoundTest : public ::testing::Test {
 protected:
  // The store comes first and the engine last, so the engine is destroyed while the scoped store
  // is still in place.
  engine::MemoryStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;

  // A short silent clip lets a source really play and count its plays without any sound file.
  static AudioSource* Source(const std::string& name) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->clip = engine::AudioClip::Silent(name, 0.1f);
    return source;
  }
  static engine::Sprite Icon(const std::string& name) {
    engine::Sprite s;
    s.name = name;
    return s;
  }
};

TEST_F(SoundTest, VolumeHelpersUseOneKeyPerModeAndIgnoreOthers) {
  struct Case {
    VolumeMode mode;
    const std::string& key;
  };
  const Case cases[] = {{VolumeMode::music, KeshBackend::MusicId},
                        {VolumeMode::sound, KeshBackend::SoundID},
                        {VolumeMode::effect, KeshBackend::Effectid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeshBackend::GetVolume(c.mode), 0.0f) << "a switch never used reads muted";
    KeshBackend::SetVolume(1, c.mode);
    EXPECT_EQ(store_.GetFloat(c.key), 1.0f);
    EXPECT_EQ(KeshBackend::GetVolume(c.mode), 1.0f);
  }
  KeshBackend::SetVolume(0, VolumeMode::sound);
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::sound), 0.0f);
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::music), 1.0f) << "modes do not share a key";

  // A value outside the three modes used here. The float stored under "3" would be read or
  // overwritten if a helper made its key from the mode's number, so both results would give that
  // away.
  const auto bogus = static_cast<VolumeMode>(3);
  store_.SetFloat("3", 1);
  EXPECT_EQ(KeshBackend::GetVolume(bogus), 0.0f);
  KeshBackend::SetVolume(0, bogus);
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::music), 1.0f);
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::effect), 1.0f);
  EXPECT_EQ(store_.GetFloat("3"), 1.0f);
}

TEST_F(SoundTest, MusicVolumeAndTheManagersMusicWordLiveSideBySide) {
  // The game manager keeps "on"/"off" under the same key as the music volume.
  store_.SetString(KeshBackend::MusicId, "on");
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::music), 0.0f);
  KeshBackend::SetVolume(1, VolumeMode::music);
  EXPECT_EQ(store_.GetString(KeshBackend::MusicId), "on");
  EXPECT_EQ(KeshBackend::GetVolume(VolumeMode::music), 1.0f);
}

TEST_F(SoundTest, SpriteFollowsOnlyTheTwoSwitchValues) {
  auto* image = GameObject::Create("icon")->AddComponent<engine::Image>();
  const struct {
    float value;
    const char* shown;
  } cases[] = {{0, "off"}, {1, "on"}, {0.5f, "before"}, {-1, "before"}, {2, "before"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Set back before each case, so "before" at the end means the call left the image alone. Only
    // exactly 0 and exactly 1 change it; 0.5, -1 and 2 do not.
    image->sprite = Icon("before");
    KeshBackend::ChangeSpriteModeFromFloat(Icon("on"), Icon("off"), image, c.value);
    EXPECT_EQ(image->sprite.name, c.shown);
  }
  KeshBackend::ChangeSpriteModeFromFloat(Icon("on"), Icon("off"), nullptr, 1);  // no image: nothing to show
}

TEST_F(SoundTest, PoolsPlayEachSourceWithEqualLikelihood) {
  auto* manager = GameObject::Create("Audio")->AddComponent<KeshAudioManager>();
  std::vector<AudioSource*> sources{Source("put0"), Source("put1"), Source("put2")};
  for (AudioSource* s : sources) manager->SoundItemPut.emplace_back(s);
  manager->SoundBigBox.emplace_back(Source("big"));

  // A fixed seed makes the run repeatable. With 3000 plays over three sources each expects 1000,
  // and chance alone spreads the count by about 26, so a band of 150 leaves ample room yet catches
  // an uneven choice.
  engine::Random::Seed(11);
  constexpr int Plays = 3000;
  for (int i = 0; i < Plays; ++i) manager->StartItemPut();
  for (AudioSource* s : sources) {
    EXPECT_GT(s->PlayCount(), Plays / 3 - 150) << s->Name();
    EXPECT_LT(s->PlayCount(), Plays / 3 + 150) << s->Name();
  }
  EXPECT_EQ(manager->SoundBigBox[0]->PlayCount(), 0) << "each operation plays its own pool";

  manager->StartBigBox();
  EXPECT_EQ(manager->SoundBigBox[0]->PlayCount(), 1);
  // Empty pools and a destroyed source play nothing and do not fail.
  manager->StartCash();
  manager->EarnCash();
  // The pool still lists the source after its object is destroyed. The frame lets the destruction
  // finish, and the next play must notice that the entry is dead.
  engine::Destroy(manager->SoundBigBox[0]->GetGameObject());
  engine_.Frame(Frame);
  manager->StartBigBox();
}

TEST_F(SoundTest, EveryButtonPresentAtStartClicksBothSounds) {
  auto* manager = GameObject::Create("Audio")->AddComponent<KeshAudioManager>();
  AudioSource* managerClick = Source("managerClick");
  manager->ClickSound = managerClick;
  auto* audio = GameObject::Create("Music")->AddComponent<KeshAudio>();
  AudioSource* music = Source("music");
  music->loop = true;
  AudioSource* audioClick = Source("audioClick");
  audio->MusicBg = music;
  audio->SoundClick = audioClick;

  auto* shown = GameObject::Create("shown")->AddComponent<engine::Button>();
  GameObject* panel = GameObject::Create("panel");
  auto* hidden = GameObject::Create("hidden", panel->GetTransform())->AddComponent<engine::Button>();
  // Hidden before the first frame, so the button is inactive when both components look for
  // buttons. They have to include inactive ones for it to click later.
  panel->SetActive(false);

  engine_.Frame(Frame);
  EXPECT_TRUE(music->IsPlaying()) << "the music starts with the scene";

  ASSERT_TRUE(shown->Click());
  EXPECT_EQ(managerClick->PlayCount(), 1);
  EXPECT_EQ(audioClick->PlayCount(), 1);

  panel->SetActive(true);
  ASSERT_TRUE(hidden->Click()) << "a button hidden at start-up clicks once shown";
  EXPECT_EQ(managerClick->PlayCount(), 2);
  EXPECT_EQ(audioClick->PlayCount(), 2);

  // The buttons are gathered once at start-up, so the counts stay at 2 for a button created
  // afterwards.
  auto* later = GameObject::Create("later")->AddComponent<engine::Button>();
  ASSERT_TRUE(later->Click());
  EXPECT_EQ(managerClick->PlayCount(), 2) << "buttons made after start-up get no click";
  EXPECT_EQ(audioClick->PlayCount(), 2);
}

// A fresh installation with a music switch and the music player.
class MusicSwitchTest : public SoundTest {
 protected:
  AudioSource* music_ = nullptr;
  AudioSource* click_ = nullptr;
  KeshVolumeData* musicSwitch_ = nullptr;
  engine::Image* icon_ = nullptr;
  engine::Button* button_ = nullptr;

  void SetUp() override {
    auto* audio = GameObject::Create("Music")->AddComponent<KeshAudio>();
    music_ = Source("music");
    music_->loop = true;
    click_ = Source("click");
    audio->MusicBg = music_;
    audio->SoundClick = click_;

    GameObject* switchObject = GameObject::Create("MusicSwitch");
    musicSwitch_ = switchObject->AddComponent<KeshVolumeData>();
    musicSwitch_->Mode = VolumeMode::music;
    musicSwitch_->ActiveIcon = Icon("speaker");
    musicSwitch_->InactiveIcon = Icon("speaker-muted");
    icon_ = GameObject::Create("Icon", switchObject->GetTransform())->AddComponent<engine::Image>();
    // The frame runs the components' start-up, in which the switch adds its own button and reads
    // its stored value. The button can therefore only be fetched after it.
    engine_.Frame(Frame);
    button_ = switchObject->GetComponent<engine::Button>();
  }
};

TEST_F(MusicSwitchTest, FreshInstallStartsMutedAndOneClickTurnsMusicOn) {
  ASSERT_NE(button_, nullptr) << "the switch adds its own button";
  EXPECT_EQ(musicSwitch_->ModeTake, 0.0f);
  EXPECT_EQ(icon_->sprite.name, "speaker-muted");
  EXPECT_EQ(music_->Volume(), 0.0f);
  EXPECT_EQ(click_->Volume(), 0.0f) << "the click follows the sound switch, also never set";

  // The click writes the store, the icon and the switch's value at once, but the music source
  // reads the stored volume during a frame. That is why a frame runs before its volume is checked.
  ASSERT_TRUE(button_->Click());
  EXPECT_EQ(store_.GetFloat(KeshBackend::MusicId), 1.0f);
  EXPECT_EQ(icon_->sprite.name, "speaker");
  EXPECT_EQ(musicSwitch_->ModeTake, 1.0f);
  engine_.Frame(Frame);
  EXPECT_EQ(music_->Volume(), 1.0f) << "the music follows from the next frame";
  EXPECT_EQ(click_->Volume(), 0.0f);

  ASSERT_TRUE(button_->Click());
  EXPECT_EQ(store_.GetFloat(KeshBackend::MusicId), 0.0f);
  EXPECT_EQ(icon_->sprite.name, "speaker-muted");
  engine_.Frame(Frame);
  EXPECT_EQ(music_->Volume(), 0.0f);
}

TEST_F(MusicSwitchTest, AStrangeStoredValueFreezesTheSwitch) {
  // Stored before the second switch starts, so that switch reads 0.5. This is neither on nor off
  // and has no opposite to flip to: the icon stays as it was and TakeAction writes nothing, while
  // the music player uses the number as it stands.
  store_.SetFloat(KeshBackend::MusicId, 0.5f);
  auto* other = GameObject::Create("Other")->AddComponent<KeshVolumeData>();
  other->ActiveIcon = Icon("speaker");
  other->InactiveIcon = Icon("speaker-muted");
  auto* otherIcon = GameObject::Create("Icon", other->GetTransform())->AddComponent<engine::Image>();
  otherIcon->sprite = Icon("authored");
  engine_.Frame(Frame);
  EXPECT_EQ(otherIcon->sprite.name, "authored");
  other->TakeAction();
  EXPECT_EQ(store_.GetFloat(KeshBackend::MusicId), 0.5f);
  EXPECT_EQ(otherIcon->sprite.name, "authored");
  EXPECT_EQ(music_->Volume(), 0.5f) << "the music plays at whatever is stored";
}

}  // namespace
