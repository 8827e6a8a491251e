#include "engine/core/Engine.h"
#include "game/frame/KeshBackend.h"
#include "game/shell/SceneLoadMode.h"

void KeshBackend::LoadSceneMode(SceneLoadMode mode, int32_t value) {
  engine::Engine& game = engine::Engine::Current();
  const int current = game.ActiveScene().BuildIndex();
  // An index outside the build order is logged and ignored by the engine.
  switch (mode) {
    case SceneLoadMode::next:
      game.LoadScene(current + 1);
      return;
    case SceneLoadMode::back:
      game.LoadScene(current - 1);
      return;
    case SceneLoadMode::target:
      game.LoadScene(value);
      return;
    case SceneLoadMode::refesh:
      game.LoadScene(current);
      return;
  }
}
