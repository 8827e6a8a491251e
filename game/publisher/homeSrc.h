#pragma once

#include <string>

#include "engine/core/Component.h"

// The home screen's start button: loads the scene named after the stored
// "Level" plus one ("1" on a fresh install).
class homeSrc : public engine::Component {
  ENGINE_COMPONENT(homeSrc)
 public:
  static const std::string LevelKey;  // "Level"

  void 开始游戏();
  // The name of the scene the start button loads now.
  static std::string SceneToStart();
};
