#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"

namespace testing_support {

// What a fixture with a scene of its own starts from: the game's
// preferences in `store` for the test's length, the log captured, and an
// engine whose one scene the fixture's Build() makes.
template <class Store = engine::MemoryStore>
class SceneFixture : public ::testing::Test {
 protected:
  static constexpr float Dt = 1.0f / 60;

  Store store;
  engine::Prefs::Scope storeScope{store};
  engine::Log::Capture logs;
  std::unique_ptr<engine::Engine> game;

  virtual void Build() = 0;

  // Builds and loads a fresh scene on the current store: everything wakes,
  // then one frame runs every start.
  void Launch() {
    game.reset();
    game = std::make_unique<engine::Engine>();
    game->SetBuildOrder({{"shop", [this](engine::Scene&) { Build(); }}});
    game->LoadSceneNow(0);
    game->Frame(Dt);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) game->Frame(Dt);
  }
};

}  // namespace testing_support
