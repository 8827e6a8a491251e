/*
 * Computes the game's sounds as sample arrays instead of loading them. Short effects give Synth a
 * function of time, which it samples and shapes with an envelope; jingles go through Notes, which
 * lays decaying tones over one another and passes the sum to Synth. The music fills its own buffer
 * with Wave, a cheaper running sine. Each public method keeps its clip in a local static, so the
 * work is done on the first call and later calls share the result.
 */
#include "content/art/Sounds.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr float Rate = static_cast<float>(engine::AudioClip::SampleRate);
constexpr float TwoPi = 6.28318530718f;

// Noise of our own, so synthesising never draws on the game's seeded generator.
class Noise {
 public:
  // A xorshift step followed by scaling: the low 24 bits, 0 to 16777215, are divided by 8388607
  // and shifted down by one, giving about -1 to 1.
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
  }

 private:
  // The seed must not be zero, because shifting and xoring zero yields zero for ever. As it is
  // fixed, each sound that makes its own Noise comes out the same on every run.
  uint32_t state_ = 0x9E3779B9u;
};

// A clip of `seconds`, each sample from `voice(t)` under an attack-decay envelope.
engine::AudioClipPtr Synth(const char* name, float seconds, float decay, const std::function<float(float)>& voice) {
  const size_t count = static_cast<size_t>(seconds * Rate);
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / Rate;
    // The volume rises from zero over the first 4 ms, so a voice that starts away from zero does
    // not begin with a jump.
    const float attack = std::fmin(1.0f, t / 0.004f);
    samples[i] = std::fmax(-1.0f, std::fmin(1.0f, voice(t) * attack * std::exp(-t * decay)));
  }
  return engine::AudioClip::FromSamples(name, std::move(samples));
}

float Tone(float t, float hz) { return std::sin(TwoPi * hz * t); }

// A sine of `hz` from `start` seconds on, one sample at a time: a turn of
// the last sample's phase rather than a sine of the time (the music's 16 s
// took 40 ms of the first start-up that way, a tenth of that like this).
class Wave {
 public:
  Wave(double hz, double start) {
    // Only the fraction of a turn already completed matters, so whole turns are dropped. A bass of
    // 87.305 Hz starting at 4 s has made 349.22 turns and begins at 0.22 of one.
    const double phase = 2 * Pi * std::fmod(hz * start, 1.0), step = 2 * Pi * hz / Rate;
    cos_ = std::cos(phase);
    sin_ = std::sin(phase);
    stepCos_ = std::cos(step);
    stepSin_ = std::sin(step);
  }
  double Next() {
    const double now = sin_;
    // Both new values need the old pair, so the new cosine waits in a local until the sine has
    // been updated.
    const double c = cos_ * stepCos_ - sin_ * stepSin_;
    sin_ = sin_ * stepCos_ + cos_ * stepSin_;
    cos_ = c;
    return now;
  }

 private:
  static constexpr double Pi = 3.14159265358979323846;
  double cos_, sin_, stepCos_, stepSin_;
};

// Starts one note every `step` seconds and lets the earlier ones ring on. The extra 0.4 s leaves
// room for the last to fade: four notes at 0.12 s make 0.88 s, with the last starting at 0.36.
// Synth gets a decay of zero because each note fades from its own start.
engine::AudioClipPtr Notes(const char* name, const std::vector<float>& hz, float step, float decay) {
  const float seconds = step * static_cast<float>(hz.size()) + 0.4f;
  return Synth(name, seconds, 0, [=](float t) {
    float sum = 0;
    for (size_t k = 0; k < hz.size(); ++k) {
      const float start = step * static_cast<float>(k);
      if (t >= start) sum += 0.35f * Tone(t - start, hz[k]) * std::exp(-(t - start) * decay);
    }
    return sum;
  });
}

}  // namespace

engine::AudioClipPtr Sounds::Click() {
  static auto clip = Synth("click", 0.06f, 70, [](float t) { return 0.6f * Tone(t, 1800); });
  return clip;
}

engine::AudioClipPtr Sounds::LevelUp() {
  static auto clip = Notes("level_up", {523.25f, 659.25f, 783.99f, 1046.5f}, 0.12f, 5);
  return clip;
}

engine::AudioClipPtr Sounds::BoxOpen() {
  static auto clip = [] {
    Noise noise;
    return Synth("box_open", 0.25f, 18, [noise](float t) mutable { return 0.5f * noise.Next() * (0.6f + 0.4f * Tone(t, 180)); });
  }();
  return clip;
}

engine::AudioClipPtr Sounds::Thud() {
  static auto clip = [] {
    Noise noise;
    // The pitch falls faster than the formula suggests, because the changing frequency is
    // multiplied by the time: the phase 70t - 40t² means 70 - 80t Hz, from 70 down to 46 at 0.3 s.
    return Synth("thud", 0.3f, 16, [noise](float t) mutable { return 0.8f * Tone(t, 70 - 40 * t) + 0.2f * noise.Next(); });
  }();
  return clip;
}

engine::AudioClipPtr Sounds::DoorOpen() {
  // The 3 Hz factor works as a slow volume swell that passes through zero every sixth of a second,
  // while the pitch climbs from 220 Hz to about 388.
  static auto clip = Synth("door_open", 0.7f, 4, [](float t) { return 0.4f * Tone(t, 220 + 120 * t) * Tone(t, 3); });
  return clip;
}

engine::AudioClipPtr Sounds::DoorClose() {
  static auto clip = [] {
    Noise noise;
    return Synth("door_close", 0.5f, 10, [noise](float t) mutable { return 0.6f * Tone(t, 90) + 0.25f * noise.Next(); });
  }();
  return clip;
}

engine::AudioClipPtr Sounds::MetalLid() {
  static auto clip = Synth("metal_lid", 0.6f, 7, [](float t) {
    // The three pitches are not multiples of one another, which gives a metallic ring. Together
    // they peak at no more than 0.9, below the limit in Synth.
    return 0.3f * (Tone(t, 410) + Tone(t, 677) + Tone(t, 1123));
  });
  return clip;
}

engine::AudioClipPtr Sounds::Bell() {
  static auto clip = Notes("shop_bell", {1318.5f, 1046.5f}, 0.18f, 4);
  return clip;
}

engine::AudioClipPtr Sounds::ScanBeep() {
  static auto clip = Synth("scan_beep", 0.12f, 6, [](float t) { return 0.5f * Tone(t, 2400); });
  return clip;
}

engine::AudioClipPtr Sounds::Register() {
  static auto clip = Notes("register", {1567.98f, 2093.0f}, 0.07f, 9);
  return clip;
}

engine::AudioClipPtr Sounds::Coins() {
  static auto clip = Notes("coins", {2637.0f, 3136.0f, 2793.8f, 3520.0f}, 0.05f, 12);
  return clip;
}

engine::AudioClipPtr Sounds::ItemPut() {
  static auto clip = Synth("item_put", 0.1f, 40, [](float t) { return 0.5f * Tone(t, 520); });
  return clip;
}

engine::AudioClipPtr Sounds::ItemPutSoft() {
  static auto clip = Synth("item_put_soft", 0.1f, 45, [](float t) { return 0.45f * Tone(t, 440); });
  return clip;
}

engine::AudioClipPtr Sounds::BigBox() {
  static auto clip = [] {
    Noise noise;
    return Synth("big_box", 0.45f, 9, [noise](float t) mutable { return 0.6f * Tone(t, 60) + 0.3f * noise.Next(); });
  }();
  return clip;
}

engine::AudioClipPtr Sounds::Music() {
  // A calm eight-bar loop: a plucked arpeggio over a soft bass, the bass
  // held for a bar, each pluck for a beat.
  static auto clip = [] {
    const float roots[4] = {261.63f, 220.0f, 174.61f, 196.0f};
    const float ratios[8] = {1.0f, 1.25f, 1.5f, 2.0f, 1.5f, 1.25f, 1.0f, 1.5f};
    // A beat is a quarter of a second, so 64 beats make 16 s, and the four roots are gone through
    // twice.
    constexpr size_t BeatSamples = engine::AudioClip::SampleRate / 4, Beats = 8 * 8;
    // Multiplying by this once per sample gives an exponential decay without calling exp each
    // time; over one beat a pluck falls to exp(-2.25), about a tenth.
    const double fade = std::exp(-9.0 / Rate);
    std::vector<float> samples(BeatSamples * Beats);
    float* out = samples.data();
    Wave bass(0, 0);
    for (size_t beat = 0; beat < Beats; ++beat) {
      const float root = roots[(beat / 8) % 4];
      // The bass is renewed only when a bar begins, with the phase its pitch would have at that
      // time; the first beat replaces the silent 0 Hz wave made above. Plucks restart from phase
      // zero on each beat. The two together stay within 0.18 + 0.12 = 0.3, so no limiting is
      // needed.
      if (beat % 8 == 0) bass = Wave(root * 0.5f, static_cast<double>(beat * BeatSamples) / Rate);
      Wave pluck(root * ratios[beat % 8], 0);
      double decay = 1;
      for (size_t i = 0; i < BeatSamples; ++i, decay *= fade)
        *out++ = static_cast<float>(0.18 * pluck.Next() * decay + 0.12 * bass.Next());
    }
    return engine::AudioClip::FromSamples("music_loop", std::move(samples));
  }();
  return clip;
}

}  // namespace content
