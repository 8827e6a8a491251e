/*
 * Translates the command-line options into the engine's window settings and passes the window and
 * screenshot calls on to the platform layer. Both ways of drawing share PaintIcon and ApiOf, so
 * they get the same icons and the same graphics choice.
 */
#include "app/WindowLoop.h"

#include <vector>

#include "content/art/Icons.h"
#include "content/shop/ActionKeys.h"

namespace {

// The window's atlas paints the content's generated icons by name.
bool PaintIcon(const std::string& name, int size, std::vector<uint8_t>& rgba) {
  // An unknown name returns false and leaves `rgba` untouched.
  const content::IconStyle* style = content::Icons::Find(name);
  if (!style) return false;
  rgba = content::Icons::Rasterize(*style, size);
  return true;
}

// Nothing means no preference: the platform layer picks the API.
std::optional<engine::gl::GlApi> ApiOf(const Options& options) {
  if (options.gles) return engine::gl::GlApi::Es;
  return std::nullopt;
}

}  // namespace

engine::platform::WindowOptions GameWindowOptions(const Options& options) {
  engine::platform::WindowOptions o;
  o.window.title = "kesh-shop";
  o.window.width = 1280;
  o.window.height = 720;
  o.window.api = ApiOf(options);
  o.reportFrameStats = options.frameStats;
  o.sprites = PaintIcon;
  // The buttons show these keys on themselves.
  for (const content::ActionKey& k : content::ActionKeys) o.input.shortcuts.push_back({k.key, k.button});
  return o;
}

int RunWindow(engine::Engine& engine, const engine::platform::WindowOptions& options) {
  return engine::platform::RunWindow(engine, options);
}

int TakeScreenshot(engine::Engine& engine, const std::string& pngPath, const Options& options, int width, int height) {
  return engine::platform::TakeScreenshot(engine, pngPath, width, height, PaintIcon, ApiOf(options));
}
