// Scene changes made by the shell: the loading helper's four modes, the
// loading screen's three-second wait and a menu's start button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/KeshBackend.h"
#include "game/shell/KeshLoading.h"
#include "game/shell/KeshMain.h"
#include "game/shell/SceneLoadMode.h"

namespace {

constexpr float Dt = 1.0f / 60;

// Gives the engine five scenes that count how often they are built and leave a numbered marker
// object. The count tells a reload from a scene that simply stayed.
class SceneFlowTest : public ::testing::Test {
 protected:
  engine::Log::Capture logs;
  engine::Engine game;
  std::vector<int> builds = std::vector<int>(5, 0);

  SceneFlowTest() {
    std::vector<engine::SceneEntry> order;
    for (int i = 0; i < 5; ++i)
      order.push_back({"Scene" + std::to_string(i), [this, i](engine::Scene&) {
                         // The index is captured by value because the loop variable is gone when
                         // the builder runs. The fixture outlives its engine member, so the
                         // captured pointer stays valid.
                         ++builds[static_cast<size_t>(i)];
                         engine::GameObject::Create("Marker" + std::to_string(i));
                       }});
    game.SetBuildOrder(std::move(order));
  }

  int Current() { return game.ActiveScene().BuildIndex(); }
};

TEST_F(SceneFlowTest, EachModePicksItsBuildIndex) {
  const struct {
    SceneLoadMode mode;
    int32_t value;
    int expected;
  } cases[] = {
      {SceneLoadMode::next, 0, 3},   {SceneLoadMode::back, 0, 1},   {SceneLoadMode::target, 4, 4},
      {SceneLoadMode::target, 0, 0}, {SceneLoadMode::next, 9, 3},   {SceneLoadMode::back, 4, 1},
  };
  // Each case starts again from scene 2. The value matters for target alone: next with 9 still
  // goes to 3, and back with 4 still goes to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    game.LoadSceneNow(2);
    KeshBackend::LoadSceneMode(c.mode, c.value);
    EXPECT_EQ(Current(), 2) << "the scene changes at the end of the frame";
    game.Frame(Dt);
    EXPECT_EQ(Current(), c.expected);
  }
}

TEST_F(SceneFlowTest, RefreshReloadsTheSceneAndIgnoresItsValue) {
  game.LoadSceneNow(2);
  engine::GameObject* before = engine::FindObject("Marker2");
  ASSERT_NE(before, nullptr);
  // The rename marks the old object. After a real reload the marked one is gone and a new Marker2
  // exists, while a scene left alone would keep the mark.
  before->name = "Touched";
  KeshBackend::LoadSceneMode(SceneLoadMode::refesh, 7);
  game.Frame(Dt);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(builds[2], 2) << "built a second time";
  EXPECT_EQ(builds[4], 0);
  EXPECT_EQ(engine::FindObject("Touched"), nullptr);
  EXPECT_NE(engine::FindObject("Marker2"), nullptr);
}

TEST_F(SceneFlowTest, AnUnknownModeDoesNothingAndAMissingIndexStaysPut) {
  game.LoadSceneNow(2);
  KeshBackend::LoadSceneMode(static_cast<SceneLoadMode>(4), 1);
  game.Frame(Dt);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(builds[2], 1) << "not reloaded";

  game.LoadSceneNow(0);
  // Back from scene 0 asks for index -1, and next from scene 4 asks for 5. Neither is in the build
  // order, so the current scene stays.
  KeshBackend::LoadSceneMode(SceneLoadMode::back, 0);
  game.Frame(Dt);
  EXPECT_EQ(Current(), 0) << "there is no scene before the first";
  game.LoadSceneNow(4);
  KeshBackend::LoadSceneMode(SceneLoadMode::next, 0);
  game.Frame(Dt);
  EXPECT_EQ(Current(), 4);
}

TEST_F(SceneFlowTest, TheLoadingScreenMovesOnAfterThreeSeconds) {
  game.LoadSceneNow(1);
  auto* loading = engine::GameObject::Create("Loading")->AddComponent<KeshLoading>();
  EXPECT_EQ(loading->TargetIndex, 1) << "by default the scene at index 1";
  loading->TargetIndex = 3;
  // Stops just short of three seconds, and the next 0.1 seconds cross the mark. The margins absorb
  // the rounding of many added frame times.
  game.RunFor(2.95f, Dt);
  EXPECT_EQ(Current(), 1);
  game.RunFor(0.1f, Dt);
  EXPECT_EQ(Current(), 3);
  // Four more seconds would be enough for a second wait to run out, so a build count of 1 shows
  // that the load is not repeated.
  game.RunFor(4, Dt);
  EXPECT_EQ(builds[3], 1) << "loaded once";
}

TEST_F(SceneFlowTest, TheStartButtonLoadsTheNextScene) {
  game.LoadSceneNow(3);
  engine::GameObject::Create("Menu")->AddComponent<KeshMain>()->StartGame();
  game.Frame(Dt);
  EXPECT_EQ(Current(), 4);
}

}  // namespace
