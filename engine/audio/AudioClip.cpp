/*
 * Builds clips through two factories that fill the private fields first and then hand the clip out
 * as const, so its sharers cannot change it through that pointer.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <utility>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length_ = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0f;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // Read before the samples are moved away; 22050 of them give 0.5 seconds.
  clip->length_ = static_cast<float>(static_cast<double>(samples.size()) / SampleRate);
  clip->samples_ = std::move(samples);
  return clip;
}

}  // namespace engine
