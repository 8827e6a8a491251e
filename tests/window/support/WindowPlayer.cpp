/*
 * Plays the game through its window as a person would, by queueing mouse, key and finger events
 * and stepping frames so that they take effect. The simple actions send one event and run a frame;
 * aiming and walking are loops over them that read the camera and the feet, work out the turn
 * still needed, send it and look again. Positions on the screen come from a layout built on the
 * spot. The remembered mouse position, and the look finger's position and whether it is down,
 * carry over from one call to the next.
 */
#include "window/support/WindowPlayer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/TouchStick.h"
#include "game/player/KeshCharacter.h"
#include "window/support/WindowEvents.h"

using namespace engine;

namespace windowtest {

namespace {

constexpr float Step = 1.0f / 60.0f;

// Degrees around the vertical axis: 0 along +z and 90 along +x.
float Yaw(const Vector3& d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
float Pitch(const Vector3& d) { return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg; }
// Brings a difference of two yaws to the short way round: from -170 to 170 is 340, which becomes
// -20.
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

}  // namespace

WindowPlayer::WindowPlayer(const std::filesystem::path& dataDir, const std::filesystem::path& shotsDir, int width,
                           int height, uint32_t seed, const std::vector<std::string>& moreArgs)
    : shotsDir_(shotsDir) {
  if (!shotsDir_.empty()) std::filesystem::create_directories(shotsDir_);
  std::string error;
  // Starting in the shop skips the screens before it, and the seed is passed on so that a test
  // chooses it. The caller's own arguments follow these.
  std::vector<std::string> args{"--data-dir", dataDir.string(), "--seed", std::to_string(seed), "--start-scene", "shop"};
  args.insert(args.end(), moreArgs.begin(), moreArgs.end());
  const auto options = ParseOptions(args, error);
  if (!options) throw std::runtime_error(error);
  launch_ = std::make_unique<app::Launch>(*options);
  platform::WindowOptions window = ForTest(GameWindowOptions(*options), width, height);
  window.window.hidden = false;  // shown: resized, full screen and read back as a player's is
  window_ = std::make_unique<platform::GameWindow>(launch_->Engine(), window);
  // The pointer is taken to start in the middle, so the first MoveMouseTo has a position to
  // measure its relative motion from.
  mouse_ = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
}

WindowPlayer::~WindowPlayer() {
  // The window was built on the launch's engine and has to go before it.
  window_.reset();
  launch_.reset();
}

engine::Engine& WindowPlayer::Engine() { return launch_->Engine(); }
KeyValueStore& WindowPlayer::Store() { return launch_->Store(); }

// Looked up afresh on each call, so a change of scene leaves no stale reference behind. A scene
// without a player throws.
KeshCharacter& WindowPlayer::Character() {
  auto* c = FindObjectOfType<KeshCharacter>();
  if (!c) throw std::runtime_error("the running scene has no player");
  return *c;
}

Transform& WindowPlayer::Camera() { return *Character().CameraTransform; }
Vector3 WindowPlayer::Feet() { return Character().GetTransform()->Position(); }
bool WindowPlayer::PointerCaptured() { return window_->Input().PointerCaptured(); }

void WindowPlayer::Frames(int count, float step) {
  for (int i = 0; i < count; ++i) window_->Step(step);
}

// Rounds to the nearest whole frame: 0.5 seconds at 1/60 are 30 frames, even when the division
// falls slightly short of 30.
void WindowPlayer::Seconds(float seconds, float step) { Frames(static_cast<int>(std::lround(seconds / step)), step); }

GameObject* WindowPlayer::Named(const std::string& name) {
  GameObject* found = nullptr;
  launch_->Engine().ForEachObject([&](GameObject* go) {
    // The first object with the name wins; the visit still runs over the rest.
    if (!found && go->name == name) found = go;
  });
  return found;
}

// The event waits in SDL's queue until the next Step, so a caller that runs no frame sees no
// effect.
void WindowPlayer::Push(SDL_Event event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

void WindowPlayer::KeyDown(SDL_Scancode key) {
  SDL_Event e = KeyEvent(SDL_KEYDOWN, key);
  e.key.windowID = window_->Window().Id();
  Push(e);
}

void WindowPlayer::KeyUp(SDL_Scancode key) {
  SDL_Event e = KeyEvent(SDL_KEYUP, key);
  e.key.windowID = window_->Window().Id();
  Push(e);
}

// Press and release fall in separate frames, so the key is seen held for one step.
void WindowPlayer::Press(SDL_Scancode key) {
  KeyDown(key);
  Frames(1);
  KeyUp(key);
  Frames(1);
}

void WindowPlayer::Type(const std::string& text) {
  for (char c : text) {
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    // The scancodes run from 1 to 9, so '3' is SDL_SCANCODE_1 + 2. Zero follows 9 there and needs
    // its own line.
    if (c >= '1' && c <= '9') key = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    if (c == '0') key = SDL_SCANCODE_0;
    if (c == '.') key = SDL_SCANCODE_PERIOD;
    if (c >= 'a' && c <= 'z') key = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    if (c == ' ') key = SDL_SCANCODE_SPACE;
    KeyDown(key);
    // A field that has the keyboard gets the character as text, as SDL sends it.
    if (SDL_IsTextInputActive()) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      t.text.windowID = window_->Window().Id();
      // Each char goes out as a text of one byte, so only ASCII text arrives whole. The zeroed
      // event supplies the terminator.
      t.text.text[0] = c;
      Push(t);
    }
    Frames(1);
    KeyUp(key);
    Frames(1);
  }
}

void WindowPlayer::MoveMouseTo(const Vector2& pixel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_->Window().Id();
  e.motion.x = static_cast<Sint32>(pixel.x);
  e.motion.y = static_cast<Sint32>(pixel.y);
  // Games that read relative motion need the distance from the last position, which is why mouse_
  // is updated only after this.
  e.motion.xrel = static_cast<Sint32>(pixel.x - mouse_.x);
  e.motion.yrel = static_cast<Sint32>(pixel.y - mouse_.y);
  mouse_ = pixel;
  Push(e);
  Frames(1);
}

// The pointer arrives one frame before the press, and the release comes a frame after it, so
// hovering, pressing and releasing are seen in turn.
void WindowPlayer::ClickAt(const Vector2& pixel, Uint8 button) {
  MoveMouseTo(pixel);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window_->Window().Id();
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(pixel.x);
  e.button.y = static_cast<Sint32>(pixel.y);
  Push(e);
  Frames(1);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Frames(1);
}

Rect WindowPlayer::DrawnRect(const GameObject& object) {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  // A fresh layout reflects the present state even if the last drawn frame is older. It uses the
  // window's size, not the drawable's, because mouse events are in window coordinates. An object
  // that is not laid out gives an empty rectangle, which Click and Tap report.
  gl::UiLayout layout;
  layout.Build(launch_->Engine(), static_cast<float>(w), static_cast<float>(h));
  const gl::UiNode* node = layout.NodeOf(object);
  if (!node) return {};
  const gl::CanvasView& view = layout.ViewOf(*node);
  const Vector2 a = view.ToPixels(node->rect.Min()), b = view.ToPixels(node->rect.Max());
  return Rect::MinMax(Vector2::Min(a, b), Vector2::Max(a, b));
}

void WindowPlayer::Click(const GameObject& object) {
  const Rect r = DrawnRect(object);
  if (r.width <= 0 || r.height <= 0) {
    ADD_FAILURE() << "\"" << object.name << "\" is not on the screen to be clicked";
    return;
  }
  ClickAt(r.Center());
}

// Only the relative motion changes; the reported position and mouse_ stay put, so turning the view
// never runs into the window's edge.
void WindowPlayer::MoveMouseBy(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_->Window().Id();
  e.motion.x = static_cast<Sint32>(mouse_.x);
  e.motion.y = static_cast<Sint32>(mouse_.y);
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  Push(e);
  Frames(1);
}

void WindowPlayer::AimAt(const Vector3& point) {
  const float scale = window_->Input().Settings().mouseLookScale;
  // Whole pixels and the game's own handling leave a remainder, so the turn is measured again
  // after each move. At 0.1 degrees per pixel, a yaw of 30 needs 300 pixels. It ends early once
  // what is left rounds to no pixel in both directions.
  for (int pass = 0; pass < 6; ++pass) {
    const Vector3 now = Camera().Forward();
    const Vector3 want = point - Camera().Position();
    const float yaw = Wrap(Yaw(want) - Yaw(now));
    const float pitch = Pitch(want) - Pitch(now);
    const float perPixelX = scale * Character().SenstiveCamX, perPixelY = scale * Character().SenstiveCamY;
    const int dx = static_cast<int>(std::lround(yaw / perPixelX));
    // The sign turns because y grows downwards in the window: looking up takes a negative dy.
    const int dy = static_cast<int>(std::lround(-pitch / perPixelY));
    if (dx == 0 && dy == 0) break;
    MoveMouseBy(dx, dy);
  }
  Frames(1);
}

// Calls step with the turn still needed until the feet are within tolerance on the ground plane,
// height ignored. Each call of step must run at least one frame, or the player would never move.
// The time limit is counted in calls, so 10 seconds are about 600 of them; running out is not
// reported here but by ExpectArrived.
void WindowPlayer::Approach(float x, float z, float tolerance, float maxSeconds,
                            const std::function<void(float yaw, float pitch)>& step) {
  const int limit = static_cast<int>(maxSeconds / Step);
  for (int i = 0; i < limit; ++i) {
    const Vector3 at = Feet();
    const Vector3 to(x - at.x, 0, z - at.z);
    if (to.Magnitude() <= tolerance) break;
    // The turn that keeps the view level on the heading.
    const Vector3 now = Camera().Forward();
    step(Wrap(Yaw(to) - Yaw(now)), -Pitch(now));
  }
}

// Two frames let the released key or stick take effect first. The extra 0.25 allows for movement
// while stopping, so a tolerance of 0.5 accepts 0.75.
void WindowPlayer::ExpectArrived(float x, float z, float tolerance, const char* how) {
  Frames(2);
  const Vector3 at = Feet();
  EXPECT_LE(Vector3(x - at.x, 0, z - at.z).Magnitude(), tolerance + 0.25f)
      << "the walk " << how << " to (" << x << ", " << z << ") ended at (" << at.x << ", " << at.z << ")";
}

// Holds W only while the heading is within 20 degrees and otherwise stands and turns, so the
// player does not walk off in a wrong direction. The key events wait for the frame that the mouse
// move or Frames(1) runs at the end of each pass.
void WindowPlayer::WalkTo(float x, float z, float tolerance, float maxSeconds) {
  const float scale = window_->Input().Settings().mouseLookScale;
  bool walking = false;
  Approach(x, z, tolerance, maxSeconds, [&](float yaw, float pitch) {
    const int dx = static_cast<int>(std::lround(yaw / (scale * Character().SenstiveCamX)));
    const int dy = static_cast<int>(std::lround(-pitch / (scale * Character().SenstiveCamY)));
    if (std::abs(yaw) > 20) {
      if (walking) KeyUp(SDL_SCANCODE_W);
      walking = false;
    } else if (!walking) {
      KeyDown(SDL_SCANCODE_W);
      walking = true;
    }
    if (dx != 0 || dy != 0)
      MoveMouseBy(dx, dy);
    else
      Frames(1);
  });
  // The loop may end with the key still down; left so, the player would keep walking into the next
  // action.
  if (walking) KeyUp(SDL_SCANCODE_W);
  ExpectArrived(x, z, tolerance, "by keys");
}

namespace {

// Which finger does what, as a player's two thumbs and a tap.
constexpr SDL_FingerID StickFinger = 1, LookFinger = 2, TapFinger = 3;

}  // namespace

// The window's size is read for each event, so fingers stay right after a Resize.
void WindowPlayer::FingerDown(SDL_FingerID finger, const Vector2& pixel) {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  Push(FingerEvent(SDL_FINGERDOWN, finger, pixel, w, h));
  Frames(1);
}

void WindowPlayer::FingerMove(SDL_FingerID finger, const Vector2& pixel) {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  Push(FingerEvent(SDL_FINGERMOTION, finger, pixel, w, h));
  Frames(1);
}

void WindowPlayer::FingerUp(SDL_FingerID finger, const Vector2& pixel) {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  Push(FingerEvent(SDL_FINGERUP, finger, pixel, w, h));
  Frames(1);
}

void WindowPlayer::Tap(const GameObject& object) {
  const Rect r = DrawnRect(object);
  if (r.width <= 0 || r.height <= 0) {
    ADD_FAILURE() << "\"" << object.name << "\" is not on the screen to be tapped";
    return;
  }
  FingerDown(TapFinger, r.Center());
  FingerUp(TapFinger, r.Center());
}

// Closes the topmost dialog. Returns false, with no tap sent, when there is no dialog, it has no
// close button, or that button is not laid out.
bool WindowPlayer::TapClose() {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  gl::UiLayout layout;
  layout.Build(launch_->Engine(), static_cast<float>(w), static_cast<float>(h));
  const Dialog* top = layout.TopDialog();
  const Button* close = top ? top->close.Get() : nullptr;
  if (!close || !layout.NodeOf(*close->GetGameObject())) return false;
  Tap(*close->GetGameObject());
  return true;
}

// Turns the view by dragging the look finger, by at most maxPixels per call, and returns the drag
// made. A large turn therefore takes several calls, as in LookAt. It leaves the finger down so
// that the next call can go on from there; LiftLookFinger ends the drag.
Vector2 WindowPlayer::TurnFinger(float yawDegrees, float pitchDegrees, float maxPixels) {
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  const auto* look = FindObjectOfType<TouchLookArea>();
  if (!look) throw std::runtime_error("no look area on the screen");
  // Degrees = axis × sensitivity, axis = interface units × the area's scale.
  const float unitsToPixels = gl::CanvasView::Fit({1920, 1080}, static_cast<float>(w), static_cast<float>(h)).scale;
  // With 0.5 pixels per unit and an area scale times sensitivity of 0.25, one degree takes 2
  // pixels, and a turn of 10 degrees a drag of 20.
  const Vector2 perDegree{unitsToPixels / (look->scale * Character().SenstiveCamX),
                          unitsToPixels / (look->scale * Character().SenstiveCamY)};
  // A drag up the screen looks up.
  const Vector2 drag = Vector2::ClampMagnitude({yawDegrees * perDegree.x, -pitchDegrees * perDegree.y}, maxPixels);
  const Vector2 home{static_cast<float>(w) * 0.7f, static_cast<float>(h) * 0.35f};
  const Vector2 to = lookAt_ + drag;
  const float margin = 20;
  // A drag that would come within 20 pixels of an edge is not cut short: the finger is lifted, put
  // down again at home and dragged from there.
  if (lookDown_ && (to.x < margin || to.y < margin || to.x > static_cast<float>(w) - margin ||
                    to.y > static_cast<float>(h) - margin))
    LiftLookFinger();
  if (!lookDown_) {
    FingerDown(LookFinger, home);
    lookDown_ = true;
    lookAt_ = home;
  }
  lookAt_ = lookAt_ + drag;
  FingerMove(LookFinger, lookAt_);
  return drag;
}

void WindowPlayer::LiftLookFinger() {
  // Callers may lift without knowing whether a turn was ever made.
  if (!lookDown_) return;
  FingerUp(LookFinger, lookAt_);
  lookDown_ = false;
}

// Repeats short drags of up to 60 pixels until yaw and pitch are both within 0.2 degrees, or 60
// passes are used up.
void WindowPlayer::LookAt(const Vector3& point) {
  for (int pass = 0; pass < 60; ++pass) {
    const Vector3 now = Camera().Forward();
    const Vector3 want = point - Camera().Position();
    const float yaw = Wrap(Yaw(want) - Yaw(now));
    const float pitch = Pitch(want) - Pitch(now);
    if (std::abs(yaw) < 0.2f && std::abs(pitch) < 0.2f) break;
    TurnFinger(yaw, pitch, 60);
  }
  LiftLookFinger();
  Frames(1);
}

void WindowPlayer::TouchWalkTo(float x, float z, float tolerance, float maxSeconds) {
  GameObject* stick = Named("TouchStick");
  const Rect area = stick ? DrawnRect(*stick) : Rect{};
  if (area.width <= 0) {
    ADD_FAILURE() << "no touch stick on the screen";
    return;
  }
  int w = 0, h = 0;
  window_->Window().Size(w, h);
  // The stick's radius in window pixels, so that the forward position is a full push and not a
  // part of one.
  const float reach = stick->GetComponent<TouchStick>()->radius *
                      gl::CanvasView::Fit({1920, 1080}, static_cast<float>(w), static_cast<float>(h)).scale;
  const Vector2 middle = area.Center(), forward = middle + Vector2{0, -reach};
  // This finger stays down for the whole walk and only slides between middle and forward, while
  // the second one steers.
  FingerDown(StickFinger, middle);
  bool walking = false;
  Approach(x, z, tolerance, maxSeconds, [&](float yaw, float pitch) {
    // Beyond 30 degrees off the heading the stick goes back to the middle and the player turns on
    // the spot.
    const bool walk = std::abs(yaw) <= 30;
    if (walk != walking) {
      FingerMove(StickFinger, walk ? forward : middle);
      walking = walk;
    }
    // Turning on the spot is quick; on the way it is a gentle curve.
    if (std::abs(yaw) > 0.2f || std::abs(pitch) > 0.2f)
      TurnFinger(yaw, pitch, walking ? 5.0f : 25.0f);
    else
      Frames(1);
  });
  FingerUp(StickFinger, middle);
  // Both fingers are up before the arrival check, so neither touch carries over into what the test
  // does next.
  LiftLookFinger();
  ExpectArrived(x, z, tolerance, "by touch");
}

Picture WindowPlayer::Capture() {
  Picture p;
  p.rgba = window_->Capture(p.width, p.height);
  return p;
}

// The picture is returned either way; without a shots folder it is just not written.
Picture WindowPlayer::Shot(const std::string& name) {
  Picture p = Capture();
  if (!shotsDir_.empty()) gl::WritePng((shotsDir_ / (name + ".png")).string(), p.width, p.height, p.rgba);
  return p;
}

void WindowPlayer::Resize(int width, int height) {
  // Wholly on the screen, or the part beyond it is never drawn.
  SDL_SetWindowPosition(window_->Window().Handle(), 0, 0);
  SDL_SetWindowSize(window_->Window().Handle(), width, height);
  // Some frames are run so that the game has taken up the new size before the test goes on.
  Frames(3);
}

}  // namespace windowtest
