/*
 * Checks sound at two levels: AudioMixer alone, by mixing a few frames and comparing sample
 * values, and the SDL output with an AudioSource playing into its mixer. The mixer tests play
 * mostly constant clips, so a sample is simply the sum of value times volume over the sounding
 * voices. Voices keep their position between mixes, so later checks in a test build on the frames
 * mixed before them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Output.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AudioMixer.h"
#include "engine/platform/SdlAudioOutput.h"

using namespace engine;
using engine::platform::AudioMixer;

namespace {

AudioClipPtr Constant(float value, size_t samples) {
  return AudioClip::FromSamples("tone", std::vector<float>(samples, value));
}

// Returns interleaved stereo, two floats a frame. The 99 fill makes a sample the mixer did not
// write show up, also where silence is expected.
std::vector<float> Mix(AudioMixer& mixer, size_t frames) {
  std::vector<float> out(frames * 2, 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, PlaysClipsAtTheirVolumeAndLetsOneShotsOverlap) {
  AudioMixer mixer;
  mixer.Play({1, Constant(0.5f, 100), 0.5f, false, false});
  std::vector<float> out = Mix(mixer, 10);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f) << "mono clips reach both speakers";

  // A one-shot at scale 1 over it: sources send their volume times the scale.
  mixer.Play({1, Constant(0.2f, 100), 0.5f, false, true});
  out = Mix(mixer, 10);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.1f);
  EXPECT_EQ(mixer.VoiceCount(), 2u);

  mixer.Play({1, Constant(-0.4f, 100), 1, false, false});
  out = Mix(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], -0.4f + 0.1f) << "a new clip replaces the old one; the one-shot plays on";

  mixer.SetVolume(1, 0.25f);
  out = Mix(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], -0.4f * 0.25f + 0.2f * 0.25f) << "the source's volume scales its clip and its one-shots";

  mixer.Stop(1);
  out = Mix(mixer, 4);
  EXPECT_EQ(out, std::vector<float>(8, 0.0f));
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, EndsClipsAtTheirLengthLoopsMusicAndClipsTheSum) {
  AudioMixer mixer;
  mixer.Play({1, Constant(0.3f, 3), 1, false, false});
  mixer.Play({2, AudioClip::FromSamples("music", {0.1f, 0.2f}), 1, true, false});
  std::vector<float> out = Mix(mixer, 6);
  // Both speakers get the same value, so the numbers come in pairs: 0.3 + 0.1, 0.3 + 0.2, 0.3 +
  // 0.1 again as the loop restarts, then the loop alone once the three-sample clip has ended.
  const std::vector<float> expected{0.4f, 0.4f, 0.5f, 0.5f, 0.4f, 0.4f, 0.2f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f};
  for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(mixer.VoiceCount(), 1u) << "the short clip is done, the loop goes on";

  for (uint64_t s = 10; s < 14; ++s) mixer.Play({s, Constant(0.9f, 10), 1, false, false});
  out = Mix(mixer, 1);
  // Four voices at 0.9 and the loop at 0.1 add up to 3.7, which is held at full scale.
  EXPECT_FLOAT_EQ(out[0], 1.0f) << "loud sums are clipped, not wrapped";

  mixer.Play({20, AudioClip::Silent("nothing", 1), 1, false, false});
  EXPECT_EQ(mixer.VoiceCount(), 5u) << "a clip without samples has nothing to mix";
}

TEST(SdlAudioOutput, FallsBackToTheSilentDriverWhenNoDeviceOpens) {
  // A driver that does not exist stands for a machine without sound.
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    platform::SdlAudioOutput output;
    EXPECT_EQ(output.Driver(), "dummy");
    EXPECT_TRUE(output.HasDevice());

    // Installed as the engine's output, sources reach the mixer.
    Engine engine;
    auto* raw = &output;
    // SetOutput takes ownership of what it is given, but output lives on the stack and is
    // inspected below, so this passes the calls on through a pointer it does not own.
    struct Forward final : audio::Output {
      platform::SdlAudioOutput* to;
      explicit Forward(platform::SdlAudioOutput* o) : to(o) {}
      void Play(const audio::PlayRequest& r) override { to->Play(r); }
      void Stop(uint64_t id) override { to->Stop(id); }
      void SetVolume(uint64_t id, float v) override { to->SetVolume(id, v); }
    };
    auto previous = audio::SetOutput(std::make_unique<Forward>(raw));
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->clip = Constant(0.1f, 44100);
    source->loop = true;
    source->Play();
    EXPECT_EQ(output.Mixer().VoiceCount(), 1u);
    source->Stop();
    EXPECT_EQ(output.Mixer().VoiceCount(), 0u);
    // The previous output goes back before output is destroyed, or the installed Forward would
    // point at a dead object.
    audio::SetOutput(std::move(previous));
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
