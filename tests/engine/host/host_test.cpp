/*
 * Checks the bridge between the engine and its host in both directions. Calls go out to the
 * installed Host with their arguments as strings, and any failure comes back as false; messages
 * come in through Deliver to an active object found by name. The installed host is shared between
 * tests, so a test that replaces it has to put the former one back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

using engine::Engine;
using engine::GameObject;
using engine::HostBridge;

namespace {

class FakeHost : public engine::Host {
 public:
  // Not owned, so the list must outlive the host.
  std::vector<std::string>* calls;
  explicit FakeHost(std::vector<std::string>* c) : calls(c) {}
  bool Call(std::string_view method, std::span<const std::string> args) override {
    // Thrown before anything is recorded, so "Crash" leaves no entry, while "Missing" is recorded
    // and then refused.
    if (method == "Crash") throw std::runtime_error("host failure");
    std::string line(method);
    for (const auto& a : args) line += " " + a;
    calls->push_back(line);
    return method != "Missing";
  }
};

// Answers sent to its object by name.
class Answer : public engine::Component {
  ENGINE_COMPONENT(Answer)
 public:
  std::string got;
  bool OnMessage(std::string_view method, std::string_view argument) override {
    if (method != "setPolicy") return false;
    got = std::string(argument);
    return true;
  }
};

TEST(HostBridge, WithoutAHostEveryCallFailsSilently) {
  Engine engine;
  engine::Log::Capture log;
  ASSERT_EQ(HostBridge::GetHost(), nullptr);
  EXPECT_FALSE(HostBridge::Call("ShowAD_JL"));
  EXPECT_FALSE(HostBridge::Call("SetPolicy", "PolicyManager", "setPolicy", "-1"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(HostBridge, AnInstalledHostGetsTheCallsAndItsFailuresStayQuiet) {
  Engine engine;
  std::vector<std::string> calls;
  auto previous = HostBridge::SetHost(std::make_unique<FakeHost>(&calls));
  EXPECT_TRUE(HostBridge::Call("ShowAD_YS"));
  EXPECT_TRUE(HostBridge::Call("SetEmail", "EmailManager", "setEmail", "-1"));
  EXPECT_FALSE(HostBridge::Call("Missing"));
  EXPECT_FALSE(HostBridge::Call("Crash")) << "an exception in the host is swallowed";
  // The fake is handed back and dropped here, while the list it writes to still exists.
  HostBridge::SetHost(std::move(previous));
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowAD_YS", "SetEmail EmailManager setEmail -1", "Missing"}));
  EXPECT_FALSE(HostBridge::Call("ShowAD_YS"));
}

TEST(HostBridge, MessagesFromTheHostReachTheActiveObjectByName) {
  Engine engine;
  // Both objects share the name and the inactive one comes first, so taking the first match
  // regardless of activity would fail.
  GameObject* hidden = GameObject::Create("PolicyManager");
  auto* hiddenAnswer = hidden->AddComponent<Answer>();
  hidden->SetActive(false);
  auto* answer = GameObject::Create("PolicyManager")->AddComponent<Answer>();

  EXPECT_TRUE(HostBridge::Deliver("PolicyManager", "setPolicy", "-1"));
  EXPECT_EQ(answer->got, "-1");
  EXPECT_EQ(hiddenAnswer->got, "") << "inactive objects are not addressed";
  // Here the object is found but its component refuses the method; in the next line no object has
  // the name.
  EXPECT_FALSE(HostBridge::Deliver("PolicyManager", "unknownMethod", "x"));
  EXPECT_FALSE(HostBridge::Deliver("Nobody", "setPolicy", "1"));
}

}  // namespace
