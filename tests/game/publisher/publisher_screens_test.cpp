/*
 * Tests the small screens around the game proper: advert triggers, the start button, the splash,
 * the policy start and a delayed tip. ShowAD turns activations and button presses into host calls,
 * which AdvertLog records by name, while the others change scenes or reveal objects after a delay.
 * Timed behaviour is checked by running simulated time to just short of the delay and then just
 * past it. ShowAD and Splansh2024 keep static state that outlives objects and scenes, so the
 * fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/publisher/ADSS.h"
#include "game/publisher/ShowAD.h"
#include "game/publisher/Splansh2024.h"
#include "game/publisher/TipInvoke.h"
#include "game/publisher/VivoStart.h"
#include "game/publisher/homeSrc.h"

namespace {

using engine::GameObject;

constexpr float Dt = 1.0f / 60;

// The host application's side: the names of the methods it was asked for.
class AdvertLog : public engine::Host {
 public:
  explicit AdvertLog(std::vector<std::string>* calls) : calls_(calls) {}
  bool Call(std::string_view method, std::span<const std::string>) override {
    // The arguments are dropped, because these tests compare only which methods were called and in
    // what order.
    calls_->emplace_back(method);
    return true;
  }

 private:
  std::vector<std::string>* calls_;
};

class PublisherScreensTest : public ::testing::Test {
 protected:
  engine::MemoryStore store;
  engine::Prefs::Scope storeScope{store};
  engine::Log::Capture logs;
  engine::Engine game;
  std::vector<std::string> calls;
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(std::make_unique<AdvertLog>(&calls));

  PublisherScreensTest() {
    // Static values carry over from one test to the next in the same process. With the counter
    // left at 1, for instance, the first alternating advert would be ShowJLVideo instead of
    // ShowAD_YS.
    ShowAD::ADtpeyNum = 0;
    Splansh2024::isNoFirst = false;
    // Names and positions both matter: Agree goes to index 2, which is "Menu", and the start
    // button looks up "1" and "5" by name.
    game.SetBuildOrder({{"Start", [](engine::Scene&) {}},
                        {"Policy", [](engine::Scene&) {}},
                        {"Menu", [](engine::Scene&) {}},
                        {"1", [](engine::Scene&) {}},
                        {"5", [](engine::Scene&) {}}});
    game.LoadSceneNow(0);
  }
  ~PublisherScreensTest() override { engine::HostBridge::SetHost(std::move(previousHost)); }

  // A trigger on an inactive object, set up and then shown.
  ShowAD* Trigger(bool custom, bool video, bool alternate) {
    GameObject* go = GameObject::Create("Trigger");
    // The flags are read on activation, so they have to be in place before the object is shown.
    // Added to an active object, the trigger would fire before they were set.
    go->SetActive(false);
    auto* trigger = go->AddComponent<ShowAD>();
    trigger->isEnableShow = custom;
    trigger->isJLShow = video;
    trigger->isDiffrentAD = alternate;
    go->SetActive(true);
    return trigger;
  }

  std::string SceneAfterAFrame() {
    // A requested scene change takes effect with a frame, so one is run before the name is read.
    game.Frame(Dt);
    return game.ActiveScene().Name();
  }
};

TEST_F(PublisherScreensTest, AlternatingAdvertsTakeTurnsAcrossTriggers) {
  ShowAD* one = Trigger(false, false, false);
  ShowAD* other = Trigger(false, false, false);
  one->ShowDiffrentTypeAD();
  one->ShowDiffrentTypeAD();
  other->ShowDiffrentTypeAD();  // the counter is shared
  one->ShowDiffrentTypeAD();
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_YS", "ShowJLVideo", "ShowAD_YS", "ShowJLVideo"}));
  // The counter goes 0, 1, 0, 1 and back to 0 over the four calls. Counting per trigger would have
  // made the third call, the first one of the other trigger, ShowAD_YS as well, but the fourth
  // would then be ShowAD_YS too.
  EXPECT_EQ(ShowAD::ADtpeyNum, 0);
}

TEST_F(PublisherScreensTest, EachActivationFiresEveryFlagItHas) {
  ShowAD* all = Trigger(true, true, true);
  // The order is fixed: the custom advert, the video, then the alternating one, which starts with
  // ShowAD_YS because the counter is 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_YS", "ShowJLVideo", "ShowAD_YS"}));

  calls.clear();
  all->GetGameObject()->SetActive(false);
  all->GetGameObject()->SetActive(true);
  // The first two entries repeat, while the last one changes because the first activation left the
  // counter at 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_YS", "ShowJLVideo", "ShowJLVideo"}))
      << "the alternating advert moved on to the video";

  calls.clear();
  // A trigger with no flags asks for nothing, so the single entry below belongs to the second
  // trigger.
  Trigger(false, false, false);
  Trigger(false, true, false);
  EXPECT_EQ(calls, std::vector<std::string>{"ShowJLVideo"});
}

TEST_F(PublisherScreensTest, RewardedAdvertPaysIntoTotalCashOncePerAdvert) {
  ShowAD* trigger = Trigger(false, false, false);
  store.SetInt("Total_Cash", 40);
  trigger->Show_JL();
  EXPECT_EQ(calls, std::vector<std::string>{"ShowAD_JL"});
  EXPECT_EQ(store.GetInt("Total_Cash"), 40) << "nothing before the host reports";
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  // The advert is worth 500: 40 becomes 540, and the second advert makes it 1040.
  EXPECT_EQ(store.GetInt("Total_Cash"), 540);
  // The first answer used up the stored reward, so this one is handled but finds nothing to pay.
  // Show_JL has to store a new one.
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(store.GetInt("Total_Cash"), 540) << "a second answer to the same advert pays nothing";
  trigger->Show_JL();
  ASSERT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(store.GetInt("Total_Cash"), 1040) << "the next advert pays again";
}

TEST_F(PublisherScreensTest, TriggerButtonsReachTheirHostCallsAndTheHomeScene) {
  // The fixture's build order has no "Home", which the last step needs as its target.
  game.SetBuildOrder({{"Start", [](engine::Scene&) {}}, {"Home", [](engine::Scene&) {}}});
  ShowAD* trigger = Trigger(false, false, false);
  trigger->ShowYS();
  trigger->ShowCustomAd();
  trigger->CleanPackageData();
  trigger->StartGame();
  trigger->AddToDesk();
  // Five methods were called but four lines were recorded: AddToDesk does not reach the host.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_YS", "ShowAD_YS", "CleanPackageData", "StartGame"}));
  trigger->首页();
  EXPECT_EQ(SceneAfterAFrame(), "Home");
}

TEST_F(PublisherScreensTest, StartButtonLoadsTheSceneNamedAfterTheNextLevel) {
  auto* start = GameObject::Create("Start")->AddComponent<homeSrc>();
  // With no "Level" stored the number counts as 0, and the scene is named after the level plus
  // one.
  EXPECT_EQ(homeSrc::SceneToStart(), "1");
  start->开始游戏();
  EXPECT_EQ(SceneAfterAFrame(), "1");

  store.SetInt("Level", 4);
  // The scene change took the earlier start object with it, so a new one is made in the current
  // scene.
  engine::GameObject::Create("Start")->AddComponent<homeSrc>()->开始游戏();
  EXPECT_EQ(SceneAfterAFrame(), "5");

  // The largest int plus one has to be computed in a wider type, giving 2147483648 instead of a
  // negative number.
  store.SetInt("Level", INT_MAX);
  EXPECT_EQ(homeSrc::SceneToStart(), "2147483648") << "no wrap to a negative level";
  engine::GameObject::Create("Start")->AddComponent<homeSrc>()->开始游戏();
  EXPECT_EQ(SceneAfterAFrame(), "5") << "a scene that does not exist is logged and skipped";
  EXPECT_TRUE(logs.Contains("2147483648"));
}

TEST_F(PublisherScreensTest, TheSplashShowsItsPolicyChildOnceAndHidesOnLaterStarts) {
  // A function, because the test needs two separate splashes to stand for two starts. The child is
  // hidden before the component is added, so only the splash can reveal it.
  auto buildSplash = [] {
    GameObject* splash = GameObject::Create("Splash");
    GameObject::Create("policy", splash->GetTransform())->SetActive(false);
    splash->AddComponent<Splansh2024>();
    return engine::Ref<GameObject>(splash);
  };
  engine::Ref<GameObject> splash = buildSplash();
  game.Frame(Dt);
  EXPECT_TRUE(Splansh2024::isNoFirst);
  EXPECT_FALSE(engine::Log::Enabled()) << "the splash switches diagnostics off";
  GameObject* policy = splash->GetTransform()->Find("policy")->GetGameObject();
  // The delay is three seconds: the child is still hidden after about 2.9 and visible after about
  // 3.1.
  game.RunFor(2.9f, 0.1f);
  EXPECT_FALSE(policy->ActiveSelf());
  game.RunFor(0.2f, 0.1f);
  EXPECT_TRUE(policy->ActiveSelf());
  EXPECT_TRUE(splash->ActiveSelf());

  // Loading the scene again removes the first splash but leaves isNoFirst set, which is how the
  // second one knows it is not the first.
  game.LoadSceneNow(0);
  engine::Ref<GameObject> again = buildSplash();
  game.Frame(Dt);
  EXPECT_FALSE(again->ActiveSelf()) << "a second start in the process hides at once";
  // Runs well past three seconds to show that the hidden splash has no reveal still pending.
  game.RunFor(4, 0.1f);
  EXPECT_FALSE(again->GetTransform()->Find("policy")->GetGameObject()->ActiveSelf());
}

TEST_F(PublisherScreensTest, PolicyStartOpensThePolicySceneAndAgreeMovesToBuildIndexTwo) {
  auto* opener = GameObject::Create("Opener")->AddComponent<VivoStart>();
  // Index 0 opens the policy scene after two seconds, so 1.9 is too early and 2.1 is late enough.
  opener->m_index = 0;
  // Shares the scene with the opener, so it cannot show by itself that index 1 stays put. The
  // screen made later, alone in "Policy", settles that.
  auto* stays = GameObject::Create("Stays")->AddComponent<VivoStart>();
  stays->m_index = 1;
  game.Frame(Dt);
  game.RunFor(1.9f, 0.1f);
  EXPECT_EQ(game.ActiveScene().Name(), "Start");
  game.RunFor(0.2f, 0.1f);
  EXPECT_EQ(game.ActiveScene().Name(), "Policy");

  auto* screen = GameObject::Create("Screen")->AddComponent<VivoStart>();
  screen->m_index = 1;
  game.RunFor(3, 0.1f);
  EXPECT_EQ(game.ActiveScene().Name(), "Policy") << "index 1 opens nothing";
  screen->Refuse();
  EXPECT_EQ(SceneAfterAFrame(), "Policy");

  // Agree logs the load and leaves logging off afterwards. It is switched on here so that the line
  // can be captured and the later false is Agree's doing.
  engine::Log::SetEnabled(true);
  screen->Agree();
  EXPECT_TRUE(logs.Contains(" SceneManager.LoadScene(Menu)"));
  EXPECT_FALSE(engine::Log::Enabled());
  EXPECT_EQ(SceneAfterAFrame(), "Menu");
  EXPECT_EQ(game.ActiveScene().BuildIndex(), 2);
}

TEST_F(PublisherScreensTest, TheTipShowsItsFirstChildAfterFortyFiveSeconds) {
  GameObject* tip = GameObject::Create("Tip");
  GameObject* first = GameObject::Create("First", tip->GetTransform());
  GameObject* second = GameObject::Create("Second", tip->GetTransform());
  first->SetActive(false);
  second->SetActive(false);
  tip->AddComponent<TipInvoke>();
  game.Frame(Dt);
  // Stops just short of 45 seconds; the next 0.4 carries the clock past it.
  game.RunFor(44.8f, 0.2f);
  EXPECT_FALSE(first->ActiveSelf());
  game.RunFor(0.4f, 0.2f);
  EXPECT_TRUE(first->ActiveSelf());
  // The tip reveals its child by position, so the second one stays hidden.
  EXPECT_FALSE(second->ActiveSelf());
}

}  // namespace
