/*
 * Tests the four compliance widgets as conversations with the host. On activation a widget sends
 * its question with its object's name, the method to answer to and a test value; the host answers
 * later by delivering to that name, and "-1" hides the widget. Three of the kinds also put an
 * action on their button, while EmailManager writes the answer into a label. QuestionLog records
 * the outgoing side, and the tests play the host's answers themselves through Deliver.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/EmailManager.h"
#include "game/publisher/HWZhuXiao.h"
#include "game/publisher/MoreGameManager.h"
#include "game/publisher/PolicyManager.h"

namespace {

using engine::GameObject;

// The host application's side: each call with its argument list.
class QuestionLog : public engine::Host {
 public:
  explicit QuestionLog(std::vector<std::string>* calls) : calls_(calls) {}
  bool Call(std::string_view method, std::span<const std::string> args) override {
    std::string line(method);
    // Joins the arguments with bars, so a question reads "SetEmail|EmailLine|setEmail|7" and a
    // call without arguments is the bare method name.
    for (const auto& a : args) line += "|" + a;
    calls_->push_back(line);
    return true;
  }

 private:
  std::vector<std::string>* calls_;
};

// One widget type with the words of its conversation: the object name, the host method that asks
// and the widget method that receives the answer. The function returns the base pointer so that
// one loop can treat the types alike.
struct Kind {
  const char* name;
  const char* question;
  const char* answer;
  std::function<ComplianceWidget*(GameObject*)> add;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds{
      {"EmailLine", "SetEmail", "setEmail", [](GameObject* go) { return go->AddComponent<EmailManager>(); }},
      {"ZhuXiao", "SetZhuXiao", "setZhuXiao", [](GameObject* go) { return go->AddComponent<HWZhuXiao>(); }},
      {"MoreGame", "SetMoreGame", "setMoreGame", [](GameObject* go) { return go->AddComponent<MoreGameManager>(); }},
      {"PolicyLink", "SetPolicy", "setPolicy", [](GameObject* go) { return go->AddComponent<PolicyManager>(); }},
  };
  return kinds;
}

class ComplianceTest : public ::testing::Test {
 protected:
  // The store is declared before the scope that refers to it, and the engine after both.
  // Destruction runs in reverse, so the settings outlast the game objects.
  engine::MemoryStore store;
  engine::Prefs::Scope storeScope{store};
  engine::Log::Capture logs;
  engine::Engine game;
  std::vector<std::string> calls;
  std::unique_ptr<engine::Host> previousHost = engine::HostBridge::SetHost(std::make_unique<QuestionLog>(&calls));

  ComplianceTest() {
    game.SetBuildOrder({{"Screen", [](engine::Scene&) {}}});
    game.LoadSceneNow(0);
  }
  // The destructor body runs before the members are destroyed, so QuestionLog is replaced while
  // the vector it points to still exists.
  ~ComplianceTest() override { engine::HostBridge::SetHost(std::move(previousHost)); }

  // A widget on a button with a label, set up while hidden and then shown.
  template <class W>
  W* Widget(const std::string& name, engine::Text** label = nullptr) {
    GameObject* go = GameObject::Create(name);
    // Activation is when a widget asks its question and sets up its button, so the button and
    // label are put in place before that can happen.
    go->SetActive(false);
    go->AddComponent<engine::Button>();
    auto* text = GameObject::Create("Text", go->GetTransform())->AddComponent<engine::Text>();
    if (label) *label = text;
    auto* widget = go->AddComponent<W>();
    go->SetActive(true);
    return widget;
  }
};

TEST_F(ComplianceTest, EveryActivationAsksTheHostWithNameAnswerAndTestValue) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    calls.clear();
    GameObject* go = GameObject::Create(kind.name);
    go->SetActive(false);
    ComplianceWidget* widget = kind.add(go);
    // Has to be set before the first activation, because the value travels as the last argument of
    // the question.
    widget->TestValue = "7";
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    const std::string asked = std::string(kind.question) + "|" + kind.name + "|" + kind.answer + "|7";
    // Two activations give two identical questions, and the hiding in between adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{asked, asked}));
  }
}

TEST_F(ComplianceTest, MinusOneHidesTheWidgetAndLogsItsName) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    GameObject* go = GameObject::Create(kind.name);
    // The object has neither a button nor a label, so each kind must also wake and take its
    // answers on a bare object.
    kind.add(go);
    // Even "-1" hides nothing when it arrives under a method name the widget does not have.
    EXPECT_FALSE(engine::HostBridge::Deliver(kind.name, "noSuchAnswer", "-1"));
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(engine::HostBridge::Deliver(kind.name, kind.answer, "1"));
    EXPECT_TRUE(go->ActiveSelf()) << "any other answer keeps it";
    EXPECT_TRUE(engine::HostBridge::Deliver(kind.name, kind.answer, "-1"));
    EXPECT_FALSE(go->ActiveSelf());
    // The capture spans all the rounds, but the line carries the widget's name, so an earlier
    // round cannot satisfy a later one.
    EXPECT_TRUE(logs.Contains(std::string("隐藏") + kind.name));

    // Drops the question that was sent when the widget was added to its active object.
    calls.clear();
    go->SetActive(true);
    EXPECT_EQ(calls.size(), 1u) << "shown again, it asks again";
  }
}

TEST_F(ComplianceTest, ButtonActionsAreAddedOnceAndCallTheirHostMethods) {
  auto* policy = Widget<PolicyManager>("PolicyLink");
  auto* more = Widget<MoreGameManager>("MoreGame");
  auto* zhuXiao = Widget<HWZhuXiao>("ZhuXiao");
  for (ComplianceWidget* w : std::vector<ComplianceWidget*>{policy, more, zhuXiao}) {
    // Widget has already activated the object once. This second activation would raise the count
    // to 2 if the action were added on each one.
    w->GetGameObject()->SetActive(false);
    w->GetGameObject()->SetActive(true);
    EXPECT_EQ(w->GetComponent<engine::Button>()->onClick.CodeCount(), 1) << w->Name();
  }
  calls.clear();
  policy->GetComponent<engine::Button>()->Click();
  more->GetComponent<engine::Button>()->Click();
  zhuXiao->GetComponent<engine::Button>()->Click();
  // None of these lines has a bar, so the clicks send no arguments. HWZhuXiao's button asks for
  // CleanPackageData, a different method from its question SetZhuXiao.
  EXPECT_EQ(calls, (std::vector<std::string>{"Policy", "MoreGame", "CleanPackageData"}));
}

TEST_F(ComplianceTest, ACopiedWidgetAddsItsOwnActionOnce) {
  auto* original = Widget<PolicyManager>("PolicyLink");
  original->GetGameObject()->SetActive(false);
  // The original has already added its action when it is copied. A count of 0 would mean the copy
  // believed the work was done, and 2 that it took over an action and added another.
  GameObject* copy = engine::Instantiate(original->GetGameObject());
  copy->SetActive(true);
  copy->SetActive(false);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<engine::Button>()->onClick.CodeCount(), 1);
}

TEST_F(ComplianceTest, TheEmailLineShowsPrefixMailboxAndDomainInOrder) {
  engine::Text* label = nullptr;
  auto* email = Widget<EmailManager>("EmailLine", &label);
  EXPECT_EQ(email->EmailNum.Get(), label) << "the first label below is taken when none was set";
  EXPECT_FALSE(email->GetComponent<engine::Button>()->IsEnabled()) << "an address is not a button";

  ASSERT_TRUE(engine::HostBridge::Deliver("EmailLine", "setEmail", "kefu"));
  EXPECT_EQ(label->text, "客服邮箱：kefu" + EmailManager::DefaultMailDomain);
  EXPECT_EQ(label->text.find("客服邮箱："), 0u);

  // Stored after the first answer and without rebuilding the widget, so the domain must be read
  // again each time an answer arrives.
  store.SetString(EmailManager::MailDomainKey, "@mail.example.org");
  email->setEmail("help");
  EXPECT_EQ(label->text, "客服邮箱：help@mail.example.org") << "the domain is a setting";

  email->setEmail("-1");
  EXPECT_FALSE(email->GetGameObject()->ActiveSelf());
}

TEST_F(ComplianceTest, WithoutAHostWidgetsStayAndTheirButtonsDoNothing) {
  // Removed before the widgets are built, so that even their first questions find no host.
  engine::HostBridge::SetHost(nullptr);
  engine::Text* label = nullptr;
  auto* email = Widget<EmailManager>("EmailLine", &label);
  auto* zhuXiao = Widget<HWZhuXiao>("ZhuXiao");
  game.RunFor(1);
  EXPECT_TRUE(email->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(zhuXiao->GetGameObject()->ActiveSelf());
  EXPECT_EQ(label->text, "");
  // The click still counts as handled: the button stays enabled and its action runs, only the host
  // call comes to nothing.
  EXPECT_TRUE(zhuXiao->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(game.HookErrors(), 0);
}

}  // namespace
