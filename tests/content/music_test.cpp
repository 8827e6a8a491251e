// The music loop as written down: eight bars of a plucked arpeggio, a beat
// to each note, over a bass held for a bar, every sample where the waves put
// it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "content/art/Sounds.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The loop's sample at time t, straight from its waves.
double Written(double t) {
  const float roots[4] = {261.63f, 220.0f, 174.61f, 196.0f};
  const float ratios[8] = {1.0f, 1.25f, 1.5f, 2.0f, 1.5f, 1.25f, 1.0f, 1.5f};
  const auto beat = static_cast<size_t>(std::floor(t / 0.25));
  const double inBeat = t - 0.25 * static_cast<double>(beat);
  const float root = roots[(beat / 8) % 4];
  return 0.18 * std::sin(2 * Pi * (root * ratios[beat % 8]) * inBeat) * std::exp(-9 * inBeat) +
         0.12 * std::sin(2 * Pi * (root * 0.5f) * t);
}

}  // namespace

TEST(Music, EverySampleIsWhereTheArpeggioAndTheBassPutIt) {
  const auto clip = content::Sounds::Music();
  const auto& samples = clip->Samples();
  constexpr double Rate = engine::AudioClip::SampleRate;
  ASSERT_EQ(samples.size(), static_cast<size_t>(16 * Rate)) << "eight bars of eight quarter-second beats";
  double worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double off = std::fabs(samples[i] - Written(static_cast<double>(i) / Rate));
    if (off > worst) worst = off, at = i;
  }
  EXPECT_LT(worst, 1e-6) << "sample " << at;
  EXPECT_EQ(content::Sounds::Music(), clip) << "made once";
}
