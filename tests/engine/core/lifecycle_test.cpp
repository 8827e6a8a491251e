/*
 * Checks the order in which components wake, are enabled, start and update, across scene loading,
 * copying, activation and long frames. Components append named entries to a shared journal, and
 * the tests compare it whole or filtered by label. Waking and enabling happen when an object
 * becomes active or its scene has loaded, while starting waits for a frame. Fixed steps of 0.02 s
 * run from accumulated time, so a first frame of 1/60 s has none and the second has one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "support/Recorder.h"

using engine::Engine;
using engine::GameObject;
using testing_support::EntriesFor;
using testing_support::Recorder;
using Journal = std::vector<std::string>;

namespace {

// On Wake, checks that no component of the scene has started yet.
class StartWatcher : public engine::Component {
  ENGINE_COMPONENT(StartWatcher)
 public:
  Journal* journal = nullptr;
  void Wake() override {
    // Looks through entries from the whole scene, not just this object's, so a single early start
    // anywhere is noticed.
    if (std::find_if(journal->begin(), journal->end(), [](auto& e) { return e.ends_with(".Start"); }) != journal->end())
      journal->push_back("woke after a start");
  }
};

// Instantiates a copy of a template during its first update.
class Spawner : public engine::Component {
  ENGINE_COMPONENT(Spawner)
 public:
  engine::Ref<GameObject> prefab;
  Journal* journal = nullptr;
  // Keeps the spawner to one copy, however many frames follow.
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    // The two marks enclose Instantiate, so a copy that woke inside that call would appear between
    // them. The copy must wake only in the SetActive that follows.
    journal->push_back("spawn");
    GameObject* copy = engine::Instantiate(prefab.Get());
    journal->push_back("spawned");
    copy->SetActive(true);
  }
};

TEST(Lifecycle, EveryComponentOfALoadedSceneWakesBeforeAnyStarts) {
  Journal journal;
  Engine engine;
  // The scene is built inside this callback, which LoadSceneNow(0) runs.
  engine.SetBuildOrder({{"shop", [&](engine::Scene&) {
                           for (int i = 0; i < 3; ++i) {
                             GameObject* go = GameObject::Create("obj" + std::to_string(i));
                             go->AddComponent<Recorder>(&journal, "r" + std::to_string(i));
                             go->AddComponent<StartWatcher>()->journal = &journal;
                           }
                           GameObject* off = GameObject::Create("off");
                           off->AddComponent<Recorder>(&journal, "off");
                           // Its recorder was added while the object was still active. That it has
                           // no entries shows that waking waits until the callback is done.
                           off->SetActive(false);
                         }}});
  engine.LoadSceneNow(0);
  EXPECT_EQ(journal.size(), 6u) << "wake and enable for each active recorder, nothing else yet";
  engine.Frame(1.0f / 60);

  auto firstStart = std::find_if(journal.begin(), journal.end(), [](auto& e) { return e.ends_with(".Start"); });
  // Searching backwards gives the last wake, and base() then points one past it. The comparison
  // below therefore needs at least one entry between the last wake and the first start, which is
  // room for an enable.
  auto lastWake = std::find_if(journal.rbegin(), journal.rend(), [](auto& e) { return e.ends_with(".Wake"); });
  ASSERT_NE(firstStart, journal.end());
  EXPECT_LT(lastWake.base() - journal.begin(), firstStart - journal.begin());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "woke after a start"), 0);
  EXPECT_TRUE(EntriesFor(journal, "off").empty()) << "inactive objects do not wake";

  // 1/60 s holds no 0.02 s fixed step yet.
  EXPECT_EQ(EntriesFor(journal, "r1"), (Journal{"Wake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(Lifecycle, ACopyMadeDuringAnUpdateStartsBeforeItsOwnFirstUpdate) {
  Journal journal;
  Engine engine;
  GameObject* prefab = GameObject::Create("prefab");
  prefab->AddComponent<Recorder>(&journal, "copy");
  prefab->SetActive(true);
  GameObject* spawnerObject = GameObject::Create("spawner");
  auto* spawner = spawnerObject->AddComponent<Spawner>();
  spawner->journal = &journal;
  spawner->prefab = prefab;
  prefab->SetActive(false);  // templates sit inactive; the spawner activates its copy
  // Drops what the template itself wrote while it was active, leaving just the spawner and the
  // copy.
  journal.clear();

  engine.Frame(1.0f / 60);
  journal.push_back("frame 2");
  engine.Frame(1.0f / 60);

  // The copy starts in the frame that made it but gets no update there. In frame 2 the accumulated
  // time is 2/60 s, about 0.033 s, so one fixed step comes ahead of the update.
  Journal expected{"spawn",          "spawned",          "copy.Wake", "copy.OnEnable", "copy.Start",
                   "frame 2",        "copy.FixedUpdate", "copy.Update", "copy.LateUpdate"};
  EXPECT_EQ(journal, expected);
}

TEST(Lifecycle, DeactivationDisablesChildrenAndReactivationEnablesWithoutSecondWake) {
  Journal journal;
  Engine engine;
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->GetTransform());
  child->AddComponent<Recorder>(&journal, "c");
  engine.Frame(1.0f / 60);

  parent->SetActive(false);
  // Hiding the parent leaves the child's own flag set; only the combined state turns false, which
  // is what lets the child come back with its parent.
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  parent->SetActive(true);
  engine.Frame(1.0f / 60);
  // After the second activation there is an OnEnable but no new Wake or Start, since those happen
  // once in a component's life.
  EXPECT_EQ(EntriesFor(journal, "c"),
            (Journal{"Wake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnEnable", "FixedUpdate",
                     "Update", "LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentWakesButDoesNotStartOrUpdate) {
  Journal journal;
  Engine engine;
  GameObject* go = GameObject::Create("go");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>(&journal, "r");
  // Disabled while the object is still hidden, so the activation below meets a component that is
  // already off.
  r->SetEnabled(false);
  go->SetActive(true);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(EntriesFor(journal, "r"), (Journal{"Wake"}));
  r->SetEnabled(true);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(EntriesFor(journal, "r"), (Journal{"Wake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, FixedStepsFollowAccumulatedTimeAndCapLongFrames) {
  Journal journal;
  Engine engine;
  GameObject::Create("go")->AddComponent<Recorder>(&journal, "r");
  // Counts afresh at each call, so it follows the journal after a clear.
  auto fixedCount = [&] { return std::count(journal.begin(), journal.end(), "r.FixedUpdate"); };
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  EXPECT_EQ(fixedCount(), 50) << "one second holds fifty 0.02 s steps";
  journal.clear();
  engine.Frame(2.0f);  // a stall counts as at most 0.333 s
  // 0.333 / 0.02 is 16.65, so sixteen whole steps fit. Without the cap, 2 s would bring about a
  // hundred.
  EXPECT_EQ(fixedCount(), 16);
}

}  // namespace

namespace {

// Records whether its child counts as active while it wakes.
class ChildProbe : public engine::Component {
  ENGINE_COMPONENT(ChildProbe)
 public:
  bool childActiveAtWake = false;
  // Needs a first child to exist by the time the object wakes.
  void Wake() override { childActiveAtWake = GetGameObject()->ChildObject(0)->ActiveInHierarchy(); }
};

TEST(Lifecycle, ActivatingAParentMarksTheWholeSubtreeActiveBeforeAnythingWakes) {
  Engine engine;
  GameObject* unit = GameObject::Create("shelf unit");
  // Hidden before the probe is added, so that it does not wake until the child has been made as
  // well.
  unit->SetActive(false);
  auto* probe = unit->AddComponent<ChildProbe>();
  GameObject::Create("level", unit->GetTransform());
  unit->SetActive(true);
  EXPECT_TRUE(probe->childActiveAtWake);
}

}  // namespace
