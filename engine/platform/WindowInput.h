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
class Dialog;
class Engine;
class InputField;
class ScrollRect;
class Slider;
class TouchLookArea;
class TouchStick;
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
// Keys: W/A/S/D and the arrows walk; while the pointer is captured (look
// mode) mouse movement looks around and the cursor is hidden; otherwise the
// mouse works the interface. Look mode is on while a first-person screen
// (a canvas with mouseLook) is up, until Tab or Esc frees the pointer; Tab
// or the held right button looks again. A Dialog frees the pointer while
// it is shown and takes the keys: Enter, Esc, digits, '.' and Backspace;
// walking stops meanwhile. When the last dialog closes, look mode is back.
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
  // Follows the interface as the frame left it: dialogs that opened or
  // closed, a first-person screen that came. Call after the engine's frame,
  // before the next events.
  void Follow();
  // Lets go of every key, button and capture (focus lost, dialog opened).
  void ReleaseAll();

  bool PointerCaptured() const { return captured_; }
  // Turns look mode on or off (a dialog keeps the pointer free meanwhile).
  void SetPointerCaptured(bool captured);
  // Whether a text field is taking the keyboard.
  InputField* FocusedField() const;
  // For the look of buttons under the mouse.
  gl::UiPointer Pointer() const;
  // A click came while the pointer was captured: the window should say how
  // to free it. True for a short while after such a click.
  bool PointerHintDue() const;
  const InputSettings& Settings() const { return settings_; }

  // Acts as the key's shortcut; true when a button was clicked.
  bool RunShortcut(KeyCode key);
  // Clicks the shown, uncovered button of this name as a mouse click would.
  bool ClickButtonNamed(const std::string& objectName);

 private:
  // One press until it lifts: the mouse's left button (device -1, SDL's
  // mouse touch id) or a finger of a touch device.
  struct Contact {
    int64_t device = 0, finger = 0;
    Vector2 landed, at;  // window pixels
    Ref<Button> pressed;
    Ref<Slider> dragging;
    Ref<ScrollRect> scroll;  // fingers: the list under them, dragged once they move
    bool scrolling = false;
    Ref<TouchStick> stick;
    Ref<TouchLookArea> look;
    Vector2 turned;  // look area: canvas units dragged since the last frame
    bool pointer = false;  // this finger is engine::Input's pointer
    bool lifted = false;   // gone once this frame has read its last turn
  };

  const gl::UiLayout& LayOut();
  Contact* FindContact(int64_t device, int64_t finger);
  void Press(int64_t device, int64_t finger, const Vector2& pixel);
  void Drag(Contact& contact, const Vector2& pixel);
  void Lift(int64_t device, int64_t finger, const Vector2& pixel);
  // Lets go of every press, or only the mouse's.
  void DropContacts(bool mouseOnly = false);
  // Touch stick and look area axes of this frame, by axis name.
  float TouchAxis(const std::string& name) const;
  // Lets go of sticks and look areas that are no longer shown.
  void DropHiddenControls();
  bool HandleFinger(const SDL_Event& event);
  // engine::Input's pointer to this pixel.
  void PointAt(const Vector2& pixel);
  // The mouse moved here (not in look mode); its left button went down or up.
  void PointerMoved(const Vector2& pixel);
  void PointerPressed(const SDL_Event& event, bool down);
  void Wheel(float steps);
  void DragSlider(Slider& slider, const Vector2& pixel);
  void Focus(InputField& field, bool selectAll);
  void EndEditing();
  void SetMoveKey(int scancode, bool down);
  // Captures the pointer when look mode or the right button asks for it
  // and no dialog is open.
  void ApplyCapture();
  // A key for the dialog on top; true when it used the key.
  bool DialogKey(const SDL_Event& event);

  Engine& engine_;
  InputSettings settings_;
  gl::UiLayout layout_;
  int width_ = 1280, height_ = 720;

  bool captured_ = false;
  bool lookOn_ = false;      // look mode chosen (Tab, Esc, a first-person screen)
  bool rightHeld_ = false;   // looking while the right button is held
  bool dialogOpen_ = false;  // as the last frame left the interface
  bool lookScreen_ = false;  // a first-person screen was up, with no dialog
  Ref<Dialog> topDialog_;
  uint32_t hintUntil_ = 0;   // SDL ticks
  float lookX_ = 0, lookY_ = 0;
  bool forward_ = false, back_ = false, left_ = false, right_ = false;
  bool arrowForward_ = false, arrowBack_ = false, arrowLeft_ = false, arrowRight_ = false;

  Vector2 pointer_;
  bool pointerInside_ = false;
  std::vector<Contact> contacts_;
  Ref<InputField> focused_;
};

}  // namespace engine::platform
