// A start of the game the way kesh-shop makes it (app::Launch), from a fresh
// data folder through the publisher's screens into the shop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataDir.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "content/ShopScene.h"
#include "content/publisher/PublisherScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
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

// Drives the game inside the test process, one simulated frame of a sixtieth of a second at a
// time. Start parses the arguments as the program would and builds the launch; the tests then
// press buttons by object name, step frames and read the active scene and the store. Scene changes
// show after a further frame, so presses are followed by Frame before anything is checked. Static
// flags and the installed host outlive a single launch, which is why the fixture resets both
// around each test.
constexpr float FrameTime = 1.0f / 60.0f;

class PublisherFlow : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  engine::Log::Capture logs;
  // Takes the current host out and keeps it for the destructor. It is initialised before the
  // constructor body and long before Start, so a launch begins with no host unless its arguments
  // ask for one.
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(nullptr);
  std::unique_ptr<app::Launch> launch;

  PublisherFlow() {
    // A fresh process.
    Splansh2024::isNoFirst = false;
    AdMore::onceGame = true;
    ShowAD::ADtpeyNum = 0;
  }
  ~PublisherFlow() override {
    // The launch goes first, so that its objects are torn down while the host they ran with is
    // still installed. Only then does the earlier host return.
    launch.reset();
    engine::HostBridge::SetHost(std::move(previousHost));
  }

  // Starts the game as the program does with these arguments (plus the data folder).
  void Start(std::vector<std::string> args = {}) {
    // Added after the caller's arguments, so each started game works on this test's temporary
    // folder.
    args.insert(args.end(), {"--data-dir", (dir / "data").string()});
    std::string error;
    auto options = ParseOptions(args, error);
    ASSERT_TRUE(options) << error;
    launch = std::make_unique<app::Launch>(*options);
  }
  engine::Engine& Game() { return launch->Engine(); }
  engine::SqliteStore& Store() { return launch->Store(); }
  std::string Scene() { return Game().ActiveScene().Name(); }

  // Runs frames until the named scene is running, for at most `seconds`.
  bool RunUntilScene(std::string_view name, float seconds) {
    // Counts simulated time, not wall-clock time: a limit of 6 seconds is about 360 frames however
    // fast they run. The scene is tested before each frame, so the loop stops as soon as the name
    // matches and runs no frame if it already does.
    for (float t = 0; t < seconds && Scene() != name; t += FrameTime) Game().Frame(FrameTime);
    return Scene() == name;
  }

  // Gives false when the object is missing, when it has no Button, or when Click itself reports
  // false, so an ASSERT_TRUE around it covers all three.
  bool Press(std::string_view name) {
    engine::GameObject* go = engine::FindObject(name);
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    return button && button->Click();
  }
};

TEST_F(PublisherFlow, AFreshInstallGoesFromTheSplashThroughPolicyAndHomeIntoTheShop) {
  Start();
  ASSERT_EQ(Scene(), content::PublisherScenes::SplashName) << "a window start begins at the splash";

  ASSERT_TRUE(RunUntilScene(content::PublisherScenes::PolicyName, 6)) << "stuck at " << Scene();
  // The new scene gets a frame of its own before its objects are looked up; otherwise a missing
  // object could just mean that its components had not run yet.
  Game().Frame(FrameTime);
  EXPECT_EQ(engine::FindObject("PolicyLink"), nullptr) << "no host to open the full policy";
  ASSERT_TRUE(Press("拒绝"));
  Game().Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::PolicyName) << "refusing stays on the policy screen";
  EXPECT_NE(engine::FindObject("RefuseHint"), nullptr);

  ASSERT_TRUE(Press("同意"));
  Game().Frame(FrameTime);
  ASSERT_EQ(Scene(), content::PublisherScenes::HomeName) << "agree moves on to build index 2";
  Game().Frame(FrameTime);
  EXPECT_EQ(Store().GetInt("TiLi"), 10);
  // No host on the desktop: no advert offer and no store link that would open nothing.
  for (const char* name : {"PolicyLink", "MoreGame", "ZhuXiao", "金币激励", "体力激励"})
    EXPECT_EQ(engine::FindObject(name), nullptr) << name;

  ASSERT_TRUE(Press("开始游戏"));
  Game().Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::FirstLevelName) << "the start button loads the scene named \"1\"";
  EXPECT_EQ(Store().GetInt("TiLi"), 9) << "a start costs one stamina";

  ASSERT_TRUE(RunUntilScene(content::ShopScene::Name, 5)) << "stuck at " << Scene();
  Game().Frame(FrameTime);
  EXPECT_NE(engine::FindObjectOfType<KeshController>(), nullptr);
  EXPECT_EQ(Store().GetFloat("CashValue"), 700) << "the shop's own first launch ran";
  // The argument includes inactive objects in the search. The panel's first child is then checked
  // separately, since the panel can exist while what it shows is switched off.
  AdMore* panel = engine::FindObjectOfType<AdMore>(true);
  ASSERT_NE(panel, nullptr) << "the reward panel lives on";
  EXPECT_FALSE(panel->GetTransform()->GetChild(0)->GetGameObject()->ActiveInHierarchy())
      << "but stays out of the shop's way";
}

// Every mode's first scene, and --start-scene over each of them.
TEST_F(PublisherFlow, EachModeStartsAtItsSceneAndStartSceneStartsAnyModeAnywhere) {
  struct Case {
    std::vector<std::string> args;
    std::string_view scene;
  };
  // The expected scenes show the default for each mode, then the override. The values also vary in
  // form: a separate argument or one joined by an equals sign, and "Splash" with a capital beside
  // lower-case names.
  const Case cases[] = {
      {{}, content::PublisherScenes::SplashName},
      {{"--headless"}, content::ShopScene::Name},
      {{"--headless", "--autoplay"}, content::ShopScene::Name},
      {{"--screenshot", "x.png"}, content::ShopScene::Name},
      {{"--start-scene", "shop"}, content::ShopScene::Name},
      {{"--headless", "--start-scene", "Splash"}, content::PublisherScenes::SplashName},
      {{"--screenshot", "x.png", "--start-scene=home"}, content::PublisherScenes::HomeName},
      {{"--autoplay", "--start-scene", "policy"}, content::PublisherScenes::PolicyName},
      {{"--headless", "--start-scene", "loading"}, content::PublisherScenes::FirstLevelName},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    std::string error;
    auto options = ParseOptions(c.args, error);
    ASSERT_TRUE(options) << args << error;
    // Asks only for the chosen scene name and launches nothing, so the screenshot cases write no
    // picture here.
    EXPECT_EQ(app::StartScene(*options), c.scene) << args;
  }
  // And the started game is there.
  Start({"--headless", "--start-scene", "home"});
  EXPECT_EQ(Scene(), content::PublisherScenes::HomeName);
  Game().Frame(FrameTime);
  EXPECT_NE(engine::FindObjectOfType<AdMore>(), nullptr);
}

// The publisher screens with the desktop host answering, on a folder whose
// player has no stamina left.
TEST_F(PublisherFlow, ThePublisherScreensWorkWithTheDesktopHost) {
  {
    // The inner block closes this store before Start opens the same file through the launch.
    engine::SqliteStore before(DataDir::StoreFile(dir / "data"));
    before.SetInt("TiLiFirst", 1);
    before.SetInt("TiLi", 0);
    // Stamped with the current local time in milliseconds, so practically no time lies between the
    // saved moment and the start, and the stamina is still 0 at the home screen.
    before.SetString("beforeTime", std::to_string(LocalDateTime::Now().localMillis));
  }
  Start({"--host=desktop"});

  // The two runs bracket the three-second mark: nothing at 2.9 seconds, the notice by 3.1.
  Game().RunFor(2.9f, FrameTime);
  EXPECT_FALSE(engine::FindObject("policy")) << "the policy notice waits three seconds";
  Game().RunFor(0.2f, FrameTime);
  EXPECT_NE(engine::FindObject("policy"), nullptr);
  ASSERT_TRUE(RunUntilScene(content::PublisherScenes::PolicyName, 2.5f));

  Game().Frame(FrameTime);
  EXPECT_NE(engine::FindObject("PolicyLink"), nullptr) << "the desktop host keeps the policy link";
  ASSERT_TRUE(Press("同意"));
  Game().Frame(FrameTime);
  ASSERT_EQ(Scene(), content::PublisherScenes::HomeName);
  Game().Frame(FrameTime);
  Game().Frame(FrameTime);
  EXPECT_EQ(engine::FindObject("ZhuXiao"), nullptr) << "the desktop host hides the deregistration button";
  EXPECT_EQ(engine::FindObject("MoreGame"), nullptr);
  DesktopHostScreen* screen = engine::FindObjectOfType<DesktopHostScreen>(true);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->ShowingAdvert()) << "the home screen's custom advert";

  // Out of stamina: the start button opens the stamina panel instead.
  ASSERT_TRUE(Press("开始游戏"));
  Game().Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::HomeName);
  AdMore* panel = engine::FindObjectOfType<AdMore>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->体力->ActiveInHierarchy());
  ASSERT_TRUE(AdMore::Below(panel->GetGameObject(), "体力/视频体力")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Store().GetInt("TiLi"), 0) << "the stamina comes with the advert's end";
  // Waits for at most 600 frames, ten simulated seconds, and leaves early once the advert closes.
  // The reward is 5, taking the stamina from 0 to 5, and the next start brings it down to 4.
  for (int i = 0; i < 60 * 10 && screen->ShowingAdvert(); ++i) Game().Frame(FrameTime);
  EXPECT_EQ(Store().GetInt("TiLi"), 5);
  // The panel is closed by hand so that the second press starts from the plain home screen.
  panel->体力->SetActive(false);

  ASSERT_TRUE(Press("开始游戏"));
  Game().Frame(FrameTime);
  EXPECT_EQ(Scene(), content::PublisherScenes::FirstLevelName);
  EXPECT_EQ(Store().GetInt("TiLi"), 4);
}

}  // namespace
