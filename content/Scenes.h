#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "content/catalog/CatalogData.h"
#include "content/publisher/PublisherScenes.h"
#include "engine/core/Engine.h"

namespace content {

// The game's scenes in build order: the publisher's splash, policy and home
// screens, the loading screen and the shop. The policy screen's agree
// loads index 2 (home); the home screen's start button loads the scene
// named "1", so that is the loading screen's name; the loading screen
// moves on to the shop.
class Scenes {
 public:
  Scenes() = delete;

  static constexpr int SplashIndex = 0;
  static constexpr int PolicyIndex = 1;
  static constexpr int HomeIndex = 2;
  static constexpr int LoadingIndex = 3;
  static constexpr int ShopIndex = 4;
  static constexpr const char* LoadingName = PublisherScenes::FirstLevelName;

  // Reads the catalog file (the shipped one when `catalogFile` is empty)
  // and returns the build order. A bad catalog throws CatalogError here,
  // before anything starts.
  static std::vector<engine::SceneEntry> BuildOrder(const std::filesystem::path& catalogFile = {});
  static std::vector<engine::SceneEntry> BuildOrder(std::shared_ptr<const CatalogData> catalog);

  // The loading screen: the game's name, a tip, and a start button that
  // skips the three-second wait.
  static void BuildLoading(engine::Scene& scene);
};

}  // namespace content
