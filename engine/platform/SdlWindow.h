#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/gl/GlContext.h"

struct SDL_Window;

namespace engine::platform {

// An SDL window with an OpenGL context made current: desktop OpenGL 3.3
// core, or OpenGL ES 3.0 when asked for or when the driver offers no
// desktop context.
class SdlWindow {
 public:
  struct Settings {
    std::string title = "kesh-shop";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    // Never shown (screenshots, tests).
    bool hidden = false;
    // When no display can be opened, render without one through SDL's
    // offscreen driver (the picture can then only be read back).
    bool allowOffscreen = false;
    bool vsync = true;
    // The API to use; none: desktop GL, else ES.
    std::optional<gl::GlApi> api;
  };

  // Throws with SDL's reason when no window or context can be had. The
  // context that was current before is current again once this closes.
  explicit SdlWindow(const Settings& settings);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Handle() const { return window_; }
  uint32_t Id() const;
  // Size in window coordinates (mouse events) and in pixels (drawing).
  void Size(int& width, int& height) const;
  void DrawableSize(int& width, int& height) const;
  void ToggleFullscreen();
  bool IsFullscreen() const;
  void Swap();
  bool IsOffscreen() const { return offscreen_; }
  gl::GlApi Api() const { return api_; }
  const std::string& VideoDriver() const { return driver_; }

 private:
  bool Open(const Settings& settings, std::string& error);
  bool OpenWith(const Settings& settings, gl::GlApi api, std::string& error);
  void Close();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  // The context that was current before ours, made current again after.
  SDL_Window* previousWindow_ = nullptr;
  void* previousContext_ = nullptr;
  bool offscreen_ = false;
  gl::GlApi api_ = gl::GlApi::Desktop;
  bool forcedOffscreen_ = false;
  bool borderlessFullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where the window was before it went full screen
  std::string driver_;
};

}  // namespace engine::platform
