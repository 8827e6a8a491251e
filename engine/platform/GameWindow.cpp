/*
 * Runs the game inside a window: it polls SDL events, advances the engine by one frame and gets
 * the picture on screen, over and over until a quit is requested. The constructor hangs Draw() on
 * the engine's DrawHook, so in normal play drawing happens in the middle of Engine::Frame, while a
 * paused window calls Draw() directly and leaves the engine still. Events pass through a fixed
 * order of filters: window events first, then the quit question, then the pause, then WindowInput,
 * and last the window's own keys. The flags for quitting, pausing, lost focus and the open
 * question carry the outcome from event handling to Step(). A separate function draws one engine
 * frame into an offscreen target and writes it as a PNG.
 */
#include "engine/platform/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/audio/Output.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlAudioOutput.h"
#include "engine/render/gl/DrawHook.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/RenderTarget.h"

namespace engine::platform {

namespace {

// All four edges count as inside: a rect at x 10 with width 20 accepts x from 10 to 30.
bool Inside(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height; }

}  // namespace

// The window comes first because it makes the GL context current that the renderer draws with. The
// draw hook is set last, when everything Draw() uses exists. The body reads options_, since the
// parameter has been moved from.
GameWindow::GameWindow(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  window_ = std::make_unique<SdlWindow>(options_.window);
  renderer_ = std::make_unique<gl::FrameRenderer>();
  // On a software renderer a frame is shown just before the next is drawn,
  // so the game and the next frame's walk run while its pixels are shaded.
  if (renderer_->SoftwareRenderer()) renderer_->SetPresenter([this] { window_->Swap(); });
  for (const std::string& text : options_.glyphText) renderer_->RequireText(text);
  if (options_.sprites) renderer_->SetSpriteSource(options_.sprites);
  input_ = std::make_unique<WindowInput>(engine_, options_.input);
  SDL_StopTextInput();  // until a text field takes the keyboard
  int w = 0, h = 0;
  window_->Size(w, h);
  input_->SetWindowSize(w, h);
  if (options_.sound) {
    auto output = std::make_unique<SdlAudioOutput>();
    // SetOutput takes over ownership, so the raw pointer is saved first; it stays usable until the
    // destructor puts the earlier output back.
    audio_ = output.get();
    previousAudio_ = audio::SetOutput(std::move(output));
    // A flag of its own, because a null previousAudio_ does not tell whether an output was
    // installed here.
    installedAudio_ = true;
  }
  engine_.GetSubsystem<gl::DrawHook>().draw = [this] { Draw(); };
}

// Takes things down in the reverse order of need. The hook goes first because its lambda holds
// `this`, and the renderer goes before the window, whose closing deletes the GL context.
GameWindow::~GameWindow() {
  engine_.GetSubsystem<gl::DrawHook>().draw = nullptr;
  if (installedAudio_) audio::SetOutput(std::move(previousAudio_));  // destroys ours
  input_->SetPointerCaptured(false);
  SDL_StopTextInput();
  input_.reset();
  renderer_.reset();
  window_.reset();
}

// Draws into framebuffer 0, the window itself, without presenting it; Step() takes care of that.
// It serves as the engine's draw hook, as the paused picture and as the source for Capture().
void GameWindow::Draw() {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  gl::FrameOverlay overlay;
  // The quit question also sets paused_, so the pause overlay is held back while the question is
  // up.
  overlay.paused = paused_ && !confirmQuit_;
  overlay.confirmQuit = confirmQuit_;
  overlay.pointerHint = input_->PointerHintDue();
  gl::UiPointer pointer = input_->Pointer();
  // Window coordinates to drawable pixels (they differ on high-density screens).
  int ww = 0, wh = 0;
  window_->Size(ww, wh);
  if (ww > 0 && wh > 0) {
    // With a window 1280 wide and 2560 pixels to draw on, a pointer at x 100 becomes 200. A window
    // size of 0 skips the scaling and its division by zero.
    pointer.pixel.x *= static_cast<float>(w) / static_cast<float>(ww);
    pointer.pixel.y *= static_cast<float>(h) / static_cast<float>(wh);
  }
  renderer_->Render(engine_, 0, w, h, pointer, overlay);
}

// The pixels are read from the back buffer right after Draw() and before any swap of that picture,
// because a swap leaves the back buffer's contents undefined.
std::vector<uint8_t> GameWindow::Capture(int& width, int& height) {
  window_->DrawableSize(width, height);
  Draw();
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top.
  const size_t row = static_cast<size_t>(width) * 4;
  // Swaps rows in place from the outside in. With height 5, row 0 trades with 4 and row 1 with 3,
  // while the middle row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (height - 1 - y) * row);
  return rgba;
}

// Acts only on a change, so a lost focus followed by a minimize releases the input once. Held keys
// are let go on pausing because their key-up events do not reach WindowInput while paused_ is set.
void GameWindow::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) input_->ReleaseAll();
  if (audio_) audio_->SetPaused(paused);
}

// The order of the checks is the rule here: closing, resizing and focus changes work even while
// the game is paused or the quit question is up, and other events get through only when neither
// holds.
void GameWindow::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          int w = 0, h = 0;
          window_->Size(w, h);
          input_->SetWindowSize(w, h);
          return;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (options_.pauseOnFocusLoss) {
            focusLost_ = true;
            SetPaused(true);
          }
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          focusLost_ = false;
          // With the question still open, coming back only clears focusLost_; the game stays
          // paused until the player answers.
          if (!confirmQuit_) SetPaused(false);
          return;
        default: return;
      }
    default: break;
  }

  if (confirmQuit_) {
    // The question has the keyboard and mouse until it is answered.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const int sc = e.key.keysym.scancode;
      if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_Y) quit_ = true;
      if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_N) {
        confirmQuit_ = false;
        // Declining resumes the game only if the window has the focus; otherwise the pause goes on
        // until the focus returns.
        SetPaused(focusLost_);
      }
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      // Mouse events come in window coordinates, so the dialog is laid out at the window's size
      // here and not at its pixel size.
      int w = 0, h = 0;
      window_->Size(w, h);
      const auto d = gl::QuitDialogLayout::In(static_cast<float>(w), static_cast<float>(h));
      const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
      if (Inside(d.quit, x, y)) quit_ = true;
      if (Inside(d.stay, x, y)) {
        confirmQuit_ = false;
        SetPaused(focusLost_);
      }
    }
    return;
  }

  if (paused_) return;  // nothing reaches the game while it waits in the background
  // WindowInput goes first, so an Esc that closes a dialog or ends typing does not reach the quit
  // question below.
  if (input_->HandleEvent(e)) return;
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    const int sc = e.key.keysym.scancode;
    if (sc == SDL_SCANCODE_F11) {
      window_->ToggleFullscreen();
    } else if (sc == SDL_SCANCODE_ESCAPE) {
      // Esc with a captured pointer just frees it; it takes a second Esc to bring up the question.
      if (input_->PointerCaptured()) {
        input_->SetPointerCaptured(false);
      } else {
        confirmQuit_ = true;
        SetPaused(true);
      }
    }
  }
}

void GameWindow::PumpEvents() {
  SDL_Event e;
  // The try block sits inside the loop, so the events queued behind a failing one are still
  // handled in the same pass.
  while (SDL_PollEvent(&e)) {
    // A click runs the game's own handlers; one that fails is logged like a
    // failing hook, not a reason to close the game.
    try {
      HandleEvent(e);
    } catch (const std::exception& error) {
      Log::Error(std::string("an input handler failed: ") + error.what());
    }
  }
}

// Events come first, so a quit among them ends the loop before the engine runs another frame.
bool GameWindow::Step(float deltaTime) {
  PumpEvents();
  if (quit_) return false;
  // With the default limit of 0.1, a stall of 0.35 s moves the game by 0.1 s, and a negative time
  // becomes 0.
  deltaTime = std::clamp(deltaTime, 0.0f, options_.maxFrameTime);
  const auto t0 = std::chrono::steady_clock::now();
  if (paused_) {
    Draw();  // the picture stays up with the pause or the question over it
  } else {
    // BeginFrame() sets the axes the game reads during the frame. Follow() comes after it, so a
    // dialog the frame opened or closed is noticed before the next events are handled.
    input_->BeginFrame();
    engine_.Frame(deltaTime);  // draws at its drawing point
    input_->EndFrame();
    input_->Follow();
  }
  const auto t1 = std::chrono::steady_clock::now();
  // Nothing of the game runs while paused for the shading to overlap.
  if (!renderer_->PresentsLate())
    window_->Swap();
  else if (paused_)
    renderer_->PresentPending();
  if (options_.reportFrameStats && !paused_) {
    const gl::FrameStats& drawn = renderer_->Stats();
    // Drawing, and a late present, happen inside Engine::Frame, so both are taken off to leave the
    // game's share: 12 ms in total with 4 of drawing and 3 of presenting gives 5.
    statSimMs_ += std::chrono::duration<double, std::milli>(t1 - t0).count() - drawn.totalMs - drawn.presentMs;
    statPresentMs_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count() + drawn.presentMs;
    ReportStats(deltaTime);
  }
  return !quit_;
}

// Adds up one frame and prints averages once statsInterval seconds have gathered: 120 frames over
// 2 seconds print as 60.0 fps. The time counted is the clamped time of unpaused frames. Quality
// and API are those of the latest frame, not averages.
void GameWindow::ReportStats(float deltaTime) {
  const gl::FrameStats& s = renderer_->Stats();
  ++statFrames_;
  statCpuMs_ += s.totalMs;
  statSceneMs_ += s.sceneMs;
  statUiMs_ += s.uiMs;
  statDrawCalls_ += s.drawCalls;
  statInstances_ += s.scene.instances;
  statTriangles_ += s.scene.triangles;
  statFrameTime_ += deltaTime;
  statElapsed_ += deltaTime;
  if (statElapsed_ < options_.statsInterval) return;
  const double n = statFrames_;
  std::printf(
      "frame: %.1f fps, %.1f draw calls (%.0f meshes drawn, %.0f triangles), drawing %.2f ms CPU (3D %.2f, "
      "interface %.2f), game %.2f ms, presenting %.2f ms, %s quality, %s\n",
      n / statFrameTime_, statDrawCalls_ / n, statInstances_ / n, statTriangles_ / n, statCpuMs_ / n, statSceneMs_ / n,
      statUiMs_ / n, statSimMs_ / n, statPresentMs_ / n, s.scene.quality == RenderQuality::High ? "high" : "low",
      gl::ApiName(window_->Api()));
  std::fflush(stdout);
  statFrames_ = 0;
  statCpuMs_ = statSceneMs_ = statUiMs_ = statFrameTime_ = statSimMs_ = statPresentMs_ = statElapsed_ = 0;
  statDrawCalls_ = statInstances_ = statTriangles_ = 0;
}

int GameWindow::Run() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // The default cap of 240 gives about 4.17 ms per frame; a frame done in 1 ms sleeps for roughly
  // the other 3.17.
  const auto minFrame = options_.maxFramesPerSecond > 0
                            ? std::chrono::duration<double>(1.0 / options_.maxFramesPerSecond)
                            : std::chrono::duration<double>(0);
  while (true) {
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    const bool wasPaused = paused_;
    if (!Step(dt)) break;
    if (paused_) {
      // Passing null leaves the event in the queue for the next PumpEvents(), so any input ends
      // the wait early.
      SDL_WaitEventTimeout(nullptr, 100);  // idle in the background
    } else if (wasPaused) {
      last = Clock::now();  // no jump after a pause
    }
    const auto spent = Clock::now() - now;
    if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
  }
  return 0;
}

// An exception from opening the window or from a frame ends up here. The window is already
// destroyed when the message is printed, since unwinding comes before the handler.
int RunWindow(Engine& engine, const WindowOptions& options) {
  try {
    GameWindow window(engine, options);
    return window.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kesh-shop: %s\n", e.what());
    return 1;
  }
}

int TakeScreenshot(Engine& engine, const std::string& pngPath, int width, int height, const gl::SpriteSource& sprites,
                   std::optional<gl::GlApi> api) {
  try {
    // Checked before any window is opened, so an impossible size costs no GL setup.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
      throw std::invalid_argument("a screenshot size of " + std::to_string(width) + "x" + std::to_string(height) +
                                  " is not possible");
    SdlWindow::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.allowOffscreen = true;
    settings.vsync = false;
    settings.api = api;
    SdlWindow window(settings);
    gl::FrameRenderer renderer;
    if (sprites) renderer.SetSpriteSource(sprites);
    // Declared after the window, so it is destroyed before it, while the GL context still exists.
    gl::RenderTarget target;
    target.Resize(width, height);
    {
      // The hook is in place for this block alone. Engine::Frame calls it at its drawing point,
      // and the game moves on by a sixtieth of a second.
      gl::DrawHook::Scope draw(engine, [&] { renderer.Render(engine, target.Framebuffer(), width, height); });
      engine.Frame(1.0f / 60.0f);
    }
    gl::WritePng(pngPath, width, height, target.ReadPixels());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kesh-shop: cannot take a screenshot: %s\n", e.what());
    return 1;
  }
}

}  // namespace engine::platform
