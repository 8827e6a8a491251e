#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/Output.h"

namespace engine::platform {

// Mixes the clips that sources play into interleaved stereo floats at the
// clips' sample rate. Requests come from the main thread, Mix() from the
// audio thread; a lock keeps them apart (held only for short copies).
class AudioMixer {
 public:
  static constexpr size_t MaxVoices = 48;

  // A new clip of a source replaces the one it plays; one-shots overlap.
  void Play(const audio::PlayRequest& request);
  void Stop(uint64_t sourceId);
  // The source's clip and its one-shots follow its volume.
  void SetVolume(uint64_t sourceId, float volume);
  void StopAll();

  void SetMasterVolume(float volume);
  // Fills `frames` stereo frames (2 floats each), clipped to [-1, 1].
  void Mix(float* stereo, size_t frames);

  size_t VoiceCount() const;

 private:
  struct Voice {
    uint64_t source;
    audio::PlayRequest request;
    size_t position = 0;
    float volume = 1;  // the source's volume
    float scale = 1;   // a one-shot's own scale on top of it
  };

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<std::pair<uint64_t, float>> sourceVolumes_;
  float master_ = 1;
};

}  // namespace engine::platform
