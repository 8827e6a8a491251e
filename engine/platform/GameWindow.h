#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Output.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowInput.h"
#include "engine/render/gl/SpriteSource.h"

union SDL_Event;

namespace engine {
class Engine;
namespace gl {
class FrameRenderer;
}
}  // namespace engine

namespace engine::platform {

class SdlAudioOutput;

struct WindowOptions {
  SdlWindow::Settings window;
  InputSettings input;
  // The real frame time is cut to this, so a stall does not jump the game.
  float maxFrameTime = 0.1f;
  // Frames a second at most when the display does not pace swaps (0: no cap).
  int maxFramesPerSecond = 240;
  bool sound = true;
  bool pauseOnFocusLoss = true;
  // Prints draw calls and CPU time per frame every `statsInterval` seconds.
  bool reportFrameStats = false;
  float statsInterval = 2;
  // Strings to bake into the font atlas up front (texts built in code).
  std::vector<std::string> glyphText;
  // Pictures of sprites by name; unknown ones are drawn as generated icons.
  gl::SpriteSource sprites;
};

// The playing window: SDL window and GL context, the renderer hooked into
// the engine's drawing point, keyboard and mouse as the joystick, and the
// speakers. One frame: events, then (unless paused) the engine's frame,
// which draws, then the swap.
//
// Esc asks before quitting (Enter or a click confirms, Esc again carries
// on); closing the window quits at once; F11 toggles full screen; losing
// the focus pauses the game and its sound.
class GameWindow {
 public:
  GameWindow(Engine& engine, WindowOptions options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // One frame of `deltaTime` seconds (clamped). Returns false once quit.
  bool Step(float deltaTime);
  // Plays until quit with real frame times; returns the exit code.
  int Run();

  // Takes one event as if it came from SDL's queue.
  void HandleEvent(const SDL_Event& event);
  void PumpEvents();
  // Draws the present moment again, as the window shows it, and reads it
  // back (rows top to bottom, RGBA) without running the game.
  std::vector<uint8_t> Capture(int& width, int& height);

  bool QuitRequested() const { return quit_; }
  bool Paused() const { return paused_; }
  bool ConfirmingQuit() const { return confirmQuit_; }
  WindowInput& Input() { return *input_; }
  gl::FrameRenderer& Renderer() { return *renderer_; }
  SdlWindow& Window() { return *window_; }
  SdlAudioOutput* Audio() { return audio_; }

 private:
  void Draw();
  void SetPaused(bool paused);
  void ReportStats(float deltaTime);

  Engine& engine_;
  WindowOptions options_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<gl::FrameRenderer> renderer_;
  std::unique_ptr<WindowInput> input_;
  SdlAudioOutput* audio_ = nullptr;  // owned by the engine's audio output slot while we live
  std::unique_ptr<audio::Output> previousAudio_;
  bool installedAudio_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool focusLost_ = false;
  bool confirmQuit_ = false;

  // Frame statistics since the last report.
  int statFrames_ = 0;
  double statCpuMs_ = 0, statSceneMs_ = 0, statUiMs_ = 0, statFrameTime_ = 0, statSimMs_ = 0, statPresentMs_ = 0;
  long statDrawCalls_ = 0, statInstances_ = 0, statTriangles_ = 0;
  double statElapsed_ = 0;
};

// Plays the running engine in a window until the player quits. Returns the
// process exit code; problems opening the window are reported on stderr.
int RunWindow(Engine& engine, const WindowOptions& options);

// Runs one more frame of the engine drawn offscreen at width × height and
// writes it as a PNG. Uses a hidden window on a display, or SDL's offscreen
// driver without one; desktop OpenGL unless `api` says otherwise (as
// SdlWindow chooses). Returns 0, or 1 with the reason on stderr.
int TakeScreenshot(Engine& engine, const std::string& pngPath, int width, int height,
                   const gl::SpriteSource& sprites = {}, std::optional<gl::GlApi> api = {});

}  // namespace engine::platform
