#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Engine;

// Something drawn that shapes its own pose (limbs, a swaying load) from the
// state of the game just before each drawing. The window build poses them
// all at its drawing point; a headless run never does, so poses cost the
// game nothing and change nothing it simulates: a driver moves only objects
// without colliders.
class PoseDriver : public Component {
 public:
  // Poses every enabled driver active in the scene for the game time that
  // passed since they were last posed (none for a second drawing of the
  // same frame).
  static void PoseAll(Engine& engine);

 protected:
  virtual void Pose(float deltaTime) = 0;
  void OnEnable() final;
  void OnDisable() final;
};

}  // namespace engine
