/*
 * Sums playing clips into a stereo buffer. Play appends a voice, and Mix advances each voice's
 * position through its clip and drops the ones that have run out. Volumes are also remembered per
 * source, apart from the voices, so a one-shot can be scaled against its source even when nothing
 * else of it plays. One mutex guards voices, remembered volumes and master volume.
 */
#include "engine/platform/AudioMixer.h"

#include <algorithm>

namespace engine::platform {

void AudioMixer::Play(const audio::PlayRequest& request) {
  if (!request.clip || request.clip->Samples().empty()) return;  // nothing to hear
  std::lock_guard lock(mutex_);
  Voice voice{request.sourceId, request, 0, request.volume, 1};
  auto known = std::find_if(sourceVolumes_.begin(), sourceVolumes_.end(),
                            [&](const auto& p) { return p.first == request.sourceId; });
  if (request.oneShot) {
    // A one-shot's volume is the source's volume times its own scale.
    const float sourceVolume = known != sourceVolumes_.end() ? known->second : 1.0f;
    voice.volume = sourceVolume;
    // The request's volume already includes the source's, so dividing recovers the one-shot's own
    // scale: 0.2 from a source at 0.5 gives 0.4, and SetVolume to 1 then plays it at 0.4. The test
    // avoids dividing by zero.
    voice.scale = sourceVolume > 0 ? request.volume / sourceVolume : request.volume;
  } else {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == request.sourceId && !v.request.oneShot; });
    if (known != sourceVolumes_.end())
      known->second = request.volume;
    else
      sourceVolumes_.emplace_back(request.sourceId, request.volume);
  }
  if (voices_.size() >= MaxVoices) {
    // Drop the oldest one-shot (or else the oldest voice) to make room.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.request.oneShot; });
    // Voices stay in order of arrival, so the first match is the oldest.
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
  }
  voices_.push_back(std::move(voice));
}

void AudioMixer::Stop(uint64_t sourceId) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& v) { return v.source == sourceId; });
  // With its volume forgotten, the source counts as 1 for a later one-shot.
  std::erase_if(sourceVolumes_, [&](const auto& p) { return p.first == sourceId; });
}

void AudioMixer::SetVolume(uint64_t sourceId, float volume) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.source == sourceId) v.volume = volume;
  auto known = std::find_if(sourceVolumes_.begin(), sourceVolumes_.end(),
                            [&](const auto& p) { return p.first == sourceId; });
  if (known != sourceVolumes_.end())
    known->second = volume;
  else
    sourceVolumes_.emplace_back(sourceId, volume);
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
  sourceVolumes_.clear();
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

size_t AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::Mix(float* stereo, size_t frames) {
  std::fill(stereo, stereo + frames * 2, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& samples = v.request.clip->Samples();
    const float gain = v.volume * v.scale * master_;
    for (size_t f = 0; f < frames; ++f) {
      if (v.position >= samples.size()) {
        if (!v.request.loop) break;
        // Play refuses empty clips, so sample 0 exists after wrapping.
        v.position = 0;
      }
      const float s = samples[v.position++] * gain;
      stereo[f * 2] += s;
      stereo[f * 2 + 1] += s;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.request.loop && v.position >= v.request.clip->Samples().size(); });
  // Clamped only after summing: voices at 0.8 and 0.7 reach 1.5 and come out as 1.
  for (size_t i = 0; i < frames * 2; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace engine::platform
