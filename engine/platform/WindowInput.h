#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/render/gl/UiPainter.h"

union SDL_Event;

namespace engine {
class Button;
class Engine;
class InputField;
class Slider;
}  // namespace engine

namespace engine::platform {

// An SDL key code: letters are their lower-case ASCII ('e'), the space bar
// is ' ', so a table needs no SDL header.
using KeyCode = int32_t;

// A keyboard shortcut for an on-screen button: pressing the key acts like
// clicking the first button of that name that is shown and not covered.
// A key may have several entries; they are tried in table order.
struct KeyBinding {
  KeyCode key;
  std::string buttonObjectName;
};

struct InputSettings {
  // Look axis units per pixel of mouse movement (the game turns by
  // axis × sensitivity degrees).
  float mouseLookScale = 0.025f;
  bool invertLookY = false;
  std::vector<KeyBinding> shortcuts;
};

// Turns SDL events into what the game reads: the joystick axes, the
// pointer and keys of engine::Input, and presses on the shown interface
// (buttons, input fields, sliders, scroll views), hit-tested on the
// interface as it is at the moment of the event.
//
// Keys: W/A/S/D and the arrows walk; while the pointer is captured (right
// mouse button held, or Tab toggles) mouse movement looks around and the
// cursor is hidden; otherwise the mouse works the interface.
class WindowInput {
 public:
  WindowInput(Engine& engine, InputSettings settings);

  // Window size in the coordinates of mouse events.
  void SetWindowSize(int width, int height);
  // Returns true when the event was used.
  bool HandleEvent(const SDL_Event& event);
  // Writes this frame's axes; call before the engine's frame.
  void BeginFrame();
  // Clears the frame's edges; call after the engine's frame.
  void EndFrame();
  // Lets go of every key, button and capture (focus lost, dialog opened).
  void ReleaseAll();

  bool PointerCaptured() const { return captured_; }
  void SetPointerCaptured(bool captured);
  // Whether a text field is taking the keyboard.
  InputField* FocusedField() const;
  // For the look of buttons under the mouse.
  gl::UiPointer Pointer() const;
  const InputSettings& Settings() const { return settings_; }

  // Acts as the key's shortcut; true when a button was clicked.
  bool RunShortcut(KeyCode key);
  // Clicks the shown, uncovered button of this name as a mouse click would.
  bool ClickButtonNamed(const std::string& objectName);

 private:
  const gl::UiLayout& LayOut();
  void PointerDown(const Vector2& pixel);
  void PointerUp(const Vector2& pixel);
  void PointerMoved(const Vector2& pixel);
  void Wheel(float steps);
  void DragSlider(const Vector2& pixel);
  void EndEditing();
  void SetMoveKey(int scancode, bool down);

  Engine& engine_;
  InputSettings settings_;
  gl::UiLayout layout_;
  int width_ = 1280, height_ = 720;

  bool captured_ = false;
  bool capturedByButton_ = false;
  float lookX_ = 0, lookY_ = 0;
  bool forward_ = false, back_ = false, left_ = false, right_ = false;
  bool arrowForward_ = false, arrowBack_ = false, arrowLeft_ = false, arrowRight_ = false;

  Vector2 pointer_;
  bool pointerInside_ = false;
  Ref<Button> pressed_;
  Ref<Slider> dragging_;
  Ref<InputField> focused_;
};

}  // namespace engine::platform
