#pragma once

#include <string>

#include "engine/platform/GameWindow.h"

namespace engine {
class Engine;
}

// The shop's window: its title, and the keys that press the action buttons
// (content::ActionKeys, which the buttons show). `frameStats` prints draw
// calls and CPU time per frame.
engine::platform::WindowOptions GameWindowOptions(bool frameStats = false);

// Plays the running engine in a window until the player quits. Returns the
// exit code: 0, or 1 when no window could be opened (reason on stderr).
int RunWindow(engine::Engine& engine, const engine::platform::WindowOptions& options = GameWindowOptions());

// Draws one more frame of the running engine offscreen and writes it to
// `pngPath`. Returns 0, or 1 with the reason on stderr.
int TakeScreenshot(engine::Engine& engine, const std::string& pngPath, int width = 1280, int height = 720);
