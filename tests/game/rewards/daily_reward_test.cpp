/*
 * Drives the reward panel built by RewardPanel::Build inside a headless engine and checks what it
 * writes to the preference store, the log and its texts. Tests preset stored values, start a panel
 * on a clock they control, press its buttons by hierarchy path and compare stored coins, stamina
 * and sign-in counts. The store and the clock outlive a single panel, so starting another one
 * plays the part of a later visit. Adverts run only after a test installs the desktop host. The
 * last two suites check the date conversion and the wheel's speed curve by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/publisher/RewardPanel.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/DesktopHostScreen.h"
#include "game/rewards/AdMore.h"

namespace {

using engine::GameObject;

constexpr float Dt = 1.0f / 60;
constexpr int64_t Minute = 60 * 1000;
// 2024-03-05 10:00 on the local clock.
constexpr int64_t March5 = 1709632800000;
// In milliseconds, like the panel's clock: 24 * 60 * 60000 = 86400000, so adding it moves to the
// same hour on the next date.
constexpr int64_t Day = 24 * 60 * Minute;

// The shipped reward panel on a home scene, with a clock the test moves.
class DailyRewardTest : public ::testing::Test {
 protected:
  // Declared before the scope and the engine, so it is destroyed after both: anything the engine
  // still reads or writes while closing down finds a live store.
  engine::MemoryStore store;
  engine::Prefs::Scope storeScope{store};
  engine::Log::Capture logs;
  // Taking the current host out gives each test a start without adverts. It is kept here so that
  // the destructor can hand it back for whatever runs next in the process.
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(nullptr);
  std::unique_ptr<engine::Engine> game = std::make_unique<engine::Engine>();
  int64_t now = March5;
  AdMore* panel = nullptr;

  // The flag is static and outlives a panel, so it has to be set again for each test. Otherwise
  // only the first test in the process would see the calendar open by itself.
  DailyRewardTest() {
    AdMore::onceGame = true;
    game->SetBuildOrder({{"Home", [](engine::Scene&) { content::RewardPanel::Build(); }},
                         {"Other", [](engine::Scene&) {}}});
  }
  // The engine goes first, so its objects are torn down before the host is swapped. Left to member
  // destruction, that order would be reversed, as a destructor's body runs before the members go.
  ~DailyRewardTest() override {
    game.reset();
    engine::HostBridge::SetHost(std::move(previousHost));
  }

  // Runs frames until the desktop host's stand-in has played every advert
  // asked for, and so paid every reward (bounded).
  void WatchAdverts() {
    // 1800 frames of 1/60 second give the adverts 30 seconds of game time. The loop ends as soon
    // as the screen is missing or no advert shows, so a test without a running advert passes
    // straight through.
    for (int i = 0; i < 60 * 30; ++i) {
      DesktopHostScreen* screen = DesktopHostScreen::Get();
      if (!screen || !screen->ShowingAdvert()) return;
      game->Frame(Dt);
    }
    FAIL() << "the adverts never ended";
  }

  // Loads the home scene and starts its panel at the test's clock.
  void StartPanel() {
    // An earlier panel has moved to the persistent scene and can still exist at this point, so the
    // search finds two. The new one has not had a frame yet and still belongs to the active scene,
    // which is how the loop tells them apart.
    game->LoadSceneNow(0);
    panel = nullptr;
    for (AdMore* p : engine::FindObjectsOfType<AdMore>(true))
      if (p->GetGameObject()->GetScene() == &game->ActiveScene()) panel = p;
    ASSERT_NE(panel, nullptr);
    // The clock must be replaced before the first frame, because the panel's start-up already
    // reads it for the calendar and the refill. The lambda looks at the fixture's time on each
    // call, so a later change to it reaches a running panel too.
    panel->clock = [this] { return LocalDateTime::FromLocalMillis(now); };
    game->Frame(Dt);
    ASSERT_TRUE(panel->HasStarted());
  }

  GameObject* Part(const std::string& path) const { return AdMore::Below(panel->GetGameObject(), path); }
  // Asks for the whole chain of parents to be active, so a part inside a closed window counts as
  // not shown even if its own switch is on.
  bool Shown(const std::string& path) const {
    GameObject* go = Part(path);
    return go && go->ActiveInHierarchy();
  }
  // True needs three things: the part exists, it carries a Button, and the Button accepts the
  // click. A part in a closed window therefore gives false, which tests use to show that a claim
  // is not on offer.
  bool Press(const std::string& path) const {
    GameObject* go = Part(path);
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    return button && button->Click();
  }
  GameObject* Cell(int index) const { return panel->主签到->ChildObject(index); }
  // Reads the child's own switch and not its parents', so a cell can be checked while the calendar
  // is closed. The named child must exist, as nothing here checks for null.
  bool CellShows(int index, const char* child) const {
    return Cell(index)->GetTransform()->Find(child)->GetGameObject()->ActiveSelf();
  }
  // Log lines written after `mark` (a count of lines read earlier).
  bool LoggedSince(size_t mark, const std::string& text) const {
    const auto& lines = logs.Lines();
    for (size_t i = mark; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) return true;
    return false;
  }
  int32_t Coin() const { return store.GetInt("Coin"); }
  int32_t TiLi() const { return store.GetInt("TiLi"); }

  // Opens the calendar, presses today's glow and the claim.
  void SignIn(bool isDouble) {
    Part("签到")->SetActive(true);
    ASSERT_TRUE(Press("签到/Window/主签到/Day" + std::to_string(store.GetInt("WEEK") % 7 + 1) + "/guang"));
    ASSERT_TRUE(Shown("签到/Window/领取"));
    ASSERT_TRUE(Press(isDouble ? "签到/Window/领取/双倍领取" : "签到/Window/领取/单倍领取"));
  }

  // Runs frames until the wheel has stopped (bounded).
  void RunUntilStopped() {
    for (int i = 0; i < 60 * 30 && panel->moving; ++i) game->Frame(Dt);
    ASSERT_FALSE(panel->moving) << "the wheel never stopped";
  }
};

TEST_F(DailyRewardTest, FirstStartGrantsStaminaAndShowsTheCalendarOncePerProcess) {
  StartPanel();
  EXPECT_EQ(store.GetInt("TiLiFirst"), 1);
  EXPECT_EQ(TiLi(), 10);
  EXPECT_EQ(panel->体力Txt->text, "10");
  EXPECT_EQ(panel->金币Txt->text, "0");
  EXPECT_TRUE(Shown("签到")) << "the first panel of the process shows the calendar";
  EXPECT_TRUE(CellShows(0, "guang"));
  EXPECT_TRUE(logs.Contains("isNewDay"));

  // Spent stamina is not topped up to the first-start grant again.
  store.SetInt("TiLi", 3);
  // A refill time equal to the clock means no time has passed, so the second start has nothing to
  // add and a stamina of 3 can only change through a repeated first-start grant.
  store.SetString("beforeTime", std::to_string(now));
  StartPanel();
  EXPECT_EQ(TiLi(), 3);
  EXPECT_FALSE(Shown("签到")) << "later panels in the same process keep the calendar closed";
}

TEST_F(DailyRewardTest, ANewPanelReplacesTheOldOneAndSurvivesSceneLoads) {
  StartPanel();
  // A Ref turns false once its object is destroyed, where the raw pointer would dangle and could
  // not be tested.
  const engine::Ref<AdMore> first(panel);
  StartPanel();
  game->Frame(Dt);
  EXPECT_FALSE(first) << "the older panel goes";
  ASSERT_EQ(engine::FindObjectsOfType<AdMore>(true).size(), 1u);
  EXPECT_EQ(panel->GetGameObject()->GetScene(), &game->PersistentScene());

  game->LoadSceneNow(1);
  game->Frame(Dt);
  EXPECT_EQ(engine::FindObjectOfType<AdMore>(true), panel) << "it lives on in the next scene";
  panel->isShow(false);
  EXPECT_FALSE(panel->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
}

TEST_F(DailyRewardTest, SignInPaysOncePerDayOfTheMonth) {
  // The clock stands at March 5, so the claim stores DAY 5 next to the raised count. Comparing
  // that stored day with the clock is what closes the calendar for the rest of the date.
  StartPanel();
  SignIn(false);
  EXPECT_EQ(Coin(), 5);
  EXPECT_EQ(store.GetInt("WEEK"), 1);
  EXPECT_EQ(store.GetInt("DAY"), 5);
  EXPECT_EQ(panel->金币Txt->text, "5");
  EXPECT_TRUE(CellShows(0, "ylq"));
  EXPECT_FALSE(CellShows(0, "guang"));
  EXPECT_TRUE(Shown("签到/Window/签到成功"));
  EXPECT_FALSE(Shown("签到/Window/领取"));

  // Pressing the claim again the same day pays nothing, bound or not.
  panel->OnClickSingInBtn(Cell(1), true);
  EXPECT_EQ(Coin(), 5);
  EXPECT_EQ(store.GetInt("WEEK"), 1);

  // Later the same day: the calendar shows the signed day and offers none.
  const size_t mark = logs.Lines().size();
  // Five hours on from 10:00 is 15:00, still March 5, so the new panel has to recognise the stored
  // day.
  now += 5 * 60 * Minute;
  StartPanel();
  EXPECT_TRUE(LoggedSince(mark, "oldDay"));
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(CellShows(i, "guang")) << "cell " << i;
  EXPECT_TRUE(CellShows(0, "ylq"));

  // The next day pays day 2.
  now += Day;
  StartPanel();
  EXPECT_TRUE(CellShows(1, "guang"));
  SignIn(false);
  EXPECT_EQ(Coin(), 5 + 10);
  EXPECT_EQ(store.GetInt("DAY"), 6);
}

TEST_F(DailyRewardTest, DoubleClaimOnTheThirdDayAddsThirty) {
  InstallDesktopHost();
  // Two days are signed, the latest on the 4th, so on the 5th the third cell is due. Its single
  // pay is 15, following 5 coins per day number, and the double makes it 30 on top of the 7.
  store.SetInt("WEEK", 2);
  store.SetInt("DAY", 4);
  store.SetInt("Coin", 7);
  StartPanel();
  EXPECT_TRUE(CellShows(0, "ylq"));
  EXPECT_TRUE(CellShows(1, "ylq"));
  EXPECT_TRUE(CellShows(2, "guang"));
  SignIn(true);
  EXPECT_EQ(Coin(), 7) << "the double comes with the advert's reward";
  WatchAdverts();
  EXPECT_EQ(Coin(), 7 + 30);
  EXPECT_EQ(store.GetInt("WEEK"), 3);
}

TEST_F(DailyRewardTest, ASingleClaimWhileTheDoublingAdvertPlaysPaysOnce) {
  InstallDesktopHost();
  StartPanel();
  SignIn(true);
  // The single claim comes in while the advert is still running and signs the day. When the
  // advert's reward arrives afterwards it must find the day taken, or the total would go past 5.
  ASSERT_TRUE(Press("签到/Window/领取/单倍领取"));
  EXPECT_EQ(Coin(), 5);
  WatchAdverts();
  EXPECT_EQ(Coin(), 5) << "the day was claimed already";
  EXPECT_EQ(store.GetInt("WEEK"), 1);
}

TEST_F(DailyRewardTest, TheEighthSignInStartsANewWeekAtDayOne) {
  // Six signed days leave day 7, worth 7 * 5 = 35. The count then stays at 7 until a panel starts
  // on another date, and only that start sets it back to 0 and clears the signed marks.
  store.SetInt("WEEK", 6);
  store.SetInt("DAY", 4);
  StartPanel();
  SignIn(false);
  EXPECT_EQ(Coin(), 35) << "day 7";
  EXPECT_EQ(store.GetInt("WEEK"), 7);

  now += Day;
  StartPanel();
  EXPECT_EQ(store.GetInt("WEEK"), 0);
  EXPECT_TRUE(CellShows(0, "guang"));
  EXPECT_FALSE(CellShows(0, "ylq")) << "a new week shows no signed days";
  SignIn(false);
  EXPECT_EQ(Coin(), 35 + 5);
  EXPECT_EQ(store.GetInt("WEEK"), 1);
}

TEST_F(DailyRewardTest, ADamagedWeekCountStartsOver) {
  // Below the range, a little above 7 and far above it. DAY 0 matches no day of a month, so the
  // sign-in is open each time and the reset count has to lead to day 1 and its 5 coins.
  for (int32_t week : {-3, 9, 1000000}) {
    SCOPED_TRACE(week);
    store.SetInt("WEEK", week);
    store.SetInt("DAY", 0);
    store.SetInt("Coin", 0);
    StartPanel();
    EXPECT_EQ(store.GetInt("WEEK"), 0);
    SignIn(false);
    EXPECT_EQ(Coin(), 5);
  }
}

TEST_F(DailyRewardTest, WheelSegmentsFollowTheDrawnNumber) {
  std::map<int32_t, int> hits;
  // Runs through each number from 0 to 100 once, both ends included, so the counts add up to 101
  // and no draw is left to chance. An unexpected segment would show up as an extra key in the map.
  for (int n = 0; n <= 100; ++n) ++hits[AdMore::SegmentFor(n)];
  // Odds in 101 per segment, as the payout table promises.
  const std::map<int32_t, int> expected{{0, 10}, {1, 5}, {2, 10}, {3, 4}, {4, 7}, {5, 10}, {6, 10}, {7, 45}};
  EXPECT_EQ(hits, expected);
}

TEST_F(DailyRewardTest, ASpinLandsOnItsSegmentAndPaysItsCoins) {
  InstallDesktopHost();
  struct Case {
    int32_t number;
    int32_t segment;
    float angle;
    int32_t coins;
    bool isDouble;
  };
  // The angle is the segment times 45 degrees, as eight segments share the circle: segment 3 stops
  // at 135 and segment 7 at 315. The coins are the single pay, so the doubled case for 86 ends at
  // 70.
  const Case cases[] = {
      {96, 1, 45, 40, false}, {3, 3, 135, 5, false}, {86, 0, 0, 35, true}, {50, 7, 315, 15, false},
  };
  StartPanel();
  Part("抽奖")->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    store.SetInt("Coin", 0);
    const size_t mark = logs.Lines().size();
    // Passing the number in takes the place of the random draw, which makes segment, angle and
    // prize known before the wheel moves.
    panel->SpinWith(c.number);
    EXPECT_TRUE(LoggedSince(mark, "随机到 " + std::to_string(c.number)));
    EXPECT_EQ(panel->segment, c.segment);
    EXPECT_EQ(panel->targetAngle, c.angle);
    EXPECT_EQ(Part("Text金币")->GetComponent<engine::Text>()->text, std::to_string(c.coins) + "金币");
    EXPECT_FALSE(Press("抽奖/Window/领取/单倍领取")) << "no claim while it turns";

    RunUntilStopped();
    const float angle = Part("wheelVideo")->GetTransform()->LocalEulerAngles().z;
    // The remainder folds the difference into -180 to 180, so a stop at 359 for a target of 0
    // counts as 1 degree off and not 359. Half a segment, 22.5 degrees, is the most it may miss by
    // and still lie on its own prize.
    const float off = std::fabs(std::remainder(angle - c.angle, 360.0f));
    EXPECT_LE(off, 22.5f) << "stopped at " << angle;
    EXPECT_GT(panel->spinTime, AdMore::SpinSeconds);

    // The claim window does not need to be open at the moment the wheel stops, so the test allows
    // 2.1 more seconds before it looks for it.
    game->RunFor(2.1f, 0.05f);
    ASSERT_TRUE(Shown("抽奖/Window/领取"));
    ASSERT_TRUE(Press(c.isDouble ? "抽奖/Window/领取/双倍领取" : "抽奖/Window/领取/单倍领取"));
    WatchAdverts();
    EXPECT_EQ(Coin(), c.coins * (c.isDouble ? 2 : 1));
    EXPECT_EQ(panel->金币Txt->text, std::to_string(Coin()));
    EXPECT_FALSE(Shown("抽奖/Window/领取"));
    EXPECT_TRUE(Shown("抽奖/Window/领取成功"));

    // Calls the claim directly, since its button is hidden by now. The prize has to be used up by
    // the first claim and not merely protected by the closed window.
    panel->SingleClaim();
    EXPECT_EQ(Coin(), c.coins * (c.isDouble ? 2 : 1)) << "one spin pays once";
  }
}

TEST_F(DailyRewardTest, TheWheelIgnoresSpinsWhileTurningAndClaimsBeforeAnySpin) {
  StartPanel();
  Part("抽奖")->SetActive(true);
  panel->DoubleClaim();
  EXPECT_EQ(Coin(), 0);

  // 96 belongs to segment 1 and 3 to segment 3, so the segment would change if the second spin
  // were taken while the wheel turns.
  panel->SpinWith(96);
  game->RunFor(1, Dt);
  panel->SpinWith(3);
  EXPECT_EQ(panel->segment, 1) << "the second spin is ignored";
  EXPECT_TRUE(Press("抽奖/Window/主抽奖/领取")) << "the spin button too";
  EXPECT_EQ(panel->segment, 1);
}

TEST_F(DailyRewardTest, AWheelWhoseCurveDiesStillStopsOnItsSegment) {
  StartPanel();
  Part("抽奖")->SetActive(true);
  // One key at speed 0 holds for all times, so the wheel cannot reach its target by turning. It
  // has to give up after its time limit and be set to the target, hence the tight tolerance around
  // 135.
  panel->curve = SpinCurve{{{0, 0}}};  // a wheel that never turns by itself
  panel->SpinWith(3);
  RunUntilStopped();
  EXPECT_NEAR(Part("wheelVideo")->GetTransform()->LocalEulerAngles().z, 135, 0.01f);
  EXPECT_LE(panel->spinTime, AdMore::SpinGiveUpSeconds + 0.1f);
}

TEST_F(DailyRewardTest, StaminaRefillsOneUnitPerTwoMinutesUpToTen) {
  struct Case {
    int32_t stamina;
    int64_t away;
    int32_t after;
    bool timeMoves;
  };
  // One unit needs two full minutes. 10 minutes add 5 to 4; 9:59 adds 4 and the odd 1:59 is
  // dropped, as the time moves to now; 1:59 adds nothing and leaves the time alone, so the wait
  // still counts. An hour would add 30 to 8 but stops at 10, while 12 is above the limit and is
  // not cut down.
  const Case cases[] = {
      {4, 10 * Minute, 9, true},
      {10, 10 * Minute, 10, false},
      {4, 9 * Minute + 59000, 8, true},
      {4, Minute + 59000, 4, false},
      {8, 60 * Minute, 10, true},
      {12, 60 * Minute, 12, false},
  };
  // Marks the first-start grant as given. Without it the grant would set the stamina of the first
  // case before the refill could be measured.
  store.SetInt("TiLiFirst", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stamina) + " after " + std::to_string(c.away / 1000) + " s");
    store.SetInt("TiLi", c.stamina);
    const std::string before = std::to_string(now - c.away);
    store.SetString("beforeTime", before);
    StartPanel();
    EXPECT_EQ(TiLi(), c.after);
    EXPECT_EQ(panel->体力Txt->text, std::to_string(c.after));
    EXPECT_EQ(store.GetString("beforeTime"), c.timeMoves ? std::to_string(now) : before);
  }
}

TEST_F(DailyRewardTest, TheRefillRunsEveryTwoMinutes) {
  store.SetInt("TiLiFirst", 1);
  store.SetInt("TiLi", 5);
  store.SetString("beforeTime", std::to_string(now));
  StartPanel();
  EXPECT_EQ(TiLi(), 5);
  // The panel's date clock and the frame time are separate. Four minutes pass on the clock at
  // once, worth two units, but the panel looks again only after two minutes of frames: 119 seconds
  // are too few, 120.5 are enough, and 5 becomes 7.
  now += 4 * Minute;
  game->RunFor(119, 0.5f);
  EXPECT_EQ(TiLi(), 5) << "not yet time for the next look";
  game->RunFor(1.5f, 0.5f);
  EXPECT_EQ(TiLi(), 7);
}

TEST_F(DailyRewardTest, ARefillTimeThatIsNotATimeDoesNotStopThePanel) {
  // Decision: a damaged "beforeTime" counts as never refilled (like a first
  // start), is logged, and the refill writes a good time back.
  store.SetInt("TiLiFirst", 1);
  // Letters, nothing, a number with a tail, a fraction, a number beyond 64 bits and a hexadecimal
  // form: each must be refused as a whole, since reading just the leading digits would accept some
  // of them as a very old time.
  for (const char* bad : {"abc", "", "12abc", "1.5", "99999999999999999999", "0x10"}) {
    SCOPED_TRACE(bad);
    store.SetInt("TiLi", 3);
    store.SetString("beforeTime", bad);
    const size_t mark = logs.Lines().size();
    StartPanel();
    EXPECT_EQ(game->HookErrors(), 0);
    EXPECT_TRUE(LoggedSince(mark, "beforeTime")) << "the damage is reported";
    EXPECT_EQ(TiLi(), 10);
    EXPECT_EQ(store.GetString("beforeTime"), std::to_string(now));
  }

  // The far ends of the number range neither overflow nor stall the refill.
  store.SetInt("TiLi", 3);
  // This is the smallest int64_t, a well-formed number. Subtracting it from the present time gives
  // more than int64_t can hold, so the elapsed time cannot be a plain subtraction.
  store.SetString("beforeTime", "-9223372036854775808");
  StartPanel();
  EXPECT_EQ(TiLi(), 10);
}

TEST_F(DailyRewardTest, ARefillTimeAheadOfTheClockRestartsFromNow) {
  store.SetInt("TiLiFirst", 1);
  store.SetInt("TiLi", 3);
  // A day ahead of the clock the elapsed time is negative. It must neither take stamina away nor
  // block refills until that day comes, so the stored time is pulled back to now and two minutes
  // later one unit is due.
  store.SetString("beforeTime", std::to_string(now + 24 * 60 * Minute));
  StartPanel();
  EXPECT_EQ(TiLi(), 3);
  EXPECT_EQ(store.GetString("beforeTime"), std::to_string(now));
  now += 2 * Minute;
  panel->addTiLi();
  EXPECT_EQ(TiLi(), 4) << "refills go on from the present, not from the future time";
}

TEST_F(DailyRewardTest, PlayingSpendsStaminaAndOpensTheStaminaPanelWhenOut) {
  store.SetInt("TiLiFirst", 1);
  store.SetInt("TiLi", 1);
  store.SetString("beforeTime", std::to_string(now));
  StartPanel();
  // With one unit left the call spends it and allows play. The next call finds 0, refuses, leaves
  // the count at 0 and opens the stamina panel.
  EXPECT_TRUE(panel->judgeHaveTiLi());
  EXPECT_EQ(TiLi(), 0);
  EXPECT_TRUE(logs.Contains("当前体力0"));
  EXPECT_FALSE(Shown("体力"));
  EXPECT_FALSE(panel->judgeHaveTiLi());
  EXPECT_EQ(TiLi(), 0);
  EXPECT_TRUE(Shown("体力"));
}

TEST_F(DailyRewardTest, BuyingStaminaNeedsTenCoins) {
  store.SetInt("TiLiFirst", 1);
  store.SetInt("TiLi", 0);
  store.SetString("beforeTime", std::to_string(now));
  store.SetInt("Coin", 9);
  StartPanel();
  ASSERT_FALSE(panel->judgeHaveTiLi());  // opens the stamina panel

  ASSERT_TRUE(Press("体力/Window/金币体力"));
  EXPECT_TRUE(Shown("金币不足"));
  EXPECT_EQ(Coin(), 9);
  EXPECT_EQ(TiLi(), 0);
  EXPECT_FALSE(Shown("体力/获得体力"));

  // Exactly the price. The store is changed behind the running panel, so the purchase has to read
  // the coins at the moment of the click and not a value kept from its start.
  store.SetInt("Coin", 10);
  ASSERT_TRUE(Press("体力/Window/金币体力"));
  EXPECT_EQ(Coin(), 0);
  EXPECT_EQ(TiLi(), 1);
  EXPECT_EQ(panel->金币Txt->text, "0");
  EXPECT_EQ(panel->体力Txt->text, "1");
  EXPECT_TRUE(Shown("体力/获得体力"));
}

TEST_F(DailyRewardTest, AdvertOffersPayCoinsAndStaminaWithoutACapOnceTheAdvertIsWatched) {
  InstallDesktopHost();
  StartPanel();
  ASSERT_TRUE(Press("主页/金币/金币激励"));
  EXPECT_EQ(Coin(), 0) << "nothing before the advert ends";
  WatchAdverts();
  EXPECT_EQ(Coin(), 10);
  EXPECT_EQ(panel->金币Txt->text, "10");
  Part("金币不足")->SetActive(true);
  ASSERT_TRUE(Press("金币不足/Window/金币激励"));
  WatchAdverts();
  EXPECT_EQ(Coin(), 20);

  ASSERT_TRUE(Press("主页/体力/体力激励"));
  WatchAdverts();
  // The first start gave 10, so an advert's 5 units go past the limit of 10 that holds for timed
  // refills.
  EXPECT_EQ(TiLi(), 15);
  EXPECT_EQ(panel->体力Txt->text, "15");
  Part("体力")->SetActive(true);
  ASSERT_TRUE(Press("体力/Window/视频体力"));
  WatchAdverts();
  EXPECT_EQ(TiLi(), 20);

  // Three below the largest int32_t, so the offer's 10 coins do not fit and the sum has to stop at
  // the maximum.
  store.SetInt("Coin", INT32_MAX - 3);
  ASSERT_TRUE(Press("主页/金币/金币激励"));
  WatchAdverts();
  EXPECT_EQ(Coin(), INT32_MAX) << "a full counter stays full instead of wrapping";
}

// The desktop has no advert network: without a host no offer shows, and
// what works without one (single claims, buying stamina) stays.
TEST_F(DailyRewardTest, WithoutAHostNoAdvertOfferIsShown) {
  StartPanel();
  // The windows are opened by hand so that their offers' parents are active. A closed window would
  // hide an offer anyway and prove nothing about the offer itself.
  for (const char* panelName : {"签到", "抽奖", "体力", "金币不足"}) Part(panelName)->SetActive(true);
  Part("签到/Window/领取")->SetActive(true);
  Part("抽奖/Window/领取")->SetActive(true);
  for (const char* offer : {"主页/金币/金币激励", "主页/体力/体力激励", "体力/Window/视频体力", "金币不足/Window/金币激励",
                            "签到/Window/领取/双倍领取", "抽奖/Window/领取/双倍领取"}) {
    EXPECT_FALSE(Shown(offer)) << offer;
    EXPECT_FALSE(Press(offer)) << offer;
  }
  for (const char* kept : {"签到/Window/领取/单倍领取", "抽奖/Window/领取/单倍领取", "体力/Window/金币体力"})
    EXPECT_TRUE(Shown(kept)) << kept;
  EXPECT_EQ(Coin(), 0);
  EXPECT_EQ(TiLi(), 10);
}

TEST_F(DailyRewardTest, TheStaminaPanelsBackButtonReloadsHome) {
  // Home moves to index 1 here, so a button that loaded index 0, or reloaded the current scene,
  // would end on Other and fail the last check.
  game->SetBuildOrder({{"Other", [](engine::Scene&) {}},
                       {"Home", [](engine::Scene&) { content::RewardPanel::Build(); }}});
  // StartPanel loads index 0, which holds no panel in this order, so its steps are repeated for
  // index 1. The panel then survives the change to Other, where its button is pressed.
  game->LoadSceneNow(1);
  panel = engine::FindObjectOfType<AdMore>(true);
  panel->clock = [this] { return LocalDateTime::FromLocalMillis(now); };
  game->Frame(Dt);
  game->LoadSceneNow(0);
  Part("体力")->SetActive(true);
  ASSERT_TRUE(Press("体力/Window/Header/返回首页"));
  game->Frame(Dt);
  EXPECT_EQ(game->ActiveScene().Name(), "Home");
}

TEST(LocalDateTimeTest, DayOfMonthFollowsTheLocalMillis) {
  EXPECT_EQ(LocalDateTime::FromLocalMillis(March5).dayOfMonth, 5);
  EXPECT_EQ(LocalDateTime::FromLocalMillis(0).dayOfMonth, 1);
  // One millisecond before 1970 must round down to the previous day. Division that truncates
  // towards zero would put it on January 1.
  EXPECT_EQ(LocalDateTime::FromLocalMillis(-1).dayOfMonth, 31) << "the last millisecond of 1969";
  const int64_t march1 = 1709251200000;  // 2024-03-01 00:00
  EXPECT_EQ(LocalDateTime::FromLocalMillis(march1 - 1).dayOfMonth, 29) << "a leap February";
  EXPECT_EQ(LocalDateTime::FromLocalMillis(march1).dayOfMonth, 1);
  const LocalDateTime now = LocalDateTime::Now();
  EXPECT_GE(now.dayOfMonth, 1);
  EXPECT_LE(now.dayOfMonth, 31);
}

TEST(SpinCurveTest, StraightLinesBetweenKeysLevelOutside) {
  const SpinCurve curve{{{0, 1}, {0.5f, 0.5f}, {1, 0.25f}}};
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 1);
  // A quarter lies halfway between the keys at 0 and 0.5, so the value is halfway between 1 and
  // 0.5. In the same way 0.75 gives 0.375, the middle of 0.5 and 0.25.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.375f);
  EXPECT_FLOAT_EQ(curve.Evaluate(3), 0.25f);
  // Comparisons with NaN are false, so it needs a settled answer: the first key's value. A curve
  // without keys gives 0.
  EXPECT_FLOAT_EQ(curve.Evaluate(std::nanf("")), 1);
  EXPECT_FLOAT_EQ(SpinCurve{}.Evaluate(0.5f), 0);
  EXPECT_GT(SpinCurve::Default().Evaluate(10), 0) << "the shipped curve never stops the wheel dead";
}

}  // namespace
