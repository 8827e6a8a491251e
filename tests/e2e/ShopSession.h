#pragma once

// One run of the real shop scene on a store file, the way kesh-shop starts
// it: the shipped catalog, the build order, the shop loaded by name. A test
// that starts a session again on the same file sees a restart of the game.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "game/frame/KeshController.h"
#include "game/frame/SavedValues.h"

namespace e2e {

constexpr float FrameTime = 1.0f / 60.0f;

class ShopSession {
 public:
  explicit ShopSession(const std::filesystem::path& storeFile)
      : store_(std::make_unique<engine::SqliteStore>(storeFile)),
        scope_(std::make_unique<engine::Prefs::Scope>(*store_)),
        engine_(std::make_unique<engine::Engine>()) {
    SavedValues::Repair(*store_);
    engine_->SetBuildOrder(content::Scenes::BuildOrder());
    engine_->LoadSceneNow(content::ShopScene::Name);
    engine_->Frame(FrameTime);
  }
  ~ShopSession() {
    // The scene goes before the store it writes to.
    engine_.reset();
    scope_.reset();
    store_.reset();
  }
  ShopSession(const ShopSession&) = delete;
  ShopSession& operator=(const ShopSession&) = delete;

  void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / FrameTime))); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine_->Frame(FrameTime);
      if (afterFrame) afterFrame();
    }
  }
  // Called after every frame the session runs.
  std::function<void()> afterFrame;

  engine::Engine& Engine() { return *engine_; }
  engine::KeyValueStore& Store() { return *store_; }

  KeshController& Controller() {
    auto* controller = engine::FindObjectOfType<KeshController>(true);
    if (!controller) throw std::runtime_error("the shop scene has no game manager");
    return *controller;
  }

  // Every object of the running scene with this name, hidden ones too.
  std::vector<engine::GameObject*> AllNamed(std::string_view name) {
    std::vector<engine::GameObject*> found;
    engine_->ForEachObject([&](engine::GameObject* go) {
      if (go->name == name) found.push_back(go);
    });
    return found;
  }
  engine::GameObject* Named(std::string_view name) {
    auto all = AllNamed(name);
    return all.empty() ? nullptr : all.front();
  }

  // Objects that stand in the scene (active, not inside the templates).
  template <class T>
  std::vector<T*> Live() {
    return engine::FindObjectsOfType<T>(false);
  }

 private:
  std::unique_ptr<engine::SqliteStore> store_;
  std::unique_ptr<engine::Prefs::Scope> scope_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace e2e
