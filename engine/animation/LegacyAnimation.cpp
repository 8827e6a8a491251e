/*
 * Keeps a list of named clips and plays at most one of them, held as an index into the list with a
 * time in seconds. Enabling the component may start the default clip, and Update moves the time on
 * by the engine's frame time. A clip that does not loop ends through the same Stop that callers
 * use.
 */
#include "engine/animation/LegacyAnimation.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

void LegacyAnimation::AddClip(std::string name, float length, bool loop) {
  if (IndexOf(name) >= 0) throw std::invalid_argument("animation clip '" + name + "' added twice");
  // A negative, infinite or NaN length is stored as 0. Such a clip stops at its first update, even
  // with the loop flag.
  clips_.push_back({std::move(name), std::isfinite(length) && length > 0 ? length : 0.0f, loop});
}

int LegacyAnimation::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool LegacyAnimation::HasClip(std::string_view name) const { return IndexOf(name) >= 0; }

bool LegacyAnimation::Play(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) return false;
  if (index == playing_) return true;
  playing_ = index;
  time_ = 0;
  return true;
}

void LegacyAnimation::Stop() {
  playing_ = -1;
  time_ = 0;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips_[playing_].name == name;
}

std::string LegacyAnimation::PlayingClip() const { return playing_ >= 0 ? clips_[playing_].name : std::string(); }

void LegacyAnimation::OnEnable() {
  if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void LegacyAnimation::Update() {
  if (playing_ < 0) return;
  const Clip& clip = clips_[playing_];
  time_ += Engine::Current().DeltaTime();
  if (time_ < clip.length) return;
  // fmod keeps the overshoot: with a length of 2, a time of 2.3 goes on from 0.3. A length of 0
  // must not reach it, as the result would be NaN.
  if (clip.loop && clip.length > 0)
    time_ = std::fmod(time_, clip.length);
  else
    Stop();
}

}  // namespace engine
