/*
 * Turns play, stop and volume calls into requests to the installed output, and keeps its own
 * record of plays. Whether the clip still plays is worked out from engine time and values saved in
 * Play, so it needs no answer from the output and works without one. Each request carries the
 * source's id, which ties later Stop and SetVolume calls to the same sounds.
 */
#include "engine/audio/AudioSource.h"

#include <atomic>
#include <cmath>

#include "engine/audio/Output.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

uint64_t NextSourceId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

double Now() { return Engine::HasCurrent() ? Engine::Current().Time() : 0.0; }

}  // namespace

AudioSource::AudioSource() : id_(NextSourceId()) {}

// The copy takes a new id, so stopping or muting it does not address the original's sounds.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      mute_(other.mute_),
      id_(NextSourceId()) {}

AudioSource::~AudioSource() {
  if (sounded_)
    if (auto* out = audio::GetOutput()) out->Stop(id_);
}

void AudioSource::SetVolume(float volume) {
  float v = std::isnan(volume) ? 0.0f : Mathf::Clamp01(volume);
  // Compared after clamping: at volume 1, a call with 1.5 sends nothing.
  if (v == volume_) return;
  volume_ = v;
  if (auto* out = audio::GetOutput()) out->SetVolume(id_, EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
  if (mute == mute_) return;
  mute_ = mute;
  if (auto* out = audio::GetOutput()) out->SetVolume(id_, EffectiveVolume());
}

bool AudioSource::CanPlay() const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("cannot play a disabled audio source on '" + (GetGameObject() ? Name() : std::string()) + "'");
  return false;
}

void AudioSource::Play() {
  if (!clip || !CanPlay()) return;
  playing_ = true;
  startedAt_ = Now();
  // Length and loop flag are saved per play, so changing clip or loop later does not alter what
  // IsPlaying says about this one.
  playingLength_ = clip->Length();
  playingLoop_ = loop;
  plays_.push_back({startedAt_, clip->name, false});
  sounded_ = true;
  if (auto* out = audio::GetOutput()) out->Play({id_, clip, EffectiveVolume(), loop, false});
}

void AudioSource::Stop() {
  playing_ = false;
  if (sounded_)
    if (auto* out = audio::GetOutput()) out->Stop(id_);
}

bool AudioSource::IsPlaying() const {
  if (!playing_) return false;
  // A clip of 2 seconds started at 10.0 counts as playing until just before 12.0.
  return playingLoop_ || Now() < startedAt_ + playingLength_;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot || !CanPlay()) return;
  plays_.push_back({Now(), oneShot->name, true});
  sounded_ = true;
  // The scale has no upper limit: volume 0.4 with scale 2 sends 0.8.
  float scale = std::isnan(volumeScale) ? 0.0f : Mathf::Max(volumeScale, 0.0f);
  if (auto* out = audio::GetOutput()) out->Play({id_, oneShot, EffectiveVolume() * scale, false, true});
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
