#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: a name, a length and, for clips synthesised by content, its
// samples (mono floats in [-1, 1]). Shared between the sources that play it.
class AudioClip {
 public:
  static constexpr int SampleRate = 44100;

  std::string name;

  // A clip known only by name and length (nothing to mix).
  static std::shared_ptr<const AudioClip> Silent(std::string name, float lengthSeconds);
  // A clip of mono samples at SampleRate; its length follows from them.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples);

  float Length() const { return length_; }
  const std::vector<float>& Samples() const { return samples_; }

 private:
  float length_ = 0;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
