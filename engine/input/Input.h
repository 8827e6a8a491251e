#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Vector2.h"

namespace engine {

// Keys a window build reports; the game itself plays through the axes and
// buttons, so this stays small.
enum class Key : uint8_t {
  W, A, S, D, Q, E, F, R,
  Up, Down, Left, Right,
  Space, LeftShift, Escape, Enter, Backspace, Tab,
  Count
};

// What the player's devices say this frame. The platform (window build,
// touch sticks, or a bot) writes it; the game reads it. Each engine has its
// own state, so tests start from rest; without an engine a process-wide
// state is used.
//
// Axes are the virtual-joystick axes "Horizontal", "Vertical", "RotationX",
// "RotationY" and "Depth"; the look axes are per-frame turn amounts. Pointer
// positions are in reference pixels of the overlay canvas (origin at the
// lower left, y up).
class Input {
 public:
  Input() = delete;

  // Unknown names read 0 and are logged once each.
  static float GetAxis(std::string_view name);
  // Unknown names are logged once each and ignored.
  static void SetAxis(std::string_view name, float value);
  static bool HasAxis(std::string_view name);

  static Vector2 PointerPosition();
  static void SetPointerPosition(const Vector2& position);
  // Held down now.
  static bool PointerPressed();
  // Went down / came up during this frame.
  static bool PointerDown();
  static bool PointerUp();
  // Records a change of the pointer button; edges last until ResetFrame().
  static void SetPointerPressed(bool pressed);
  // Wheel steps this frame (positive: away from the player).
  static float WheelDelta();
  static void AddWheelDelta(float steps);

  // Whether the player plays by touch: the on-screen stick and look area
  // are shown (engine::ForControls) only then. Set by the platform; a
  // finger on the screen turns it on.
  static bool TouchControls();
  static void SetTouchControls(bool on);

  static bool IsKeyDown(Key key);
  // Went down during this frame.
  static bool WasKeyPressed(Key key);
  static void SetKey(Key key, bool down);

  // Clears this frame's edges and wheel; axes and held states stay.
  static void ResetFrame();
  // Everything back to rest (the kind of controls stays).
  static void Reset();
};

}  // namespace engine
