// From a fresh data dir through the publisher's screens into the shop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/publisher/PublisherScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "game/frame/KeshController.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/DesktopHostScreen.h"
#include "game/publisher/ShowAD.h"
#include "game/publisher/Splansh2024.h"
#include "game/rewards/AdMore.h"
#include "support/TempDir.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

class PublisherFlow : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::unique_ptr<engine::SqliteStore> store = std::make_unique<engine::SqliteStore>(dir / "shop.db");
  engine::Prefs::Scope scope{*store};
  engine::Log::Capture logs;
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(nullptr);
  std::unique_ptr<engine::Engine> game = std::make_unique<engine::Engine>();

  PublisherFlow() {
    // A fresh process.
    Splansh2024::isNoFirst = false;
    AdMore::onceGame = true;
    ShowAD::ADtpeyNum = 0;
  }
  ~PublisherFlow() override {
    game.reset();  // the scenes go before the store they write to
    engine::HostBridge::SetHost(std::move(previousHost));
  }

  std::string Scene() const { return game->ActiveScene().Name(); }

  // Runs frames until the named scene is running, for at most `seconds`.
  bool RunUntilScene(std::string_view name, float seconds) {
    for (float t = 0; t < seconds && Scene() != name; t += FrameTime) game->Frame(FrameTime);
    return Scene() == name;
  }

  bool Press(std::string_view name) {
    engine::GameObject* go = engine::FindObject(name);
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    return button && button->Click();
  }
};

TEST_F(PublisherFlow, AFreshInstallGoesFromTheSplashThroughPolicyAndHomeIntoTheShop) {
  game->SetBuildOrder(content::Scenes::BuildOrder());
  game->LoadSceneNow(0);
  ASSERT_EQ(Scene(), content::PublisherScenes::SplashName) << "build index 0 is the splash";

  ASSERT_TRUE(RunUntilScene(content::PublisherScenes::PolicyName, 6)) << "stuck at " << Scene();
  ASSERT_TRUE(Press("拒绝"));
  game->Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::PolicyName) << "refusing stays on the policy screen";
  EXPECT_NE(engine::FindObject("RefuseHint"), nullptr);

  ASSERT_TRUE(Press("同意"));
  game->Frame(FrameTime);
  ASSERT_EQ(Scene(), content::PublisherScenes::HomeName) << "agree moves on to build index 2";
  game->Frame(FrameTime);
  EXPECT_EQ(store->GetInt("TiLi"), 10);

  ASSERT_TRUE(Press("开始游戏"));
  game->Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::FirstLevelName) << "the start button loads the scene named \"1\"";
  EXPECT_EQ(store->GetInt("TiLi"), 9) << "a start costs one stamina";

  ASSERT_TRUE(RunUntilScene(content::ShopScene::Name, 5)) << "stuck at " << Scene();
  game->Frame(FrameTime);
  EXPECT_NE(engine::FindObjectOfType<KeshController>(), nullptr);
  EXPECT_EQ(store->GetFloat("CashValue"), 700) << "the shop's own first launch ran";
  AdMore* panel = engine::FindObjectOfType<AdMore>(true);
  ASSERT_NE(panel, nullptr) << "the reward panel lives on";
  EXPECT_FALSE(panel->GetTransform()->GetChild(0)->GetGameObject()->ActiveInHierarchy())
      << "but stays out of the shop's way";
}

// The three publisher screens on their own, in the order they need (splash
// 0, home at 2), with the desktop host answering.
TEST_F(PublisherFlow, ThePublisherScreensWorkWithTheDesktopHost) {
  InstallDesktopHost();
  game->SetBuildOrder({
      {content::PublisherScenes::SplashName, content::BuildSplashScene},
      {"Shop", [](engine::Scene&) {}},
      {content::PublisherScenes::HomeName, content::BuildHomeScene},
      {content::PublisherScenes::PolicyName, content::BuildPolicyScene},
      {content::PublisherScenes::FirstLevelName, [](engine::Scene&) {}},
  });
  store->SetInt("TiLiFirst", 1);
  store->SetInt("TiLi", 0);
  store->SetString("beforeTime", std::to_string(LocalDateTime::Now().localMillis));

  game->LoadSceneNow(0);
  game->RunFor(2.9f, FrameTime);
  EXPECT_FALSE(engine::FindObject("policy")) << "the policy notice waits three seconds";
  game->RunFor(0.2f, FrameTime);
  EXPECT_NE(engine::FindObject("policy"), nullptr);
  ASSERT_TRUE(RunUntilScene(content::PublisherScenes::PolicyName, 2.5f));

  game->Frame(FrameTime);
  EXPECT_NE(engine::FindObject("PolicyLink"), nullptr) << "the desktop host keeps the policy link";
  ASSERT_TRUE(Press("同意"));
  game->Frame(FrameTime);
  ASSERT_EQ(Scene(), content::PublisherScenes::HomeName);
  game->Frame(FrameTime);
  game->Frame(FrameTime);
  EXPECT_EQ(engine::FindObject("ZhuXiao"), nullptr) << "the desktop host hides the deregistration button";
  EXPECT_EQ(engine::FindObject("MoreGame"), nullptr);
  DesktopHostScreen* screen = engine::FindObjectOfType<DesktopHostScreen>(true);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->ShowingAdvert()) << "the home screen's custom advert";

  // Out of stamina: the start button opens the stamina panel instead.
  ASSERT_TRUE(Press("开始游戏"));
  game->Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::HomeName);
  AdMore* panel = engine::FindObjectOfType<AdMore>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->体力->ActiveInHierarchy());
  ASSERT_TRUE(AdMore::Below(panel->GetGameObject(), "体力/视频体力")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(store->GetInt("TiLi"), 5);
  panel->体力->SetActive(false);

  ASSERT_TRUE(Press("开始游戏"));
  game->Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::FirstLevelName);
  EXPECT_EQ(store->GetInt("TiLi"), 4);
}

}  // namespace
