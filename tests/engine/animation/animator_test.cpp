/*
 * Drives an animator and a simpler clip player with fixed 0.1 s frames and reads back state, clip,
 * time and logged warnings. The tests build an Engine first, because the objects they create are
 * advanced by its Frame and RunFor calls. For the Animator, a request such as Play or a changed
 * parameter is only stored, and the next frame acts on it, so the checks come in pairs around a
 * frame. LegacyAnimation differs: its Play changes the current clip and time at once, with no
 * frame in between.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/Animator.h"
#include "engine/animation/LegacyAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Animator;
using engine::Engine;
using engine::GameObject;

namespace {

// Frame length in seconds; the expected times and fractions below are worked from it.
constexpr float Dt = 0.1f;

// A customer-like animator: an idle default, three pick states and a
// carrying layer.
Animator* MakeCustomerAnimator() {
  // The order matters: layer 1 must exist before "Hold" can be added to it, since a state on a
  // missing layer throws. "Idle" comes first on layer 0 and is the state that runs by default.
  auto* anim = GameObject::Create("customer")->AddComponent<Animator>();
  anim->AddState("Idle", 2.0f, true);
  anim->AddState("HighPick", 4.5f);
  // The arguments after the length are looping, layer and clip name. The clip name differs from
  // the state name here so that a test can tell which of the two it got back; a state added
  // without one reports its own name, as "Idle" does.
  anim->AddState("LowPick", 5.0f, false, 0, "pick_low");
  anim->AddLayer("Carry");
  anim->AddState("Hold", 1.0f, true, 1);
  anim->AddParameter("Speed", Animator::ParameterType::Float);
  anim->AddParameter("Walking", Animator::ParameterType::Bool);
  anim->AddParameter("Wave", Animator::ParameterType::Trigger);
  return anim;
}

TEST(Animator, PlayTakesEffectAtTheNextAnimatorUpdate) {
  Engine engine;
  Animator* anim = MakeCustomerAnimator();
  engine.Frame(Dt);  // starts, runs the default state
  EXPECT_EQ(anim->GetCurrentClipName(), "Idle");

  anim->Play("LowPick");
  EXPECT_TRUE(anim->IsInState("Idle")) << "before the update the old state is current";
  EXPECT_FLOAT_EQ(anim->GetCurrentClipLength(), 2.0f) << "and the old clip is reported";

  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("LowPick"));
  auto clips = anim->GetCurrentClipInfo();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clipName, "pick_low");
  EXPECT_FLOAT_EQ(clips[0].length, 5.0f);
  // The update that switches states does not also advance the new one, so its time is still 0
  // after a whole frame.
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0) << "played from its start";

  engine.Frame(Dt);
  // Normalized time is the fraction of the clip played: 0.1 s of 5 s is 0.02. At speed 2 the next
  // frame adds 0.04, which gives the 0.06 expected below.
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, Dt / 5.0f, 1e-6);
  anim->speed = 2;
  engine.Frame(Dt);
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 3 * Dt / 5.0f, 1e-6);

  anim->Play("LowPick");
  engine.Frame(Dt);
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0) << "playing the current state again rewinds it";
}

TEST(Animator, ADisabledAnimatorKeepsItsRequestUntilItUpdates) {
  Engine engine;
  Animator* anim = MakeCustomerAnimator();
  engine.Frame(Dt);
  anim->SetEnabled(false);
  anim->Play("HighPick");
  // This frame passes while the component is disabled, so the request must neither take effect nor
  // be dropped.
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("Idle"));
  anim->SetEnabled(true);
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("HighPick"));
}

TEST(Animator, UnknownStatesAndLayersAreIgnored) {
  Engine engine;
  engine::Log::Capture log;
  Animator* anim = MakeCustomerAnimator();
  anim->Play("Dance");
  anim->Play("Dance");
  // Layers 5 and -1 do not exist. These two calls are ignored without a warning, so the single
  // warning counted below belongs to "Dance" alone.
  anim->Play("HighPick", 5);
  anim->Play("HighPick", -1);
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1) << "an unknown state is reported once";
  EXPECT_TRUE(anim->GetCurrentClipInfo(7).empty());
}

TEST(Animator, LayerWeightsAreClampedAndUnknownLayersIgnored) {
  Engine engine;
  Animator* anim = MakeCustomerAnimator();
  EXPECT_EQ(anim->GetLayerWeight(0), 1);
  EXPECT_EQ(anim->GetLayerWeight(1), 0) << "an added layer starts off";
  // Pairs of weight set and weight read back. NaN compares false with both bounds, so a plain
  // clamp could let it through; it must read as 0.
  const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {1.7f, 1}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [in, out] : cases) {
    anim->SetLayerWeight(1, in);
    EXPECT_EQ(anim->GetLayerWeight(1), out) << in;
  }
  // The loop ended with weight 0, so layer 1 is set to 1 first; a write meant for layer 2 or -1
  // that landed on it would then show.
  anim->SetLayerWeight(1, 1);
  anim->SetLayerWeight(2, 0.5f);
  anim->SetLayerWeight(-1, 0.5f);
  EXPECT_EQ(anim->LayerCount(), 2);
  EXPECT_EQ(anim->GetLayerWeight(1), 1);
  EXPECT_EQ(anim->GetLayerWeight(2), 0);
  EXPECT_EQ(anim->GetLayerIndex("Carry"), 1);
  EXPECT_EQ(anim->GetCurrentClipName(1), "Hold");
}

TEST(Animator, ParametersKeepTheirTypesAndUnknownNamesReadZero) {
  Engine engine;
  engine::Log::Capture log;
  Animator* anim = MakeCustomerAnimator();
  anim->SetFloat("Speed", 1.5f);
  anim->SetBool("Walking", true);
  EXPECT_EQ(anim->GetFloat("Speed"), 1.5f);
  EXPECT_TRUE(anim->GetBool("Walking"));

  anim->SetFloat("Walking", 3);  // wrong type: ignored
  anim->SetFloat("Sped", 2);
  anim->SetFloat("Sped", 2);
  EXPECT_TRUE(anim->GetBool("Walking"));
  EXPECT_EQ(anim->GetFloat("Sped"), 0);
  EXPECT_FALSE(anim->HasParameter("Sped"));
  // Four faulty calls give three warnings, because the second SetFloat on "Sped" repeats the
  // first. HasParameter asks without warning.
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 3) << "each mistake once: wrong type, unknown set, unknown read";
}

TEST(Animator, TransitionsFollowBoolsTriggersAndExitTime) {
  Engine engine;
  Animator* anim = MakeCustomerAnimator();
  anim->AddState("Walk", 1.0f, true);
  // The fields are source state, target state, conditions, then whether an exit time applies and
  // its value. An empty source lets the "Wave" transition start from "Walk" although it does not
  // name it. The exit time is a fraction of the clip, so 1.0 means one full pass of the 4.5 s.
  anim->AddTransition({"Idle", "Walk", {{"Walking", Animator::ConditionMode::If}}});
  anim->AddTransition({"Walk", "Idle", {{"Walking", Animator::ConditionMode::IfNot}}});
  anim->AddTransition({"", "HighPick", {{"Wave", Animator::ConditionMode::If}}});
  anim->AddTransition({"HighPick", "Idle", {}, true, 1.0f});
  engine.Frame(Dt);

  anim->SetBool("Walking", true);
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("Walk"));
  anim->SetTrigger("Wave");
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("HighPick"));
  engine.Frame(Dt);
  EXPECT_TRUE(anim->IsInState("HighPick"));

  // Cleared now so that "Idle" does not pass straight on to "Walk" once "HighPick" has ended.
  anim->SetBool("Walking", false);
  // With the frame before it this makes about 4.4 s in the state, just short of 4.5 s; the next
  // 0.4 s carries it past.
  engine.RunFor(4.3f, Dt);
  EXPECT_TRUE(anim->IsInState("HighPick")) << "waits for its exit time (4.5 s)";
  engine.RunFor(0.4f, Dt);
  EXPECT_TRUE(anim->IsInState("Idle")) << "and stays: the trigger was used up when it fired";
}

TEST(Animator, AuthoringMistakesThrow) {
  Engine engine;
  Animator* anim = MakeCustomerAnimator();
  // The three refusals are a state name already taken, a layer that was not added, and a parameter
  // name already taken, even though the type differs.
  EXPECT_THROW(anim->AddState("Idle", 1), std::invalid_argument);
  EXPECT_THROW(anim->AddState("Fly", 1, false, 3), std::invalid_argument);
  EXPECT_THROW(anim->AddParameter("Speed", Animator::ParameterType::Int), std::invalid_argument);
}

TEST(LegacyAnimation, PlayingTheClipThatIsPlayingDoesNotRewind) {
  Engine engine;
  auto* lid = GameObject::Create("box")->AddComponent<engine::LegacyAnimation>();
  lid->AddClip("Open", 1.0f);
  lid->AddClip("Close", 0.5f);
  ASSERT_TRUE(lid->Play("Open"));
  engine.RunFor(0.6f, Dt);
  float before = lid->Time();
  // The tolerance allows for the rounding of six added steps of 0.1 s.
  EXPECT_NEAR(before, 0.6f, 1e-4);
  lid->Play("Open");
  EXPECT_EQ(lid->Time(), before) << "no rewind";
  EXPECT_TRUE(lid->IsPlaying("Open"));

  lid->Play("Close");
  EXPECT_EQ(lid->Time(), 0) << "another clip starts from its beginning";
  EXPECT_FALSE(lid->IsPlaying("Open"));
  // 0.6 s outlasts the 0.5 s clip, so playback has ended by itself and nothing had to stop it.
  engine.RunFor(0.6f, Dt);
  EXPECT_FALSE(lid->IsPlaying()) << "a clip that is not looping ends";
  ASSERT_TRUE(lid->Play("Close"));
  EXPECT_TRUE(lid->IsPlaying("Close")) << "an ended clip plays again";
  // Play reports success; a name that was not added gives false and does not throw.
  EXPECT_FALSE(lid->Play("Shake"));
}

}  // namespace
