/*
 * Drives the ADSS bridge in both directions through the engine's HostBridge. Going out, an ADSS
 * method becomes a named host call, which a recording host writes down and can make fail. Coming
 * back, Deliver finds the object named "ADSS" and runs RVCallBack, which pays the one reward held
 * in rewardCallback. The tests therefore call ADSS::Ins() before they deliver anything, and the
 * fixture begins with no host at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "game/publisher/ADSS.h"

namespace {

// Stands in for the host application: records what it was asked.
class RecordingHost : public engine::Host {
 public:
  // Points at a vector owned by the test, because the host itself is moved into HostBridge and the
  // test keeps no handle on it.
  std::vector<std::string>* calls;
  bool fail = false;
  explicit RecordingHost(std::vector<std::string>* c, bool f = false) : calls(c), fail(f) {}
  bool Call(std::string_view method, std::span<const std::string> args) override {
    // Recorded before the throw, so a failing call still leaves its trace. A call without
    // arguments reads "ShowAD_JL(0)".
    calls->push_back(std::string(method) + "(" + std::to_string(args.size()) + ")");
    if (fail) throw std::runtime_error("host blew up");
    return true;
  }
};

class AdvertBridgeTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
  // SetHost hands back the host it replaces. It is kept here and put back in the destructor, so
  // one test's host does not leak into the next.
  std::unique_ptr<engine::Host> previous_ = engine::HostBridge::SetHost(nullptr);
  ~AdvertBridgeTest() override { engine::HostBridge::SetHost(std::move(previous_)); }
};

// Pairs each operation with the line RecordingHost writes for it. Method names and host names are
// not one to one: ShowCustomAd goes out as ShowAD_YS, while ShowAD_JL and ShowRewardVideoAd both
// go out as ShowAD_JL.
const std::vector<std::pair<std::function<void(ADSS&)>, std::string>>& Operations() {
  static const std::vector<std::pair<std::function<void(ADSS&)>, std::string>> table{
      {[](ADSS& a) { a.ShowCustomAd(); }, "ShowAD_YS(0)"},
      {[](ADSS& a) { a.ShowAD_JL(); }, "ShowAD_JL(0)"},
      {[](ADSS& a) { a.ShowRewardVideoAd(); }, "ShowAD_JL(0)"},
      {[](ADSS& a) { a.GameExit(); }, "GameExit(0)"},
      {[](ADSS& a) { a.CleanPackageData(); }, "CleanPackageData(0)"},
      {[](ADSS& a) { a.ShowAD_Panel(); }, "ShowAD_Panel(0)"},
      {[](ADSS& a) { a.ShowJLVideo(); }, "ShowJLVideo(0)"},
      {[](ADSS& a) { a.StartGame(); }, "StartGame(0)"},
  };
  return table;
}

TEST_F(AdvertBridgeTest, OneBridgeNamedForTheHostSurvivesSceneLoads) {
  engine_.SetBuildOrder({{"Home", [](engine::Scene&) {}}, {"Shop", [](engine::Scene&) {}}});
  engine_.LoadSceneNow(0);
  ADSS* first = ADSS::Ins();
  ADSS* second = ADSS::Ins();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(engine::FindObjectsOfType<ADSS>(true).size(), 1u);
  EXPECT_EQ(first->GetGameObject()->name, "ADSS");

  // The bridge was made while "Home" was active, so loading "Shop" would destroy it if it belonged
  // to the scene. Comparing pointers also rules out a replacement made on demand.
  engine_.LoadSceneNow(1);
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(ADSS::Ins(), first) << "the bridge outlives the scene it was made in";
  EXPECT_EQ(engine::FindObjectsOfType<ADSS>(true).size(), 1u);
}

TEST_F(AdvertBridgeTest, EveryCallDoesNothingWithoutAHost) {
  ADSS* bridge = ADSS::Ins();
  int rewards = 0;
  // The stored reward adds 1 and the editor callback adds 100, so a wrong total tells which of
  // them ran.
  bridge->rewardCallback = [&rewards] { ++rewards; };
  for (const auto& [call, method] : Operations()) {
    SCOPED_TRACE(method);
    EXPECT_NO_THROW(call(*bridge));
  }
  bridge->DebugName("anything");
  bridge->EditorCallBack([&rewards] { rewards += 100; });
  EXPECT_EQ(rewards, 0) << "no host, no reward";
}

TEST_F(AdvertBridgeTest, EachCallReachesTheHostByItsMethodName) {
  std::vector<std::string> calls;
  engine::HostBridge::SetHost(std::make_unique<RecordingHost>(&calls));
  ADSS* bridge = ADSS::Ins();
  for (const auto& [call, method] : Operations()) {
    SCOPED_TRACE(method);
    // Emptied each round, so the comparison also fails if one operation makes two host calls.
    calls.clear();
    call(*bridge);
    EXPECT_EQ(calls, std::vector<std::string>{method});
  }
  calls.clear();
  bridge->DebugName("x");
  bridge->EditorCallBack([] {});
  EXPECT_TRUE(calls.empty()) << "the two editor helpers never reach the host";
}

TEST_F(AdvertBridgeTest, AFailingHostIsSwallowed) {
  std::vector<std::string> calls;
  engine::HostBridge::SetHost(std::make_unique<RecordingHost>(&calls, true));
  ADSS* bridge = ADSS::Ins();
  EXPECT_NO_THROW(bridge->ShowRewardVideoAd());
  EXPECT_NO_THROW(bridge->CleanPackageData());
  // Both lines are present, so the host was really reached each time and the first failure did not
  // stop the second call.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_JL(0)", "CleanPackageData(0)"}));
}

TEST_F(AdvertBridgeTest, AHostAnswerPaysTheLastStoredRewardOnce) {
  ADSS* bridge = ADSS::Ins();
  // The result tells whether the answer was handled, not whether anything was paid: an empty
  // reward slot still gives true, an unknown method gives false.
  EXPECT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack")) << "no reward stored: handled, nothing runs";
  EXPECT_FALSE(engine::HostBridge::Deliver("ADSS", "NoSuchAnswer"));

  float balance = 700;
  bridge->rewardCallback = [&balance] { balance += 100; };
  // There is one slot, so this replaces the reward of 100 instead of joining it: 700 + 200 = 900,
  // not 1000.
  bridge->rewardCallback = [&balance] { balance += 200; };
  EXPECT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(balance, 900);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(balance, 900) << "one advert, one reward, however often the host answers";
  // Paying empties the slot, which is why the fifty repeats above add nothing. Only a new
  // assignment arms it again, and 900 + 200 makes 1100.
  EXPECT_FALSE(bridge->rewardCallback);

  bridge->rewardCallback = [&balance] { balance += 200; };  // the next advert asked for
  EXPECT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
  EXPECT_EQ(balance, 1100);
}

// Whatever a reward throws stays on the game's side of the bridge.
TEST_F(AdvertBridgeTest, ARewardThatThrowsDoesNotReachTheHost) {
  ADSS* bridge = ADSS::Ins();
  // One reward throws a standard exception and the other a plain int, so a guard that catches only
  // std::exception would let the second one through.
  const std::vector<std::function<void()>> rewards = {[] { throw std::runtime_error("the balance is gone"); },
                                                      [] { throw 42; }};
  for (const auto& reward : rewards) {
    // A new capture for each round, so the line logged for the first reward cannot satisfy the
    // check for the second.
    engine::Log::Capture logs;
    bridge->rewardCallback = reward;
    // Starts as true so that the false expected below has to come from Deliver itself.
    bool handled = true;
    EXPECT_NO_THROW(handled = engine::HostBridge::Deliver("ADSS", "RVCallBack"));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(logs.Contains("RVCallBack to \"ADSS\" failed")) << (logs.Lines().empty() ? "" : logs.Lines()[0].text);
    EXPECT_FALSE(bridge->rewardCallback) << "a failed reward is not paid again";
  }
  // Two rewards threw, yet the engine's error count rises by one only.
  EXPECT_EQ(engine_.HookErrors(), 1) << "an error of the game's own is counted like any hook's";
  EXPECT_TRUE(engine::HostBridge::Deliver("ADSS", "RVCallBack"));
}

TEST_F(AdvertBridgeTest, ARewardMayStoreTheNextOneWhileItRuns) {
  ADSS* bridge = ADSS::Ins();
  std::vector<std::string> ran;
  // The reward overwrites the very slot it was started from. If it ran in place, the assignment
  // would destroy its captures and the next line would read freed memory, so RVCallBack has to
  // take the function out of the slot first. The 64 characters make the captured string long
  // enough to live on the heap.
  bridge->rewardCallback = [&ran, bridge, tag = std::string(64, 'a')] {
    bridge->rewardCallback = [&ran] { ran.push_back("second"); };
    ran.push_back("first " + std::to_string(tag.size()));  // still usable after the swap
  };
  // The first call must leave "second" in the slot for the next one. Emptying the slot after the
  // reward has run, and not before, would lose it.
  bridge->RVCallBack();
  bridge->RVCallBack();
  EXPECT_EQ(ran, (std::vector<std::string>{"first 64", "second"}));
}

}  // namespace
