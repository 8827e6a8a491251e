/*
 * Runs the installed DesktopHost against the real bridge and widgets in simulated time. Questions
 * from widgets are answered on a later frame, never during the call, and adverts are played one
 * after another on a DesktopHostScreen. A rewarded advert reports back to ADSS when it ends, which
 * pays the stored reward. Nothing moves by itself: each test advances the clock with Frame or
 * RunFor, and its expectations sit just before or just after the two-second length of an advert.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/ADSS.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/DesktopHostScreen.h"
#include "game/publisher/EmailManager.h"
#include "game/publisher/HWZhuXiao.h"
#include "game/publisher/MoreGameManager.h"
#include "game/publisher/PolicyManager.h"

namespace {

using engine::GameObject;

constexpr float Dt = 1.0f / 60;

class DesktopHostTest : public ::testing::Test {
 protected:
  engine::MemoryStore store;
  engine::Prefs::Scope storeScope{store};
  engine::Log::Capture logs;
  engine::Engine game;
  // Takes the earlier host out before InstallDesktopHost puts its own in, so the destructor can
  // restore it.
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(nullptr);

  DesktopHostTest() {
    game.SetBuildOrder({{"Home", [](engine::Scene&) {}}, {"Shop", [](engine::Scene&) {}}});
    game.LoadSceneNow(0);
    InstallDesktopHost();
  }
  ~DesktopHostTest() override { engine::HostBridge::SetHost(std::move(previousHost)); }

  template <class W>
  GameObject* Widget(const std::string& name) {
    // The object is active from the start, so the widget asks its question inside AddComponent,
    // before this function returns.
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::Button>();
    GameObject::Create("Text", go->GetTransform())->AddComponent<engine::Text>();
    go->AddComponent<W>();
    return go;
  }

  DesktopHostScreen* Screen() { return engine::FindObjectOfType<DesktopHostScreen>(true); }
  bool AdvertShown() {
    // A missing screen or panel counts as no advert, so the question may be asked before anything
    // has been shown.
    DesktopHostScreen* screen = Screen();
    return screen && screen->advertPanel && screen->advertPanel->ActiveSelf();
  }
};

TEST_F(DesktopHostTest, AnswersTheWidgetsOnTheNextFrame) {
  ASSERT_NE(dynamic_cast<DesktopHost*>(engine::HostBridge::GetHost()), nullptr);
  GameObject* zhuXiao = Widget<HWZhuXiao>("ZhuXiao");
  GameObject* more = Widget<MoreGameManager>("MoreGame");
  GameObject* policy = Widget<PolicyManager>("PolicyLink");
  GameObject* email = Widget<EmailManager>("EmailLine");
  // The questions have been asked by now. An answer given inside the call would already have
  // hidden this object, while the widget was still being added.
  EXPECT_TRUE(zhuXiao->ActiveSelf()) << "never inside the question";

  game.Frame(Dt);
  game.Frame(Dt);
  EXPECT_FALSE(zhuXiao->ActiveSelf()) << "no account to deregister on desktop";
  EXPECT_FALSE(more->ActiveSelf());
  EXPECT_TRUE(policy->ActiveSelf());
  // The host supplies only the mailbox; the prefix and the domain are added by the widget.
  EXPECT_EQ(email->GetComponent<EmailManager>()->EmailNum->text,
            "客服邮箱：" + std::string(DesktopHost::Mailbox) + EmailManager::DefaultMailDomain);
}

TEST_F(DesktopHostTest, ARewardedAdvertPlaysItsStandInAndThenReportsTheReward) {
  ADSS* bridge = ADSS::Ins();
  int rewards = 0;
  bridge->rewardCallback = [&rewards] { ++rewards; };
  bridge->ShowRewardVideoAd();
  ASSERT_TRUE(AdvertShown());
  EXPECT_EQ(Screen()->countdownText->text, DesktopHostScreen::CountdownText(2));

  // At 1.1 seconds 0.9 remain, which the countdown shows as 1.
  game.RunFor(1.1f, Dt);
  EXPECT_TRUE(AdvertShown());
  EXPECT_EQ(Screen()->countdownText->text, DesktopHostScreen::CountdownText(1));
  EXPECT_EQ(rewards, 0) << "not before the advert ends";

  // A scene change does not cut the advert short.
  game.LoadSceneNow(1);
  // The clock stands at 1.9 seconds after this and at 2.1 after the next run, so the pair brackets
  // the end of the advert. The scene load between them neither restarts nor drops it.
  game.RunFor(0.8f, Dt);
  EXPECT_EQ(rewards, 0);
  game.RunFor(0.2f, Dt);
  EXPECT_FALSE(AdvertShown());
  EXPECT_EQ(rewards, 1);
  // Leaves room for a repeated report, which must not come.
  game.RunFor(3, Dt);
  EXPECT_EQ(rewards, 1);
}

TEST_F(DesktopHostTest, OtherAdvertsPlayInTurnAndPayNothing) {
  ADSS* bridge = ADSS::Ins();
  int rewards = 0;
  bridge->rewardCallback = [&rewards] { ++rewards; };
  // Three adverts of two seconds each queue up and end at about 2, 4 and 6 seconds. The rewarded
  // one is put last, so a reward at either of the earlier ends would show as a wrong count.
  bridge->ShowJLVideo();
  bridge->ShowCustomAd();
  bridge->ShowAD_JL();
  // The extra 0.05 carries each check just past an end: the second advert is up at 2.05, the third
  // is running unpaid at 4.05, and all are over at 6.05.
  game.RunFor(2.05f, Dt);
  EXPECT_TRUE(AdvertShown()) << "the second advert follows the first";
  game.RunFor(2, Dt);
  EXPECT_EQ(rewards, 0);
  game.RunFor(2, Dt);
  EXPECT_EQ(rewards, 1) << "only the rewarded one reports";
  EXPECT_FALSE(AdvertShown());
}

TEST_F(DesktopHostTest, ThePolicyLinkOpensAPageAndDataWipingDoesNothing) {
  GameObject* policy = Widget<PolicyManager>("PolicyLink");
  ASSERT_TRUE(policy->GetComponent<engine::Button>()->Click());
  DesktopHostScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->policyPanel->ActiveSelf());
  GameObject* close = screen->policyPanel->GetTransform()->Find("关闭")->GetGameObject();
  ASSERT_TRUE(close->GetComponent<engine::Button>()->Click());
  EXPECT_FALSE(screen->policyPanel->ActiveSelf());

  // A marker in the store: had CleanPackageData wiped anything, the value read at the end would no
  // longer be 700.
  store.SetFloat("CashValue", 700);
  EXPECT_FALSE(engine::HostBridge::Call("CleanPackageData"));
  EXPECT_FALSE(engine::HostBridge::Call("GameExit"));
  // The host accepts the question because its texts are complete. That no object is called
  // "Nobody" comes out only when the answer is delivered on the next frame, and it must not count
  // as a hook error.
  EXPECT_TRUE(engine::HostBridge::Call("SetPolicy", "Nobody", "setPolicy", "-1"));
  game.Frame(Dt);  // an answer for an object that is gone goes nowhere
  EXPECT_EQ(game.HookErrors(), 0);
  EXPECT_FALSE(engine::HostBridge::Call("SetPolicy")) << "a question without its three texts";
  EXPECT_EQ(store.GetFloat("CashValue"), 700);
  // The screen made for the policy page is kept, and none of the later calls adds another.
  EXPECT_EQ(engine::FindObjectsOfType<DesktopHostScreen>(true).size(), 1u);
}

}  // namespace
