/*
 * Builds SDL events by hand and runs a small scene in a window that is fed with them. A test adds
 * its objects after SetUp, opens the window, pushes events and calls Frame, since queued events
 * act only when the window steps.
 */
#include "window/support/WindowEvents.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Rect.h"
#include "window/support/WindowTest.h"

namespace windowtest {

SDL_Event MouseEvent(Uint32 type, float x, float y, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  // The keyboard layout may have no key for a scancode; the code made from the scancode itself
  // then keeps such keys distinct.
  if (e.key.keysym.sym == SDLK_UNKNOWN) e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
  return e;
}

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, const engine::Vector2& pixel, int width, int height,
                      SDL_TouchID device) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  // Pixel 320 in a window 640 wide becomes 0.5.
  e.tfinger.x = pixel.x / static_cast<float>(width);
  e.tfinger.y = pixel.y / static_cast<float>(height);
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  return e;
}

void SceneWindowTest::SetUp() {
  engine = std::make_unique<engine::Engine>();
  probe = engine::GameObject::Create("Player")->AddComponent<AxisProbe>();
  AddCamera({0, 1, -5});
  canvas = AddCanvas();
}

void SceneWindowTest::TearDown() {
  // The window was built on the engine, so it must go first.
  window.reset();
  engine.reset();
}

bool SceneWindowTest::OpenWindow(const engine::platform::WindowOptions& options) {
  try {
    window = std::make_unique<engine::platform::GameWindow>(*engine, options);
  } catch (const std::exception& e) {
    // The message is kept so the test can skip with a reason.
    skipReason = e.what();
    return false;
  }
  return true;
}

void SceneWindowTest::Push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void SceneWindowTest::Frame() { window->Step(1.0f / 60.0f); }

engine::Vector2 SceneWindowTest::CentreOf(const engine::GameObject& object) {
  const engine::Rect r = PixelRectOf(*engine, object, Width, Height);
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace windowtest
