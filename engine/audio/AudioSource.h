#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips. Every accepted play is recorded (time and clip name) so
// tests and the headless report can see what sounded; with an output
// installed (engine::audio::SetOutput) the request also reaches the
// speakers.
class AudioSource final : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  struct PlayRecord {
    double time;  // engine time of the play
    std::string clipName;
    bool oneShot;
  };

  AudioClipPtr clip;
  bool loop = false;
  // Plays the clip each time the source becomes enabled and active.
  bool playOnAwake = false;

  AudioSource();
  AudioSource(const AudioSource& other);  // a copy starts silent, with no plays recorded
  ~AudioSource() override;

  float Volume() const { return volume_; }
  // Clamped to [0, 1]; not a number counts as 0.
  void SetVolume(float volume);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);

  // Starts the clip from its beginning. A disabled or inactive source, or one
  // without a clip, plays nothing and records nothing.
  void Play();
  void Stop();
  // The clip plays for its length after Play (forever when looping), measured
  // in engine time; one-shots do not count.
  bool IsPlaying() const;
  // Plays a clip over whatever is playing, without changing `clip`.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

  int32_t PlayCount() const { return static_cast<int32_t>(plays_.size()); }
  const std::vector<PlayRecord>& Plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }

  uint64_t SourceId() const { return id_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CanPlay() const;
  float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }

  float volume_ = 1;
  bool mute_ = false;
  bool playing_ = false;
  double startedAt_ = 0;
  float playingLength_ = 0;
  bool playingLoop_ = false;
  bool sounded_ = false;  // something was sent to the output
  std::vector<PlayRecord> plays_;
  uint64_t id_;
};

}  // namespace engine
