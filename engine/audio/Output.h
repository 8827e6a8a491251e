#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

// What a source asks the speakers to do.
struct PlayRequest {
  uint64_t sourceId = 0;  // stable for the source's lifetime
  AudioClipPtr clip;
  float volume = 1;  // already 0 when muted
  bool loop = false;
  bool oneShot = false;  // overlaps the source's own clip instead of replacing it
};

// Where sound goes. The headless build has none; the window build installs
// a mixer. Called on the main thread; an implementation hands the work to
// its audio thread.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Play(const PlayRequest& request) = 0;
  // Stops the source's clip and its one-shots.
  virtual void Stop(uint64_t sourceId) = 0;
  virtual void SetVolume(uint64_t sourceId, float volume) = 0;
};

// Installs the output (empty: none) and returns the previous one.
std::unique_ptr<Output> SetOutput(std::unique_ptr<Output> output);
Output* GetOutput();

}  // namespace engine::audio
