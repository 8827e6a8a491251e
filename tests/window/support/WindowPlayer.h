#pragma once

// The program's own window on a shop, played as a person plays it: every
// key press, mouse move and click is an SDL event pushed into the window's
// event queue, and the window's next step takes it from there. What the
// player would see decides what to press: a button is clicked where it is
// drawn, and aiming turns the mouse by what the camera shows now.

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Rect.h"
#include "window/support/WindowTest.h"

namespace app {
class Launch;
}
namespace engine {
class Engine;
class GameObject;
class KeyValueStore;
class Transform;
namespace platform {
class GameWindow;
}
}  // namespace engine
class KeshCharacter;

namespace windowtest {

class WindowPlayer {
 public:
  // Starts the game as kesh-shop --data-dir DIR --seed N --start-scene shop
  // does (with `moreArgs` after, --gles and --touch among them), in its
  // window of width × height; screenshots go to `shotsDir` (none when empty).
  WindowPlayer(const std::filesystem::path& dataDir, const std::filesystem::path& shotsDir, int width = 1280,
               int height = 720, uint32_t seed = 1, const std::vector<std::string>& moreArgs = {});
  ~WindowPlayer();
  WindowPlayer(const WindowPlayer&) = delete;
  WindowPlayer& operator=(const WindowPlayer&) = delete;

  engine::platform::GameWindow& Window() { return *window_; }
  engine::Engine& Engine();
  engine::KeyValueStore& Store();
  KeshCharacter& Character();
  engine::Transform& Camera();
  engine::Vector3 Feet();
  bool PointerCaptured();

  // Steps of 1/60 s (or `step`), events first as the window takes them.
  void Frames(int count = 1, float step = 1.0f / 60);
  void Seconds(float seconds, float step = 1.0f / 60);
  // Runs until `done` says so or `seconds` pass; returns whether it did.
  // Long waits may take longer steps.
  template <class Done>
  bool Until(Done done, float seconds, float step = 1.0f / 60) {
    for (int i = 0, n = static_cast<int>(seconds / step); i < n; ++i) {
      if (done()) return true;
      Frames(1, step);
    }
    return done();
  }
  // An object of the running scene by name, hidden ones too.
  engine::GameObject* Named(const std::string& name);

  // ---- keyboard ---------------------------------------------------------------------
  void KeyDown(SDL_Scancode key);
  void KeyUp(SDL_Scancode key);
  // Down, a frame, up, a frame.
  void Press(SDL_Scancode key);
  // Each character as its key (digits, '.', letters), as the keyboard
  // sends them; text-input events too while a field takes the keyboard.
  void Type(const std::string& text);

  // ---- mouse --------------------------------------------------------------------------
  void MoveMouseTo(const engine::Vector2& pixel);
  void ClickAt(const engine::Vector2& pixel, Uint8 button = SDL_BUTTON_LEFT);
  // Clicks the middle of where this interface object is drawn now.
  void Click(const engine::GameObject& object);
  // Where an interface object is drawn now, in window pixels (y down);
  // empty when it is not shown.
  engine::Rect DrawnRect(const engine::GameObject& object);
  // Relative mouse movement in look mode.
  void MoveMouseBy(int dx, int dy);

  // ---- looking and walking (look mode on) --------------------------------------------
  // Turns the view by mouse movement until it points at `point`.
  void AimAt(const engine::Vector3& point);
  // Faces (x, z) level, holds W until the feet are there, lets go.
  void WalkTo(float x, float z, float tolerance = 0.15f, float maxSeconds = 20);

  // ---- fingers (a touch screen) ------------------------------------------------------
  // Finger events at window pixels, each followed by a frame.
  void FingerDown(SDL_FingerID finger, const engine::Vector2& pixel);
  void FingerMove(SDL_FingerID finger, const engine::Vector2& pixel);
  void FingerUp(SDL_FingerID finger, const engine::Vector2& pixel);
  // A finger down and up on the middle of where this object is drawn.
  void Tap(const engine::GameObject& object);
  // Taps the close button of the dialog on top; false when there is none.
  bool TapClose();
  // Drags a finger over the look area until the view points at `point`.
  void LookAt(const engine::Vector3& point);
  // One finger pushes the on-screen stick forward while another drags the
  // look area to keep the heading on (x, z), until the feet are there.
  void TouchWalkTo(float x, float z, float tolerance = 0.15f, float maxSeconds = 20);

  // ---- the picture --------------------------------------------------------------------
  Picture Capture();
  // Captures and writes `<shotsDir>/<name>.png`.
  Picture Shot(const std::string& name);
  void Resize(int width, int height);

 private:
  void Push(SDL_Event event);

  std::filesystem::path shotsDir_;
  std::unique_ptr<app::Launch> launch_;
  std::unique_ptr<engine::platform::GameWindow> window_;
  // Plays `step` with the turn that faces (x, z) level until the feet are
  // there; each step plays at least one frame.
  void Approach(float x, float z, float tolerance, float maxSeconds,
                const std::function<void(float yaw, float pitch)>& step);
  void ExpectArrived(float x, float z, float tolerance, const char* how);
  // A drag of the look finger by this view turn, landing it again when
  // the drag would leave the window. Returns the pixels moved.
  engine::Vector2 TurnFinger(float yawDegrees, float pitchDegrees, float maxPixels);
  void LiftLookFinger();

  engine::Vector2 mouse_{640, 360};
  bool lookDown_ = false;
  engine::Vector2 lookAt_;
};

}  // namespace windowtest
