// A player's first start in the window, and their next one: the game set up
// as kesh-shop sets it up (app::Launch on a fresh data folder), played with
// mouse clicks pushed into SDL's event queue, through splash, policy, home
// (claiming the day's sign-in reward), loading and into the shop. Each screen
// is saved as a PNG under the build folder's tests/window/screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/WindowLoop.h"
#include "content/ShopScene.h"
#include "content/publisher/PublisherScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshUI.h"
#include "game/publisher/ShowAD.h"
#include "game/publisher/Splansh2024.h"
#include "game/rewards/AdMore.h"
#include "game/rewards/LocalDateTime.h"
#include "game/shell/LoginPanel.h"
#include "support/TempDir.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

// Clicks, layout and screenshots use this one size, so a point computed from the layout is the
// same point in the picture.
constexpr int Width = 1280, Height = 720;
// Game time moves by this fixed step whatever the real clock says: Run(0.5f) is about 30 frames on
// a fast or a slow machine.
constexpr float FrameTime = 1.0f / 60.0f;

namespace screens = content::PublisherScenes;

class StartupFlow : public ::testing::Test {
 protected:
  // The folder lives as long as the fixture, across Close and a second Start; that is what makes
  // the second start in one test a returning player's. Declared first, it is destroyed last, after
  // the game that keeps its files there.
  testing_support::TempDir dir;
  // The test runs with no host installed. The former one is kept here and put back by the
  // destructor.
  std::unique_ptr<Host> previousHost = HostBridge::SetHost(nullptr);
  std::unique_ptr<app::Launch> launch;
  std::unique_ptr<platform::GameWindow> window;
  std::string skipReason;

  // The game is closed before the host is put back, so no part of this test's game runs or shuts
  // down under the restored host.
  ~StartupFlow() override {
    Close();
    HostBridge::SetHost(std::move(previousHost));
  }

  // kesh-shop started in its window on the test's data folder, in a new process.
  bool Start() {
    // These statics outlive a Launch. Without the resets a second Start in the same process would
    // see what the first one left in them, which a really new process would not.
    Splansh2024::isNoFirst = false;
    AdMore::onceGame = true;
    ShowAD::ADtpeyNum = 0;
    std::string error;
    auto options = ParseOptions({"--data-dir", (dir / "data").string()}, error);
    EXPECT_TRUE(options) << error;
    if (!options) return false;
    launch = std::make_unique<app::Launch>(*options);
    try {
      // Only the window is made inside the try: an exception here becomes the reason for a skip,
      // while one from Launch above still fails the test. The window is built on the launch's
      // engine, so the launch has to exist first.
      window = std::make_unique<platform::GameWindow>(launch->Engine(), ForTest(GameWindowOptions(), Width, Height));
    } catch (const std::exception& e) {
      skipReason = e.what();
      return false;
    }
    return true;
  }
  // The window goes first because it was built on the engine that the launch owns. Calling it
  // twice, or after a Start that made no window, does nothing more, since resetting an empty
  // pointer is harmless.
  void Close() {
    window.reset();
    launch.reset();
  }

  Engine& Game() { return launch->Engine(); }
  std::string Scene() { return Game().ActiveScene().Name(); }
  void Frame() { window->Step(FrameTime); }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += FrameTime) Frame();
  }
  // The scene is checked before each frame, so it returns at once, without a step, when the scene
  // is already there. The limit is game time: 6 seconds give up after about 360 frames.
  bool RunUntilScene(std::string_view name, float seconds) {
    for (float t = 0; t < seconds && Scene() != name; t += FrameTime) Frame();
    return Scene() == name;
  }

  // The event only waits in the queue here; it takes effect in the next Frame. SDL_PushEvent
  // returns 1 when the event was queued, 0 when a filter dropped it and a negative number on an
  // error, so anything but 1 is a failure.
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A left click at the middle of the object as laid out in the window.
  void ClickOn(const GameObject* object, const std::string& what) {
    ASSERT_NE(object, nullptr) << what << " is not there";
    ASSERT_TRUE(object->ActiveInHierarchy()) << what << " is not shown";
    const Rect r = PixelRectOf(Game(), *object, Width, Height);
    ASSERT_GT(r.width, 0) << what << " is not laid out";
    SDL_Event e{};
    // SDL_Event is a union, and the motion and button events keep x and y in the same place. The
    // position set here therefore holds for all three events, and between press and release only
    // the type and state change.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(r.x + r.width / 2);
    e.button.y = static_cast<Sint32>(r.y + r.height / 2);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = e.button.x;
    e.motion.y = e.button.y;
    Push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    // Move, press and release are all queued before this one step, so callers can check the result
    // of the click as soon as ClickOn returns.
    Frame();
  }
  // A name that finds no object is left to the overload above, whose null check reports it under
  // that name.
  void ClickOn(std::string_view name) { ClickOn(FindObject(name), std::string(name)); }
  // Paths are relative to the object that carries AdMore. The result is null when there is no such
  // panel, which ClickOn reports as a missing object.
  GameObject* InPanel(std::string_view path) {
    AdMore* panel = FindObjectOfType<AdMore>(true);
    return panel ? AdMore::Below(panel->GetGameObject(), path) : nullptr;
  }

  // The window's picture as the player sees it, kept as screens/NAME.png.
  Picture Screenshot(const std::string& name) {
    gl::RenderTarget target;
    target.Resize(Width, Height);
    window->Renderer().Render(Game(), target.Framebuffer(), Width, Height);
    Picture picture{Width, Height, target.ReadPixels()};
    const std::filesystem::path folder = KESH_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    gl::WritePng((folder / (name + ".png")).string(), Width, Height, picture.rgba);
    return picture;
  }
  // The screen shows more than a backdrop: text and panels on it.
  static void ExpectAScreen(const Picture& p, const std::string& what) {
    EXPECT_GT(p.DistinctColors(), 40u) << what << " is not a flat picture";
  }
};

// One continuous walk in which each part builds on the state left by the one before. ASSERT guards
// what the later steps cannot do without, such as the right scene; EXPECT checks values whose
// failure should not hide the rest.
TEST_F(StartupFlow, AFirstStartClicksThroughEveryScreenAndClaimsTheDaysReward) {
  if (!Start()) GTEST_SKIP() << "no OpenGL here: " << skipReason;
  SqliteStore& store = launch->Store();
  ASSERT_EQ(Scene(), screens::SplashName) << "the window starts at the splash";
  Run(0.5f);
  ExpectAScreen(Screenshot("1-splash"), "the splash");

  ASSERT_TRUE(RunUntilScene(screens::PolicyName, 6)) << "the splash moves on by itself; stuck at " << Scene();
  // Gives the newly loaded scene one step before it is drawn and clicked.
  Frame();
  ExpectAScreen(Screenshot("2-policy"), "the policy screen");
  ClickOn("拒绝");
  EXPECT_EQ(Scene(), screens::PolicyName) << "refusing stays";
  // The frame inside ClickOn is enough for the change of scene, so the home screen is expected
  // without waiting.
  ClickOn("同意");
  ASSERT_EQ(Scene(), screens::HomeName) << "agreeing opens the home screen";

  Frame();
  // The splash switched the log off, as the game's rules say; the log file still records.
  EXPECT_FALSE(Log::Enabled());
  {
    std::ifstream log(launch->LogPath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("isNewDay"), std::string::npos) << "the calendar's check is in " << launch->LogPath();
  }
  // This pointer is used again further down to check that the close button hides the calendar.
  GameObject* signIn = InPanel("签到");
  ASSERT_TRUE(signIn && signIn->ActiveInHierarchy()) << "the first home screen opens the sign-in calendar";
  GameObject* today = InPanel("签到/主签到/Day1/guang");
  ASSERT_TRUE(today && today->ActiveInHierarchy()) << "day 1 waits to be signed";
  ExpectAScreen(Screenshot("3-home-sign-in"), "the sign-in calendar");
  EXPECT_EQ(store.GetInt("TiLi"), 10) << "a first start's stamina";
  EXPECT_EQ(store.GetInt("TiLiFirst"), 1);

  ClickOn(today, "today's cell");
  ClickOn(InPanel("签到/领取/单倍领取"), "the claim button");
  // The reward is checked twice: here as saved, and below as the text the player reads.
  EXPECT_EQ(store.GetInt("Coin"), 5) << "day 1 pays 5 coins";
  EXPECT_EQ(store.GetInt("WEEK"), 1);
  // DAY holds the day of the month of the claim, not a count of days.
  EXPECT_EQ(store.GetInt("DAY"), LocalDateTime::Now().dayOfMonth);
  ASSERT_TRUE(InPanel("签到/签到成功")->ActiveInHierarchy()) << "the claim says it worked";
  EXPECT_EQ(InPanel("主页/金币/Value")->GetComponent<Text>()->text, "5");
  ExpectAScreen(Screenshot("4-home-claimed"), "the claimed calendar");

  ClickOn(InPanel("签到/关闭"), "the calendar's close button");
  EXPECT_FALSE(signIn->ActiveInHierarchy());
  ExpectAScreen(Screenshot("5-home"), "the home screen");
  ClickOn("开始游戏");
  ASSERT_EQ(Scene(), screens::FirstLevelName) << "the start button opens the loading screen";
  // The unit is taken from the 10 seen above at the click itself, before loading is over.
  EXPECT_EQ(store.GetInt("TiLi"), 9) << "a start costs one stamina";
  Run(0.5f);
  ExpectAScreen(Screenshot("6-loading"), "the loading screen");

  // With the half second already run, the loading screen has about 4 seconds of game time to reach
  // the shop.
  ASSERT_TRUE(RunUntilScene(content::ShopScene::Name, 3.5f)) << "stuck at " << Scene();
  Run(2);  // the loading picture goes after 1.5 s
  auto* manager = FindObjectOfType<KeshController>();
  ASSERT_NE(manager, nullptr);
  GameObject* namePanel = manager->UIController->PanelLoginName.Get();
  ASSERT_TRUE(namePanel && namePanel->ActiveInHierarchy()) << "a new shop asks for its name";
  EXPECT_FALSE(InPanel("主页")->ActiveInHierarchy()) << "the reward panel stays out of the shop";
  EXPECT_EQ(store.GetFloat("CashValue"), 700);
  ExpectAScreen(Screenshot("7-shop-first"), "the new shop");
  // Nothing is typed before the button is pressed, so the name checked next is the one the panel
  // offers by itself.
  ClickOn(namePanel->GetComponent<LoginPanel>()->BtnVerifie->GetGameObject(), "the name panel's button");
  EXPECT_EQ(store.GetString("storeName"), "超市");
  EXPECT_TRUE(FindObjectOfType<BooleanManager>()->IsStoreStart) << "the player may walk";
}

// Plays once, closes and starts again on the same folder. With the statics reset in Start, what
// the second half finds of the first has come through the saved data.
TEST_F(StartupFlow, TheNextStartShowsTheSignedDayAndTheShopAsItWasLeft) {
  if (!Start()) GTEST_SKIP() << "no OpenGL here: " << skipReason;
  // The first start, quickly: agree, sign in, play, name the shop.
  ASSERT_TRUE(RunUntilScene(screens::PolicyName, 6));
  ClickOn("同意");
  // The home scene needs a step here as in the first test, before the calendar's cells are looked
  // up.
  Frame();
  ClickOn(InPanel("签到/主签到/Day1/guang"), "today's cell");
  ClickOn(InPanel("签到/领取/单倍领取"), "the claim button");
  ClickOn(InPanel("签到/关闭"), "the calendar's close button");
  ClickOn("开始游戏");
  ASSERT_TRUE(RunUntilScene(content::ShopScene::Name, 3.5f));
  Run(2);
  ClickOn(FindObjectOfType<KeshController>()->UIController->PanelLoginName->GetComponent<LoginPanel>()
              ->BtnVerifie->GetGameObject(),
          "the name panel's button");
  Close();

  // The next start, the same day: the splash and the policy again, the
  // calendar with today signed, and the shop without its welcome.
  ASSERT_TRUE(Start());
  // Taken only after the second Start: Close destroyed the first launch, and a reference to its
  // store would dangle.
  SqliteStore& store = launch->Store();
  EXPECT_FALSE(launch->FirstLaunch());
  ASSERT_EQ(Scene(), screens::SplashName) << "every start shows the splash";
  ASSERT_TRUE(RunUntilScene(screens::PolicyName, 6)) << "and asks to agree again";
  ClickOn("同意");
  Frame();
  ASSERT_TRUE(InPanel("签到")->ActiveInHierarchy()) << "the calendar opens once a start";
  EXPECT_TRUE(InPanel("签到/主签到/Day1/ylq")->ActiveInHierarchy()) << "day 1 shows as claimed";
  EXPECT_FALSE(InPanel("签到/主签到/Day1/guang")->ActiveInHierarchy());
  EXPECT_FALSE(InPanel("签到/主签到/Day2/guang")->ActiveInHierarchy()) << "the next day waits for tomorrow";
  EXPECT_EQ(InPanel("主页/金币/Value")->GetComponent<Text>()->text, "5");
  // The refill clock starts only once stamina is below 10, so the unit the
  // first start spent is back at once.
  EXPECT_EQ(InPanel("主页/体力/Value")->GetComponent<Text>()->text, "10");
  ExpectAScreen(Screenshot("8-home-returning"), "the returning player's calendar");

  ClickOn(InPanel("签到/关闭"), "the calendar's close button");
  ClickOn("开始游戏");
  // The click spends one of the 10 units shown above, so the saved number is 9 again.
  EXPECT_EQ(store.GetInt("TiLi"), 9);
  ASSERT_TRUE(RunUntilScene(content::ShopScene::Name, 3.5f));
  Run(2);
  auto* manager = FindObjectOfType<KeshController>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsStartGame) << "a returning player may walk at once";
  EXPECT_FALSE(manager->UIController->PanelLoginName->ActiveInHierarchy()) << "no name panel the second time";
  EXPECT_EQ(manager->NameStore->text, "超市");
  // Still the 5 coins of the first start: signing in again on the same day would have raised it.
  EXPECT_EQ(store.GetInt("Coin"), 5) << "the day paid once";
  ExpectAScreen(Screenshot("9-shop-returning"), "the returning player's shop");
}

}  // namespace
