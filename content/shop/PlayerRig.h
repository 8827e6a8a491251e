#pragma once

#include "content/builder/Node.h"

class KeshCharacter;
class KeshController;

namespace content {

// The player: an upright walking body with the camera at eye height, the
// anchor a carried box hangs from, and the eraser held in the right hand
// (hidden until eraser mode).
class PlayerRig {
 public:
  PlayerRig() = delete;

  static constexpr float EyeHeight = 1.6f;
  static constexpr float WalkSpeed = 4.5f;

  // Builds into `player` (an empty root placed by the caller's order) at
  // `start`, wired to the game manager.
  static KeshCharacter* Build(const Node& player, const Node& start, KeshController* controller);
};

}  // namespace content
