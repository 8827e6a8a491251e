#include "game/publisher/homeSrc.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"

const std::string homeSrc::LevelKey = "Level";

std::string homeSrc::SceneToStart() {
  // Widened, so the largest stored level names its successor instead of wrapping.
  return std::to_string(static_cast<int64_t>(engine::Prefs::Get().GetInt(LevelKey)) + 1);
}

void homeSrc::开始游戏() { engine::Engine::Current().LoadScene(SceneToStart()); }
