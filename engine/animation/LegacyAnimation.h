#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The simple clip player (box lids): named clips with lengths, one playing
// at a time, advanced in its own update.
class LegacyAnimation final : public Component {
  ENGINE_COMPONENT(LegacyAnimation)
 public:
  // Played when the component becomes enabled and active, if set.
  std::string defaultClip;
  bool playAutomatically = true;

  // Throws std::invalid_argument for a name used twice.
  void AddClip(std::string name, float length, bool loop = false);
  bool HasClip(std::string_view name) const;

  // Starts the clip from its beginning, stopping any other; a clip that is
  // already playing goes on without rewinding. False for an unknown clip.
  bool Play(std::string_view name);
  bool Play() { return Play(defaultClip); }
  void Stop();
  bool IsPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  // Name of the playing clip, "" when none.
  std::string PlayingClip() const;
  // Seconds into the playing clip.
  float Time() const { return time_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Clip {
    std::string name;
    float length;
    bool loop;
  };
  int IndexOf(std::string_view name) const;

  std::vector<Clip> clips_;
  int playing_ = -1;
  float time_ = 0;
};

}  // namespace engine
