/*
 * Makes the game's list of scenes, each a name with the function that fills that scene, and lays
 * out the loading screen itself. The catalog is read once, when the list is made, and the shop's
 * function keeps hold of that same data for whenever it is run. A scene's place in the list is its
 * index, so the order here has to agree with the index constants in the header.
 */
#include "content/Scenes.h"

#include "content/ShopScene.h"
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/catalog/CatalogLoader.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/shell/KeshLoading.h"
#include "game/shell/KeshMain.h"

namespace content {

std::vector<engine::SceneEntry> Scenes::BuildOrder(const std::filesystem::path& catalogFile) {
  auto catalog = std::make_shared<const CatalogData>(
      CatalogLoader::LoadFile(catalogFile.empty() ? CatalogLoader::DefaultPath() : catalogFile));
  return BuildOrder(std::move(catalog));
}

// The shop's function holds its own share of the catalog, so the data lives as long as the list
// does. The pointer must not be null: it is first dereferenced when the shop is built, not here.
std::vector<engine::SceneEntry> Scenes::BuildOrder(std::shared_ptr<const CatalogData> catalog) {
  return {
      {PublisherScenes::SplashName, BuildSplashScene},
      {PublisherScenes::PolicyName, BuildPolicyScene},
      {PublisherScenes::HomeName, BuildHomeScene},
      {LoadingName, [](engine::Scene& scene) { BuildLoading(scene); }},
      {ShopScene::Name, [catalog](engine::Scene& scene) { ShopScene::Build(scene, *catalog); }},
  };
}

void Scenes::BuildLoading(engine::Scene& /*scene*/) {
  Node camera = Node::Root("Main Camera");
  camera->tag = "MainCamera";
  // Same colour as the Background panel below; change both together.
  camera.Add<engine::Camera>()->backgroundColor = engine::Color(0.07f, 0.08f, 0.1f, 1);
  Node canvas = Ui::Canvas("Canvas");
  Ui::FullPanel(canvas, "Background", engine::Color(0.07f, 0.08f, 0.1f, 1));
  Ui::Label(canvas, "Title", "超市", UiRect::Center({0, 140}, {800, 160}), 120, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  Ui::Label(canvas, "Text", "加载中…", UiRect::Center({0, 10}, {600, 80}), 44);
  Ui::Label(canvas, "Tip", "小提示：W/A/S/D 走动，按住鼠标右键转动视角，E 键互动", UiRect::Bottom({0, 90}, {1400, 60}), 32,
            engine::TextAnchor::MiddleCenter, Palette::TextSoft);

  // The shop comes next in the build order, also for the start button.
  auto* loading = canvas.Add<KeshLoading>();
  loading->TargetIndex = ShopIndex;
  static_assert(ShopIndex == LoadingIndex + 1, "the start button loads the next scene");
  engine::Button* start =
      Ui::Button(canvas, "StartGame", "进入超市", UiRect::Center({0, -140}, {400, 110}), Palette::ButtonGo, 44);
  auto* menu = Ui::Of(start).Add<KeshMain>();
  start->onClick.AddAuthoredListener(engine::Ref<KeshMain>(menu), [](KeshMain& m) { m.StartGame(); });
}

}  // namespace content
