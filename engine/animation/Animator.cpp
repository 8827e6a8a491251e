/*
 * Runs one small state machine per layer: which state is current and how far it has played. Setup
 * adds layers, states, parameters and transitions; afterwards callers write parameters or ask for
 * a state with Play, and neither changes the current state at once. Update does that: per layer it
 * advances the time, takes at most one transition, then applies a waiting Play. Duplicate states
 * and parameters throw, while wrong names at run time only warn once or do nothing.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
const char* TypeWord(Animator::ParameterType type) {
  switch (type) {
    case Animator::ParameterType::Float: return "float";
    case Animator::ParameterType::Int: return "int";
    case Animator::ParameterType::Bool: return "bool";
    case Animator::ParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

Animator::Animator() { layers_.push_back({"Base Layer", 1, {}}); }

// A NaN weight becomes 0. Layer 0 exists from construction, so the first call returns 1.
int32_t Animator::AddLayer(std::string name, float weight) {
  layers_.push_back({std::move(name), std::isnan(weight) ? 0.0f : Mathf::Clamp01(weight), {}});
  return LayerCount() - 1;
}

void Animator::AddState(std::string name, float clipLength, bool loop, int32_t layer,
                        std::optional<std::string> clipName) {
  if (layer < 0 || layer >= LayerCount()) throw std::invalid_argument("animator has no layer " + std::to_string(layer));
  Layer& l = layers_[layer];
  if (IndexOf(l, name) >= 0) throw std::invalid_argument("animator state '" + name + "' added twice");
  float length = std::isfinite(clipLength) && clipLength > 0 ? clipLength : 0.0f;
  // Copies name before it is moved away on the next line. An omitted clip name means the clip is
  // called like the state; an empty one marks a state without a clip, for which the clip getters
  // report nothing.
  std::string clip = clipName ? std::move(*clipName) : name;
  l.states.push_back({std::move(name), std::move(clip), length, loop});
  // The first state added to a layer becomes its starting state.
  if (l.current < 0) l.current = 0;
}

// All types share one float slot, so defaults are normalised here: an int is saturated, a bool or
// trigger becomes 0 or 1 (0.5 gives 1).
void Animator::AddParameter(std::string name, ParameterType type, float defaultValue) {
  for (auto& p : parameters_)
    if (p.name == name) throw std::invalid_argument("animator parameter '" + name + "' added twice");
  if (type == ParameterType::Int) defaultValue = static_cast<float>(Mathf::detail::SaturateToInt(defaultValue));
  if (type == ParameterType::Bool || type == ParameterType::Trigger) defaultValue = defaultValue != 0 ? 1.0f : 0.0f;
  parameters_.push_back({std::move(name), type, defaultValue});
}

// Stored unchecked; Update resolves the state names, so states may be added afterwards. The order
// of adding is the priority, as the first match wins.
void Animator::AddTransition(Transition transition) { transitions_.push_back(std::move(transition)); }

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(std::string_view what, std::string_view name) const {
  // The key joins problem and name, so reading and setting the same missing parameter warn once
  // each.
  std::string key = std::string(what) + ":" + std::string(name);
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  std::string owner = GetGameObject() ? Name() : std::string("?");
  Log::Warning("animator on '" + owner + "': " + std::string(what) + " '" + std::string(name) + "'");
}

// Const so that getters can share it; the cast lets the setters write through the result. The type
// must match exactly, with no conversion. The pointer is good only until AddParameter grows the
// list.
Animator::Parameter* Animator::Find(std::string_view name, ParameterType type, bool forWrite) const {
  for (const auto& p : parameters_)
    if (p.name == name) {
      if (p.type == type) return const_cast<Parameter*>(&p);
      WarnOnce(std::string("parameter is not a ") + TypeWord(type) + ":", name);
      return nullptr;
    }
  WarnOnce(forWrite ? "no parameter to set" : "no parameter to read", name);
  return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = Find(name, ParameterType::Float, true)) p->value = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Find(name, ParameterType::Float, false);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
  if (Parameter* p = Find(name, ParameterType::Int, true)) p->value = static_cast<float>(value);
}
int32_t Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Find(name, ParameterType::Int, false);
  return p ? static_cast<int32_t>(p->value) : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = Find(name, ParameterType::Bool, true)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Find(name, ParameterType::Bool, false);
  return p && p->value != 0;
}
void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = Find(name, ParameterType::Trigger, true)) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Find(name, ParameterType::Trigger, true)) p->value = 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return std::any_of(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
}

// ---------------------------------------------------------------- playback

int Animator::IndexOf(const Layer& layer, std::string_view state) {
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == state) return static_cast<int>(i);
  return -1;
}

void Animator::Play(std::string_view state, int32_t layer, float normalizedTime) {
  if (layer < 0 || layer >= LayerCount()) return;
  Layer& l = layers_[layer];
  int index = IndexOf(l, state);
  if (index < 0) {
    WarnOnce("no state to play on layer " + std::to_string(layer) + ":", state);
    return;
  }
  // Only noted here; Update switches, so the getters still report the old state until then. A
  // second Play on the layer before that replaces the first.
  l.pending = index;
  l.pendingTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
}

bool Animator::HasState(std::string_view state, int32_t layer) const {
  return layer >= 0 && layer < LayerCount() && IndexOf(layers_[layer], state) >= 0;
}

const Animator::State* Animator::Current(int32_t layer) const {
  if (layer < 0 || layer >= LayerCount()) return nullptr;
  const Layer& l = layers_[layer];
  return l.current >= 0 ? &l.states[l.current] : nullptr;
}

Animator::StateInfo Animator::GetCurrentStateInfo(int32_t layer) const {
  const State* s = Current(layer);
  if (!s) return {};
  // The time is not wrapped, even for a loop: 2.5 means halfway through the third pass.
  return {s->name, s->clipName.empty() ? 0.0f : s->length, layers_[layer].normalizedTime, s->loop};
}

bool Animator::IsInState(std::string_view state, int32_t layer) const {
  const State* s = Current(layer);
  return s && s->name == state;
}

std::vector<Animator::ClipInfo> Animator::GetCurrentClipInfo(int32_t layer) const {
  const State* s = Current(layer);
  if (!s || s->clipName.empty()) return {};
  return {{s->clipName, s->length, 1}};
}

std::string Animator::GetCurrentClipName(int32_t layer) const {
  auto clips = GetCurrentClipInfo(layer);
  return clips.empty() ? std::string() : clips.front().clipName;
}

float Animator::GetCurrentClipLength(int32_t layer) const {
  auto clips = GetCurrentClipInfo(layer);
  return clips.empty() ? 0.0f : clips.front().length;
}

int32_t Animator::GetLayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

float Animator::GetLayerWeight(int32_t layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int32_t layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) return;
  layers_[layer].weight = std::isnan(weight) ? 0.0f : Mathf::Clamp01(weight);
}

bool Animator::Holds(const Condition& c) const {
  const Parameter* p = nullptr;
  for (const auto& q : parameters_)
    if (q.name == c.parameter) p = &q;
  // An unknown parameter fails every mode, IfNot and NotEqual included.
  if (!p) return false;
  switch (c.mode) {
    case ConditionMode::If: return p->value != 0;
    case ConditionMode::IfNot: return p->value == 0;
    case ConditionMode::Greater: return p->value > c.threshold;
    case ConditionMode::Less: return p->value < c.threshold;
    case ConditionMode::Equals: return p->value == c.threshold;
    case ConditionMode::NotEqual: return p->value != c.threshold;
  }
  return false;
}

void Animator::Update() {
  float dt = Engine::Current().DeltaTime() * speed;
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& l = layers_[li];
    if (l.current < 0) continue;
    const State& s = l.states[l.current];
    // A step of 0.02 s in a 0.5 s clip adds 0.04. A zero length leaves the time standing still,
    // which also avoids dividing by zero.
    if (s.length > 0) l.normalizedTime += dt / s.length;

    for (const Transition& t : transitions_) {
      if (t.layer != static_cast<int32_t>(li)) continue;
      // An empty from matches any state except the target itself, which would otherwise restart
      // again and again while the conditions hold. A named from may lead back to itself.
      bool fromHere = t.from.empty() ? t.to != s.name : t.from == s.name;
      if (!fromHere) continue;
      int to = IndexOf(l, t.to);
      if (to < 0) continue;
      if (t.hasExitTime && l.normalizedTime < t.exitTime) continue;
      if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
      // An empty condition list passes, which is how a transition by exit time alone gets through.
      if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const Condition& c) { return Holds(c); }))
        continue;
      // Triggers are used up only when the transition is really taken. Later layers in the same
      // Update already see them as 0.
      for (const Condition& c : t.conditions)
        for (auto& p : parameters_)
          if (p.name == c.parameter && p.type == ParameterType::Trigger) p.value = 0;
      l.current = to;
      l.normalizedTime = 0;
      break;
    }

    // Applied last, so Play overrides a transition taken in this same pass, though the triggers
    // that one used stay cleared. No time is added to the requested start until the next Update.
    if (l.pending >= 0) {
      l.current = l.pending;
      l.normalizedTime = l.pendingTime;
      l.pending = -1;
    }
  }
}

}  // namespace engine
