#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A state machine per layer with named parameters. There is no skeletal
// data: a state is a name with a clip name, a clip length and a loop flag,
// and the window build shows states as simple poses.
//
// Play() is a request that takes effect at the animator's next update; until
// then the current state, its clip and its time are the old ones. Each
// update advances the current states by frame time × speed, then takes at
// most one transition per layer, then applies the requests.
class Animator final : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  enum class ParameterType { Float, Int, Bool, Trigger };
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  // `If` / `IfNot` test a bool or a set trigger; the others compare a float
  // or int parameter with the threshold.
  struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  // From `from` (empty: any other state) to `to` when every condition holds
  // and, with an exit time, once the normalised time reached it. Triggers a
  // transition tests are used up when it is taken.
  struct Transition {
    std::string from;
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    int32_t layer = 0;
  };
  struct ClipInfo {
    std::string clipName;
    float length = 0;
    float weight = 1;
  };
  struct StateInfo {
    std::string name;
    float length = 0;          // clip length in seconds (0 without a clip)
    float normalizedTime = 0;  // whole loops in the integer part
    bool loop = false;
  };

  // Playback speed of every layer.
  float speed = 1;

  Animator();

  // --- authoring ------------------------------------------------------------
  // Layer 0, "Base Layer", weight 1, always exists. Returns the new index.
  int32_t AddLayer(std::string name, float weight = 0);
  // The first state of a layer is its default. The clip name defaults to
  // the state's name; an empty one means the state has no clip. Throws
  // std::invalid_argument for an unknown layer or a state name used twice.
  void AddState(std::string name, float clipLength, bool loop = false, int32_t layer = 0,
                std::optional<std::string> clipName = std::nullopt);
  void AddParameter(std::string name, ParameterType type, float defaultValue = 0);
  void AddTransition(Transition transition);

  // --- parameters -----------------------------------------------------------
  // Unknown names (or the wrong type) are logged once per name and ignored;
  // reading one gives 0 / false.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- playback -------------------------------------------------------------
  // Requests `state` on `layer` from `normalizedTime`. An unknown state is
  // logged once and ignored; an unknown layer is ignored.
  void Play(std::string_view state, int32_t layer = 0, float normalizedTime = 0);
  bool HasState(std::string_view state, int32_t layer = 0) const;

  StateInfo GetCurrentStateInfo(int32_t layer = 0) const;
  bool IsInState(std::string_view state, int32_t layer = 0) const;
  // The clips playing on the layer now: one entry, or none for a state
  // without a clip or an unknown layer.
  std::vector<ClipInfo> GetCurrentClipInfo(int32_t layer = 0) const;
  std::string GetCurrentClipName(int32_t layer = 0) const;
  float GetCurrentClipLength(int32_t layer = 0) const;

  int32_t LayerCount() const { return static_cast<int32_t>(layers_.size()); }
  int32_t GetLayerIndex(std::string_view name) const;  // -1 when unknown
  float GetLayerWeight(int32_t layer) const;           // 0 for an unknown layer
  // Clamped to [0, 1]; an unknown layer is ignored.
  void SetLayerWeight(int32_t layer, float weight);

 protected:
  void Update() override;

 private:
  struct State {
    std::string name;
    std::string clipName;
    float length;
    bool loop;
  };
  struct Layer {
    std::string name;
    float weight;
    std::vector<State> states;
    int current = -1;  // index into states
    float normalizedTime = 0;
    int pending = -1;
    float pendingTime = 0;
  };
  struct Parameter {
    std::string name;
    ParameterType type;
    float value;
  };

  Parameter* Find(std::string_view name, ParameterType type, bool forWrite) const;
  void WarnOnce(std::string_view what, std::string_view name) const;
  bool Holds(const Condition& condition) const;
  const State* Current(int32_t layer) const;
  static int IndexOf(const Layer& layer, std::string_view state);

  std::vector<Layer> layers_;
  std::vector<Parameter> parameters_;
  std::vector<Transition> transitions_;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
