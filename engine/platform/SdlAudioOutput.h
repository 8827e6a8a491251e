#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/Output.h"
#include "engine/platform/AudioMixer.h"

namespace engine::platform {

// The speakers: an SDL audio device fed by a mixer. When no device can be
// opened it falls back to SDL's silent "dummy" driver, and if even that
// fails it keeps accepting requests without sound, so the game plays on.
class SdlAudioOutput final : public audio::Output {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void Play(const audio::PlayRequest& request) override { mixer_.Play(request); }
  void Stop(uint64_t sourceId) override { mixer_.Stop(sourceId); }
  void SetVolume(uint64_t sourceId, float volume) override { mixer_.SetVolume(sourceId, volume); }

  // Holds the sound while the window is in the background.
  void SetPaused(bool paused);
  AudioMixer& Mixer() { return mixer_; }
  // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...), empty when silent.
  const std::string& Driver() const { return driver_; }
  bool HasDevice() const { return device_ != 0; }

 private:
  bool OpenDevice();

  AudioMixer mixer_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
  bool forcedDummy_ = false;
  std::string driver_;
};

}  // namespace engine::platform
