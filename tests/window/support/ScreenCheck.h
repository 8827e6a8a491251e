#pragma once

#include <string>

namespace windowtest {

class WindowPlayer;

// Draws the window's present screen (kept as `what`-WxH.png when the player
// keeps shots) and checks it: every element inside the window, every text
// inside its box, and every button the mouse can reach free of the others
// and of the touch stick.
void ExpectScreenFits(WindowPlayer& player, const std::string& what);

}  // namespace windowtest
