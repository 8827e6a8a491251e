#pragma once

#include <string>

#include "app/Options.h"
#include "engine/platform/GameWindow.h"

namespace engine {
class Engine;
}

// The shop's window: its title, the keys that press the action buttons
// (content::ActionKeys, which the buttons show), and what the options ask
// of it (--frame-stats, --gles).
engine::platform::WindowOptions GameWindowOptions(const Options& options = {});

// Plays the running engine in a window until the player quits. Returns the
// exit code: 0, or 1 when no window could be opened (reason on stderr).
int RunWindow(engine::Engine& engine, const engine::platform::WindowOptions& options = GameWindowOptions());

// Draws one more frame of the running engine offscreen (with OpenGL ES on
// --gles) and writes it to `pngPath`. Returns 0, or 1 with the reason on
// stderr.
int TakeScreenshot(engine::Engine& engine, const std::string& pngPath, const Options& options = {}, int width = 1280,
                   int height = 720);
