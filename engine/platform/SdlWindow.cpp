#include "engine/platform/SdlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/render/gl/Gl.h"

namespace engine::platform {

namespace {

bool HasDisplayVariable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

SdlWindow::SdlWindow(const Settings& settings) {
  std::string error;
  // Without any display variable SDL would only fail slowly; go offscreen at once.
  if ((HasDisplayVariable() || !settings.allowOffscreen || std::getenv("SDL_VIDEODRIVER")) && Open(settings, error))
    return;
  if (!settings.allowOffscreen) throw std::runtime_error("cannot open a window: " + error);
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  forcedOffscreen_ = true;
  std::string offscreenError;
  if (!Open(settings, offscreenError)) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    forcedOffscreen_ = false;
    throw std::runtime_error("cannot open a window (" + (error.empty() ? std::string("no display") : error) +
                             ") nor render offscreen (" + offscreenError + ")");
  }
}

SdlWindow::~SdlWindow() {
  Close();
  if (forcedOffscreen_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

bool SdlWindow::Open(const Settings& settings, std::string& error) {
  if (settings.api) return OpenWith(settings, *settings.api, error);
  std::string desktop;
  if (OpenWith(settings, gl::GlApi::Desktop, desktop)) return true;
  // A driver that offers only ES (as many phones' and some embedded boards').
  if (OpenWith(settings, gl::GlApi::Es, error)) {
    Log::Warning(desktop + "; drawing with OpenGL ES");
    return true;
  }
  error = desktop + "; " + error;
  return false;
}

bool SdlWindow::OpenWith(const Settings& settings, gl::GlApi api, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  offscreen_ = driver_ == "offscreen";
  SDL_GL_ResetAttributes();
  const bool es = api == gl::GlApi::Es;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D view draws straight into the window at a render scale of 1.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen && !settings.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (!window_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  previousWindow_ = SDL_GL_GetCurrentWindow();
  previousContext_ = SDL_GL_GetCurrentContext();
  context_ = SDL_GL_CreateContext(window_);
  // Asked for ES 3.0, a driver may give a later ES; never one of another API.
  if (context_ && gl::CurrentApi() != api) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_SetError("the driver gave %s instead", api == gl::GlApi::Es ? "desktop OpenGL" : "OpenGL ES");
  }
  if (!context_) {
    error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
    if (previousContext_) SDL_GL_MakeCurrent(previousWindow_, previousContext_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  api_ = api;
  SDL_GL_MakeCurrent(window_, context_);
  const auto text = [](GLenum name) {
    const auto* t = reinterpret_cast<const char*>(glGetString(name));
    return std::string(t ? t : "?");
  };
  Log::Info("drawing with " + text(GL_VERSION) + " on " + text(GL_RENDERER));
  if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void SdlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (context_ && previousContext_) SDL_GL_MakeCurrent(previousWindow_, previousContext_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last one out lets SDL release its global state (its D-Bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  context_ = nullptr;
  window_ = nullptr;
}

uint32_t SdlWindow::Id() const { return SDL_GetWindowID(window_); }

void SdlWindow::Size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

bool SdlWindow::IsFullscreen() const {
  return borderlessFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Full screen is a borderless window the size of its display, not the
// window manager's full-screen state: that state is a request a desktop may
// ignore (none is running under a bare X server) while SDL already reports
// the display's size, which would lay the interface out for a window that
// never grew. A plain resize is answered by the server with the real size.
void SdlWindow::ToggleFullscreen() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);  // opened full screen
    return;
  }
  if (borderlessFullscreen_) {
    borderlessFullscreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  borderlessFullscreen_ = true;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::platform
