/*
 * Turns SDL keyboard, mouse and finger events into the engine's input: key states, movement and
 * look axes, typed text and button clicks. Events arriving between frames update held flags and
 * gathered mouse motion, which BeginFrame() converts into axes before the engine's frame. After
 * the frame Follow() lays the interface out again and notes which dialog is on top, and the next
 * events are judged by that. Mouse capture is derived in one place, ApplyCapture(), from the
 * chosen look mode, the right button and whether a dialog is open.
 */
#include "engine/platform/WindowInput.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/InputField.h"

namespace engine::platform {

namespace {

// Scancodes name key positions, so W, A, S and D stay in the same place on other keyboard layouts.
// When it returns false, `key` is left unset and must not be read.
bool EngineKey(int scancode, Key& key) {
  switch (scancode) {
    case SDL_SCANCODE_W: key = Key::W; return true;
    case SDL_SCANCODE_A: key = Key::A; return true;
    case SDL_SCANCODE_S: key = Key::S; return true;
    case SDL_SCANCODE_D: key = Key::D; return true;
    case SDL_SCANCODE_Q: key = Key::Q; return true;
    case SDL_SCANCODE_E: key = Key::E; return true;
    case SDL_SCANCODE_F: key = Key::F; return true;
    case SDL_SCANCODE_R: key = Key::R; return true;
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_LSHIFT: key = Key::LeftShift; return true;
    case SDL_SCANCODE_ESCAPE: key = Key::Escape; return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: key = Key::Enter; return true;
    case SDL_SCANCODE_BACKSPACE: key = Key::Backspace; return true;
    case SDL_SCANCODE_TAB: key = Key::Tab; return true;
    default: return false;
  }
}

bool IsEnter(int scancode) { return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER; }

// The character a key types into a number field, or 0.
char NumberKey(SDL_Keycode key) {
  // Works on keycodes, which follow the keyboard layout, since here the character matters and not
  // the position.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<char>('0' + (key - SDLK_0));
  // SDL orders the keypad from 1 to 9 with 0 after them, so 0 needs its own line. Keypad 5 gives
  // '1' + 4, which is '5'.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
  if (key == SDLK_KP_0) return '0';
  // A comma is taken as the decimal point too, for keyboards that have one there.
  if (key == SDLK_PERIOD || key == SDLK_KP_PERIOD || key == SDLK_KP_DECIMAL || key == SDLK_COMMA) return '.';
  return 0;
}

// How long the hint to free the pointer stays after a click in look mode.
constexpr uint32_t PointerHintMs = 2500;

}  // namespace

WindowInput::WindowInput(Engine& engine, InputSettings settings) : engine_(engine), settings_(std::move(settings)) {}

void WindowInput::SetWindowSize(int width, int height) {
  // A size of 0 is stored as 1, so the layout is not built for an empty area.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

// Builds the layout anew on each call, in window coordinates like the mouse events. The reference
// is to the one shared layout_, so a later call overwrites what an earlier one returned.
const gl::UiLayout& WindowInput::LayOut() {
  layout_.Build(engine_, static_cast<float>(width_), static_cast<float>(height_));
  return layout_;
}

// Null when the field is gone and also when it lost its focus by itself, so callers need not tell
// the two apart.
InputField* WindowInput::FocusedField() const {
  InputField* f = focused_.Get();
  return f && f->IsFocused() ? f : nullptr;
}

// SDL_TICKS_PASSED stays right when the tick counter wraps around. A click at tick 10000 shows the
// hint until 12500, or until the pointer is freed.
bool WindowInput::PointerHintDue() const { return captured_ && !SDL_TICKS_PASSED(SDL_GetTicks(), hintUntil_); }

// Sets the lasting choice of look mode, while rightHeld_ is the passing one. Under an open dialog
// the choice is just remembered and takes effect once the dialog is gone.
void WindowInput::SetPointerCaptured(bool captured) {
  lookOn_ = captured;
  if (!captured) rightHeld_ = false;
  ApplyCapture();
}

void WindowInput::ApplyCapture() {
  // An open dialog outranks both wishes for capture. Letting go of the right button therefore
  // frees the cursor only if look mode was not chosen as well.
  const bool want = !dialogOpen_ && (lookOn_ || rightHeld_);
  if (want == captured_) return;
  captured_ = want;
  SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
  // Motion gathered before the switch is thrown away, so the view does not jump.
  lookX_ = lookY_ = 0;
  // The hidden cursor lets go of what the mouse held; fingers keep theirs.
  if (want) DropContacts(true);
}

// Runs after the engine's frame and compares the interface with what the last call saw. It acts on
// changes, not on states: a dialog that merely stays open does not grab the focus again each
// frame.
void WindowInput::Follow() {
  const gl::UiLayout& shown = LayOut();
  Dialog* top = shown.TopDialog();
  if (top != topDialog_.Get()) {
    topDialog_ = top;
    if (top) {
      // A dialog that just opened: the mouse is for clicking it now, and
      // its field is ready for the keys, the old text selected.
      rightHeld_ = false;
      DropContacts();
      if (InputField* field = top->field.Get(); field && shown.NodeOf(*field->GetGameObject())) {
        // Another field still being edited is finished first, because focused_ can hold just one.
        if (FocusedField() && FocusedField() != field) EndEditing();
        Focus(*field, true);
      }
    }
  }
  // Must be set before ApplyCapture() below, which reads it to free the cursor for the dialog.
  dialogOpen_ = top != nullptr;
  // A first-person screen that comes up (the shop, or a dialog over it
  // closing) brings look mode back.
  const bool screen = shown.WantsMouseLook();
  // Fires only when the screen newly wants mouse look, so a player who freed the pointer with Tab
  // or Esc keeps it free while that screen stays up.
  if (screen && !lookScreen_) lookOn_ = true;
  lookScreen_ = screen;
  ApplyCapture();
}

// Lets go of everything held, for when the game is paused and key-up events no longer come
// through; a key held at that moment would otherwise stay down.
void WindowInput::ReleaseAll() {
  forward_ = back_ = left_ = right_ = false;
  arrowForward_ = arrowBack_ = arrowLeft_ = arrowRight_ = false;
  rightHeld_ = false;
  // Look mode stays chosen: it comes back with the focus.
  if (captured_) {
    // Cleared directly and not through ApplyCapture(), which would see lookOn_ still set and keep
    // the mouse. The next Follow() captures it again.
    captured_ = false;
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  DropContacts();
  lookX_ = lookY_ = 0;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::SetKey(static_cast<Key>(k), false);
  Input::SetPointerPressed(false);
}

void WindowInput::Focus(InputField& field, bool selectAll) {
  // A field that refuses the focus changes nothing: the previous field stays remembered and text
  // input is not started.
  if (!field.Focus(selectAll)) return;
  focused_ = &field;
  SDL_StartTextInput();
}

// Can be called with no field or with one that already lost its focus; text input is stopped in
// either case.
void WindowInput::EndEditing() {
  if (InputField* f = focused_.Get(); f && f->IsFocused()) f->EndEdit();
  focused_.Reset();
  SDL_StopTextInput();
}

// Letters and arrows have separate flags, so releasing Up while W is still held does not stop the
// walk.
void WindowInput::SetMoveKey(int scancode, bool down) {
  switch (scancode) {
    case SDL_SCANCODE_W: forward_ = down; break;
    case SDL_SCANCODE_S: back_ = down; break;
    case SDL_SCANCODE_A: left_ = down; break;
    case SDL_SCANCODE_D: right_ = down; break;
    case SDL_SCANCODE_UP: arrowForward_ = down; break;
    case SDL_SCANCODE_DOWN: arrowBack_ = down; break;
    case SDL_SCANCODE_LEFT: arrowLeft_ = down; break;
    case SDL_SCANCODE_RIGHT: arrowRight_ = down; break;
    default: break;
  }
}

// Offers a key to the top dialog and returns true when it is used up. Digits and Backspace reach
// the dialog's field even without focus, so a number can be typed straight away.
bool WindowInput::DialogKey(const SDL_Event& e) {
  Dialog* top = dialogOpen_ ? topDialog_.Get() : nullptr;
  if (!top) return false;
  const int sc = e.key.keysym.scancode;
  const auto shown = [&](const Component* c) { return c && LayOut().NodeOf(*c->GetGameObject()); };
  // Enter is used up even when the confirm button is not shown, so it does not act on what lies
  // behind the dialog. A held key does not click again.
  if (IsEnter(sc)) {
    if (!e.key.repeat && shown(top->confirm.Get())) top->confirm->Click();
    return true;
  }
  if (sc == SDL_SCANCODE_ESCAPE) {
    // Returning false lets this Esc travel on to the window, which then frees the pointer or asks
    // about quitting.
    if (!shown(top->close.Get())) return false;  // one the rules keep open
    if (!e.key.repeat) top->close->Click();
    return true;
  }
  InputField* field = top->field.Get();
  if (!field || !field->interactable || !shown(field)) return false;
  if (sc == SDL_SCANCODE_BACKSPACE) {
    field->Backspace();
    return true;
  }
  if (const char typed = NumberKey(e.key.keysym.sym)) {
    field->Type(std::string(1, typed));
    return true;
  }
  return false;
}

// Several bindings may share a key: they are tried in order, and the first whose button could be
// clicked ends the search.
bool WindowInput::RunShortcut(KeyCode key) {
  for (const KeyBinding& b : settings_.shortcuts)
    if (b.key == key && ClickButtonNamed(b.buttonObjectName)) return true;
  return false;
}

// Returns true when the event is used up. What comes back false is left to GameWindow, which acts
// on F11 and Esc.
bool WindowInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return HandleFinger(e);
    default: break;
  }
  // The mouse SDL makes up from a finger: the finger is handled as itself.
  if ((e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) ||
      ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID) ||
      (e.type == SDL_MOUSEWHEEL && e.wheel.which == SDL_TOUCH_MOUSEID))
    return true;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (captured_) {
        // Several motions can arrive within one frame, so they are added up: 3 and then 5 turn the
        // view by 8.
        lookX_ += static_cast<float>(e.motion.xrel);
        lookY_ += static_cast<float>(e.motion.yrel);
      } else {
        PointerMoved({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_RIGHT) {
        if (!dialogOpen_) {
          rightHeld_ = true;
          ApplyCapture();
        }
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        if (captured_)
          hintUntil_ = SDL_GetTicks() + PointerHintMs;  // the cursor is hidden: say how to get it
        else
          PointerPressed(e, true);
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_RIGHT) {
        rightHeld_ = false;
        ApplyCapture();
      } else if (e.button.button == SDL_BUTTON_LEFT && !captured_) {
        PointerPressed(e, false);
      }
      return true;
    case SDL_MOUSEWHEEL: {
      // The precise value keeps the fractions of smooth wheels; the whole steps stand in when it
      // is 0.
      float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      Wheel(steps);
      return true;
    }
    case SDL_TEXTINPUT:
      // Characters for a focused field arrive here and not through key-down, so a digit is not
      // typed twice.
      if (InputField* f = FocusedField()) {
        f->Type(e.text.text);
        return true;
      }
      return false;
    case SDL_KEYDOWN: {
      const int sc = e.key.keysym.scancode;
      Key key;
      if (InputField* f = FocusedField()) {
        // The field has the keyboard: no walking or shortcuts while typing.
        if (sc == SDL_SCANCODE_BACKSPACE) {
          f->Backspace();
        } else if (IsEnter(sc) || sc == SDL_SCANCODE_ESCAPE) {
          // Editing ends before the dialog gets the key. Without a dialog, Esc simply leaves the
          // field and is used up, so the quit question does not appear.
          EndEditing();
          // Enter in a dialog's field confirms the dialog, Esc closes it.
          DialogKey(e);
        }
        return true;
      }
      // Noted even while a dialog is open: BeginFrame() holds the axes at 0 until it closes, and a
      // key still held then starts the walk.
      SetMoveKey(sc, true);
      if (DialogKey(e)) return true;
      if (EngineKey(sc, key)) Input::SetKey(key, true);
      // Repeats stop here, so holding a key neither toggles look mode over and over nor fires a
      // shortcut again.
      if (e.key.repeat) return true;
      if (sc == SDL_SCANCODE_TAB) {
        if (!dialogOpen_) SetPointerCaptured(!captured_);
        return true;
      }
      if (RunShortcut(e.key.keysym.sym)) return true;
      return sc != SDL_SCANCODE_ESCAPE && !IsEnter(sc) && sc != SDL_SCANCODE_F11;
    }
    case SDL_KEYUP: {
      const int sc = e.key.keysym.scancode;
      Key key;
      // Releases are passed on even while a field has the focus, so a key pressed before the
      // typing began does not stay down.
      if (EngineKey(sc, key)) Input::SetKey(key, false);
      SetMoveKey(sc, false);
      return true;
    }
    default:
      return false;
  }
}

// Writes the gathered input into the engine's axes, once per unpaused frame and before the engine
// runs.
void WindowInput::BeginFrame() {
  if (focused_ && !FocusedField()) EndEditing();  // the field was hidden or switched off
  DropHiddenControls();
  // Nobody walks off while a dialog is up.
  const auto axis = [this](bool plus, bool minus) {
    return dialogOpen_ ? 0.0f : (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
  };
  const auto walk = [&](float keys, const char* name) {
    // W with Up adds up to 2 and is cut to 1; D with the left arrow cancels to 0. Touch is added
    // before the cut, so two devices together walk no faster than one.
    Input::SetAxis(name, dialogOpen_ ? 0.0f : std::clamp(keys + TouchAxis(name), -1.0f, 1.0f));
  };
  walk(axis(right_, left_) + axis(arrowRight_, arrowLeft_), "Horizontal");
  walk(axis(forward_, back_) + axis(arrowForward_, arrowBack_), "Vertical");
  const float s = settings_.mouseLookScale;
  // Moving the mouse away from the player (up the screen) looks up, as
  // does a finger dragged up the look area.
  const float up = settings_.invertLookY ? -1.0f : 1.0f;
  Input::SetAxis("RotationX", lookX_ * s + TouchAxis("RotationX"));
  // SDL counts y downwards, hence the minus: a motion of -10 at a scale of 0.1 gives +1, looking
  // up, or -1 with the inverted setting.
  Input::SetAxis("RotationY", up * (-lookY_ * s + TouchAxis("RotationY")));
  // Mouse and finger motion is cleared only after the axes have taken it, so each movement counts
  // for one frame. Lifted fingers are removed at this point for the same reason.
  lookX_ = lookY_ = 0;
  for (Contact& c : contacts_) c.turned = {};
  std::erase_if(contacts_, [](const Contact& c) { return c.lifted; });
}

// Belongs after Engine::Frame, so the game has read this frame's input before it is reset.
void WindowInput::EndFrame() { Input::ResetFrame(); }

}  // namespace engine::platform
