/*
 * Checks when coroutine tasks started on a component resume within a frame, and what ends them. A
 * Worker logs the frame number with each step, and the tests compare that log after running frames
 * by hand. The fixture runs one frame beforehand, so tests start at frame 1 with an empty log.
 * Within a frame, NextFrame waits resume first, then late updates run, then EndOfFrame waits
 * resume.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::Engine;
using engine::GameObject;
using engine::Task;

namespace {

constexpr float Dt = 1.0f / 60;

// Writes "<frame>:<step>" entries so timing is visible in assertions.
class Worker : public engine::Component {
  ENGINE_COMPONENT(Worker)
 public:
  std::vector<std::string> log;
  void Note(const std::string& what) { log.push_back(std::to_string(engine::Time::FrameCount()) + ":" + what); }

  Task NextFrameTwice() {
    Note("begin");
    co_await engine::NextFrame{};
    Note("next");
    co_await engine::NextFrame{};
    Note("next");
  }
  Task EndOfFrames() {
    Note("begin");
    co_await engine::EndOfFrame{};
    Note("end");
    co_await engine::EndOfFrame{};
    Note("end");
  }
  Task Wait(float s) {
    Note("begin");
    co_await engine::Seconds{s};
    Note("waited");
  }
  Task Inner() {
    Note("inner begin");
    co_await engine::NextFrame{};
    Note("inner end");
  }
  Task Outer() {
    Note("outer begin");
    co_await Inner();
    Note("outer end");
  }
  // Has no end of its own, so whatever silences it must have come from outside.
  Task Forever() {
    for (;;) {
      Note("tick");
      co_await engine::NextFrame{};
    }
  }
  Task Throws() {
    Note("begin");
    co_await engine::NextFrame{};
    // Comes after a wait, so the exception is raised while a frame resumes the task and not inside
    // StartTask.
    throw std::runtime_error("bad price");
  }
  void LateUpdate() override { Note("late"); }
};

struct TaskTest : ::testing::Test {
  Engine engine;
  // Must stay below engine: members are initialised in the order declared, and creating an object
  // needs the engine.
  Worker* worker = GameObject::Create("worker")->AddComponent<Worker>();
  std::vector<std::string> Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(Dt);
    // Returns the whole log since it was last cleared, not just the entries of these frames.
    return worker->log;
  }
  void SetUp() override {
    engine.Frame(Dt);  // worker started
    worker->log.clear();
  }
};

TEST_F(TaskTest, RunsSynchronouslyToTheFirstWaitThenResumesAfterUpdatesOfLaterFrames) {
  worker->StartTask(worker->NextFrameTwice());
  EXPECT_EQ(worker->log, (std::vector<std::string>{"1:begin"}));
  // Resumes after the updates and before the late updates of the next frame.
  EXPECT_EQ(Run(3), (std::vector<std::string>{"1:begin", "2:next", "2:late", "3:next", "3:late", "4:late"}));
}

TEST_F(TaskTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  // Started between frames 1 and 2, so the next end of frame to come is that of frame 2.
  worker->StartTask(worker->EndOfFrames());
  EXPECT_EQ(Run(2), (std::vector<std::string>{"1:begin", "2:late", "2:end", "3:late", "3:end"}));
}

TEST_F(TaskTest, SecondsCountGameTimeWithTheFixedFrameTime) {
  struct Case {
    float seconds;
    std::string expected;
  };
  // Started during frame 1's time (1/60 s); 0.3 s later is frame 19. A wait of 0 resumes next frame.
  for (const Case& c : {Case{0.3f, "19:waited"}, Case{0.0f, "2:waited"}, Case{-1.0f, "2:waited"}, Case{0.5f, "31:waited"}}) {
    // Each case has its own engine, so the frame count starts over and the expected numbers hold
    // for all of them.
    Engine fresh;
    Worker* w = GameObject::Create("w")->AddComponent<Worker>();
    fresh.Frame(Dt);
    w->StartTask(w->Wait(c.seconds));
    for (int i = 0; i < 40; ++i) fresh.Frame(Dt);
    // Without the late updates only "begin" and "waited" remain, which puts the latter at index 1.
    std::erase_if(w->log, [](const std::string& e) { return e.ends_with(":late"); });
    ASSERT_EQ(w->log.size(), 2u) << c.seconds;
    EXPECT_EQ(w->log[1], c.expected) << c.seconds;
  }
}

TEST_F(TaskTest, AwaitingATaskRunsItInlineAndContinuesAfterIt) {
  worker->StartTask(worker->Outer());
  // Outer goes on in the same frame in which Inner ends; returning from the inner task costs no
  // extra frame.
  EXPECT_EQ(Run(2), (std::vector<std::string>{"1:outer begin", "1:inner begin", "2:inner end", "2:outer end", "2:late",
                                               "3:late"}));
}

TEST_F(TaskTest, DeactivationAndDestroyEndTasksButDisablingDoesNot) {
  worker->StartTask(worker->Forever());
  Run(1);
  worker->SetEnabled(false);
  Run(1);
  // A disabled component gets no late update, so the tick is the last entry of frame 3.
  EXPECT_EQ(worker->log.back(), "3:tick") << "a disabled component's tasks go on";

  worker->GetGameObject()->SetActive(false);
  worker->log.clear();
  Run(2);
  // The component is still disabled, so late updates stay silent too and any entry would have to
  // come from the task.
  worker->GetGameObject()->SetActive(true);
  Run(2);
  EXPECT_TRUE(worker->log.empty()) << "deactivation ends the task for good";

  worker->SetEnabled(true);
  worker->StartTask(worker->Forever());
  engine::Destroy(worker->GetGameObject());
  // Taken while the object still exists, since the destroy has only been asked for.
  engine::Ref<Worker> ref(worker);
  engine.Frame(Dt);
  EXPECT_FALSE(ref) << "destroyed, and its task never resumed into freed memory";
}

TEST_F(TaskTest, StopAllAffectsOnlyItsOwnComponent) {
  Worker* other = GameObject::Create("other")->AddComponent<Worker>();
  worker->StartTask(worker->Forever());
  other->StartTask(other->Forever());
  worker->StopAllTasks();
  Run(2);
  // The tick was logged inside StartTask, before StopAllTasks could have any effect.
  EXPECT_EQ(worker->log.size(), 3u) << "first tick, then two late updates";
  EXPECT_EQ(other->log, (std::vector<std::string>{"1:tick", "2:tick", "2:late", "3:tick", "3:late"}));
}

TEST_F(TaskTest, AnExceptionEndsOnlyThatTaskAndIsReported) {
  engine::Log::Capture capture;
  worker->StartTask(worker->Throws());
  worker->StartTask(worker->Forever());
  Run(3);
  EXPECT_TRUE(capture.Contains("bad price"));
  // The failed task is not resumed again, so three frames still count one error.
  EXPECT_EQ(engine.HookErrors(), 1);
  EXPECT_EQ(worker->log.back(), "4:late");
  EXPECT_NE(std::find(worker->log.begin(), worker->log.end(), "4:tick"), worker->log.end());
}

TEST_F(TaskTest, InvokeAndRepeatingCallsFireOnTimeAndStopOnCancelOrDestroy) {
  std::vector<uint64_t> once, repeated;
  worker->Invoke([&] { once.push_back(engine::Time::FrameCount()); }, 1.5f, "closeImg");
  // Times are counted from the start at 1/60 s: a delay of 0 fires on frame 2, but the repeats
  // fall on 31, 61 and 91, not 30 frames after the first call.
  worker->InvokeRepeating([&] { repeated.push_back(engine::Time::FrameCount()); }, 0.0f, 0.5f);
  Run(100);
  EXPECT_EQ(once, (std::vector<uint64_t>{91}));  // 1/60 + 1.5 s is reached on frame 91
  EXPECT_EQ(repeated, (std::vector<uint64_t>{2, 31, 61, 91}));
  EXPECT_FALSE(worker->IsInvoking("closeImg"));
  worker->CancelInvoke();
  // Runs on to frame 161, past frames 121 and 151 where further calls would have been due.
  Run(60);
  EXPECT_EQ(repeated.size(), 4u);
}

}  // namespace
