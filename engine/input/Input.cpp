/*
 * Keeps the axes, pointer, wheel and keys in one State per engine, which Current() looks up on
 * each call; setters write it and getters read it back. Held states last until changed, while
 * edges and wheel steps gather until ResetFrame(), so that call belongs after the game has read a
 * frame and before the next frame's input is written.
 */
#include "engine/input/Input.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 5> AxisNames{"Horizontal", "Vertical", "RotationX", "RotationY", "Depth"};
constexpr size_t KeyCount = static_cast<size_t>(Key::Count);

struct State {
  std::array<float, AxisNames.size()> axes{};
  Vector2 pointer;
  bool pressed = false;
  bool down = false;
  bool up = false;
  float wheel = 0;
  bool touch = false;
  std::array<bool, KeyCount> keys{};
  std::array<bool, KeyCount> keysPressed{};
  std::vector<std::string> warned;
};

// Lives with its engine, so every engine starts from rest.
class InputState final : public Subsystem {
 public:
  explicit InputState(Engine&) {}
  State state;
};

State& Current() {
  if (Engine::HasCurrent()) return Engine::Current().GetSubsystem<InputState>().state;
  static State processWide;
  return processWide;
}

// Returns -1 for an unknown name, which callers must test before indexing. The name is kept in
// `warned`, so asking for it every frame logs it once.
int AxisIndex(std::string_view name) {
  for (size_t i = 0; i < AxisNames.size(); ++i)
    if (AxisNames[i] == name) return static_cast<int>(i);
  State& s = Current();
  for (const auto& w : s.warned)
    if (w == name) return -1;
  s.warned.emplace_back(name);
  Log::Warning("no input axis named '" + std::string(name) + "'");
  return -1;
}

// Values outside the enum all become KeyCount, so one comparison guards both key arrays.
size_t KeyIndex(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < KeyCount ? i : KeyCount;
}

}  // namespace

float Input::GetAxis(std::string_view name) {
  int i = AxisIndex(name);
  return i < 0 ? 0.0f : Current().axes[i];
}

void Input::SetAxis(std::string_view name, float value) {
  int i = AxisIndex(name);
  if (i >= 0) Current().axes[i] = value;
}

bool Input::HasAxis(std::string_view name) {
  for (auto n : AxisNames)
    if (n == name) return true;
  return false;
}

Vector2 Input::PointerPosition() { return Current().pointer; }
void Input::SetPointerPosition(const Vector2& position) { Current().pointer = position; }
bool Input::PointerPressed() { return Current().pressed; }
bool Input::PointerDown() { return Current().down; }
bool Input::PointerUp() { return Current().up; }

// Repeating the current state records no edge. A press and release within one frame leaves down
// and up both true with pressed false, so a quick tap still shows.
void Input::SetPointerPressed(bool pressed) {
  State& s = Current();
  if (pressed == s.pressed) return;
  s.pressed = pressed;
  (pressed ? s.down : s.up) = true;
}

float Input::WheelDelta() { return Current().wheel; }
// Adds up, so steps of 1, 1 and -1 in one frame read as 1.
void Input::AddWheelDelta(float steps) { Current().wheel += steps; }

bool Input::TouchControls() { return Current().touch; }
void Input::SetTouchControls(bool on) { Current().touch = on; }

bool Input::IsKeyDown(Key key) {
  size_t i = KeyIndex(key);
  return i < KeyCount && Current().keys[i];
}

bool Input::WasKeyPressed(Key key) {
  size_t i = KeyIndex(key);
  return i < KeyCount && Current().keysPressed[i];
}

void Input::SetKey(Key key, bool down) {
  size_t i = KeyIndex(key);
  if (i >= KeyCount) return;
  State& s = Current();
  // Key repeat while held is no new press; a release later in the frame leaves the press recorded.
  if (down && !s.keys[i]) s.keysPressed[i] = true;
  s.keys[i] = down;
}

void Input::ResetFrame() {
  State& s = Current();
  s.down = s.up = false;
  s.wheel = 0;
  s.keysPressed.fill(false);
}

void Input::Reset() {
  State& s = Current();
  // Saved before the state is replaced, or unknown axis names would be logged again.
  auto warned = std::move(s.warned);
  const bool touch = s.touch;  // the player's devices stay what they are
  s = State{};
  s.warned = std::move(warned);
  s.touch = touch;
}

}  // namespace engine
