#pragma once

// SDL events as a player's devices send them, for pushing into the queue,
// and a probe that reads the joystick axes as the player does.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/input/Input.h"
#include "engine/platform/GameWindow.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace windowtest {

SDL_Event MouseEvent(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT);
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode);
// A finger of touch device `device` at a window pixel of a window
// width × height (SDL gives fingers in fractions of the window).
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, const engine::Vector2& pixel, int width, int height,
                      SDL_TouchID device = 1);

// Reads the joystick axes during the game's update, as the player does.
class AxisProbe : public engine::Component {
  ENGINE_COMPONENT(AxisProbe)
 public:
  float horizontal = 0, vertical = 0, lookX = 0, lookY = 0;
  int updates = 0;
  void Update() override {
    horizontal = engine::Input::GetAxis("Horizontal");
    vertical = engine::Input::GetAxis("Vertical");
    lookX = engine::Input::GetAxis("RotationX");
    lookY = engine::Input::GetAxis("RotationY");
    ++updates;
  }
};

// A small scene of the test's own (a player with the probe, a camera, a
// canvas) in a window of Width × Height fed through SDL's own queue.
class SceneWindowTest : public ::testing::Test {
 public:
  static constexpr int Width = 640, Height = 360;

 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the window once the scene is built; false (with skipReason)
  // without OpenGL.
  bool OpenWindow(const engine::platform::WindowOptions& options);
  void Push(SDL_Event event);
  void Frame();
  // The middle of where an object is drawn, in window pixels.
  engine::Vector2 CentreOf(const engine::GameObject& object);

  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::platform::GameWindow> window;
  AxisProbe* probe = nullptr;
  engine::GameObject* canvas = nullptr;
  std::string skipReason;
};

}  // namespace windowtest
