#pragma once

#include "content/catalog/CatalogData.h"

namespace engine {
class Scene;
}

namespace content {

// The shop scene as the game ships it: the room and its surroundings, the
// player, the game manager with its companion tables, the screen and its
// dialogs, the computer with the catalog, the delivery box and furniture
// templates, the dumpster and the sound objects, all wired together.
class ShopScene {
 public:
  ShopScene() = delete;

  static constexpr const char* Name = "Shop";

  // Builds into the scene being loaded (the engine's build callback).
  static void Build(engine::Scene& scene, const CatalogData& catalog);
};

}  // namespace content
