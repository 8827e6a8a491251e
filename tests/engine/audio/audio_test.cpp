/*
 * Checks what a sound source records about its plays and what it passes to the installed audio
 * output. Most tests need no output: they read the source's own list of plays and let engine time
 * decide when a clip is over. One test swaps in a fake output that writes each call to a journal,
 * so that the order and the volumes of the calls can be compared as text. The output is shared by
 * the whole program, so the helper that installs the fake puts the previous one back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Output.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;

namespace {

// Frame length in seconds for the RunFor calls.
constexpr float Dt = 0.1f;

// Stands in for the window build's mixer.
class FakeOutput : public engine::audio::Output {
 public:
  // Borrowed, not owned: the vector must outlive this output.
  std::vector<std::string>* journal;
  explicit FakeOutput(std::vector<std::string>* j) : journal(j) {}
  void Play(const engine::audio::PlayRequest& r) override {
    // std::to_string prints six decimals, so a volume of 0.5 appears as "0.500000" in the expected
    // journals.
    journal->push_back("play " + r.clip->name + " at " + std::to_string(r.volume) + (r.oneShot ? " once" : ""));
  }
  // The id is left out of the journal, so entries show what was called and in which order but not
  // for which play.
  void Stop(uint64_t) override { journal->push_back("stop"); }
  void SetVolume(uint64_t, float v) override { journal->push_back("volume " + std::to_string(v)); }
};

// Installs a fake output for one test and removes it afterwards.
class WithOutput {
 public:
  std::vector<std::string> journal;
  // The fake keeps the address of the journal member, so this object must stay where it was built
  // while the fake is installed.
  WithOutput() { previous_ = engine::audio::SetOutput(std::make_unique<FakeOutput>(&journal)); }
  // The body of a destructor runs before the members are destroyed, so the fake is taken out while
  // its journal still exists.
  ~WithOutput() { engine::audio::SetOutput(std::move(previous_)); }

 private:
  std::unique_ptr<engine::audio::Output> previous_;
};

TEST(AudioSource, PlaysAreRecordedWithTimeAndLastTheirClipLength) {
  Engine engine;
  auto* source = GameObject::Create("BoxOpenSound")->AddComponent<AudioSource>();
  source->clip = AudioClip::Silent("box_open", 0.5f);
  engine.RunFor(1.0f, Dt);

  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // 0.4 s is within the 0.5 s clip, and the further 0.2 s passes its end.
  engine.RunFor(0.4f, Dt);
  EXPECT_TRUE(source->IsPlaying());
  engine.RunFor(0.2f, Dt);
  EXPECT_FALSE(source->IsPlaying()) << "over after its length";

  source->PlayOneShot(AudioClip::Silent("click", 0.1f));
  EXPECT_FALSE(source->IsPlaying()) << "a one-shot does not count as the source playing";
  source->Play();
  // One-shots are recorded too: box_open, click and box_open again make three, although click did
  // not make the source count as playing.
  ASSERT_EQ(source->PlayCount(), 3);
  // The time is engine time, here the 1.0 s run before the first play.
  EXPECT_NEAR(source->Plays()[0].time, 1.0, 1e-4);
  EXPECT_EQ(source->Plays()[0].clipName, "box_open");
  EXPECT_EQ(source->Plays()[1].clipName, "click");
  EXPECT_TRUE(source->Plays()[1].oneShot);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());

  source->clip = AudioClip::Silent("music", 1.0f);
  source->loop = true;
  source->Play();
  engine.RunFor(5.0f, Dt);
  EXPECT_TRUE(source->IsPlaying()) << "a loop goes on";
}

TEST(AudioSource, DisabledOrClipLessSourcesPlayNothing) {
  Engine engine;
  engine::Log::Capture log;
  GameObject* go = GameObject::Create("SoundEnterdNPC");
  auto* source = go->AddComponent<AudioSource>();
  // Three reasons to stay silent are tried one at a time: no clip, a disabled component and an
  // inactive object. Each is undone before the next, so none hides behind another.
  source->Play();  // no clip
  source->clip = AudioClip::Silent("bell", 1);
  source->SetEnabled(false);
  source->Play();
  source->SetEnabled(true);
  go->SetActive(false);
  source->Play();
  EXPECT_EQ(source->PlayCount(), 0);
  EXPECT_FALSE(source->IsPlaying());

  go->SetActive(true);
  source->Play();
  go->SetActive(false);
  EXPECT_FALSE(source->IsPlaying()) << "hiding the object stops it";
}

TEST(AudioSource, VolumeIsClampedAndPlaysReachTheOutput) {
  Engine engine;
  // Declared after the engine and so destroyed before it; the previous output is back in place
  // when the engine goes.
  WithOutput output;
  auto* source = GameObject::Create("music")->AddComponent<AudioSource>();
  const std::pair<float, float> cases[] = {
      {0.3f, 0.3f}, {2, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [in, out] : cases) {
    source->SetVolume(in);
    EXPECT_EQ(source->Volume(), out) << in;
  }
  // A volume change reaches the output even when nothing plays, so the entries from the loop above
  // are dropped first.
  output.journal.clear();
  source->SetVolume(0.5f);
  // A quarter of the sample rate in samples lasts a quarter of a second.
  source->clip = AudioClip::FromSamples("chime", std::vector<float>(AudioClip::SampleRate / 4, 0.1f));
  EXPECT_FLOAT_EQ(source->clip->Length(), 0.25f);
  source->Play();
  source->SetMute(true);
  // The volume scale of 2 multiplies a muted volume, so the one-shot is still passed on, at 0.
  source->PlayOneShot(source->clip, 2);
  source->Stop();
  EXPECT_EQ(output.journal, (std::vector<std::string>{"volume 0.500000", "play chime at 0.500000", "volume 0.000000",
                                                      "play chime at 0.000000 once", "stop"}));
}

TEST(AudioSource, PlayOnAwakeStartsWhenShownAndACopyStartsSilent) {
  Engine engine;
  GameObject* prefab = GameObject::Create("jingle");
  // Hidden before the source is added, so that the clip and the flag are set by the time the
  // object is first shown.
  prefab->SetActive(false);
  auto* source = prefab->AddComponent<AudioSource>();
  source->clip = AudioClip::Silent("jingle", 2);
  source->playOnAwake = true;
  source->SetVolume(0.4f);
  EXPECT_EQ(source->PlayCount(), 0);

  prefab->SetActive(true);
  EXPECT_EQ(source->PlayCount(), 1);
  prefab->SetActive(false);

  // A copy of a hidden object is hidden as well, so it has had no chance to play yet. It takes
  // over the settings but gets an id of its own.
  GameObject* copy = engine::Instantiate(prefab);
  auto* copied = copy->GetComponent<AudioSource>();
  EXPECT_EQ(copied->PlayCount(), 0) << "plays belong to the original";
  EXPECT_FLOAT_EQ(copied->Volume(), 0.4f);
  EXPECT_NE(copied->SourceId(), source->SourceId());
  copy->SetActive(true);
  EXPECT_EQ(copied->PlayCount(), 1);
}

}  // namespace
