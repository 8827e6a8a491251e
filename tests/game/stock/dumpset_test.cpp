/*
 * Checks when a Dumpset plays the opening and closing states of its lids, stepping the engine by
 * hand at 60 frames a second. The fixture builds two complete lids and a spy lid that lacks the
 * opening state, so the spy's warning in the captured log reveals an opening even when a closing
 * follows in the same frame. Tests call OpenBox, run frames, then read the animators.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/stock/Dumpset.h"

using engine::GameObject;

namespace {

constexpr float Dt = 1.0f / 60;

class DumpsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dumpster_ = GameObject::Create("Dumpster")->AddComponent<Dumpset>();
    for (int i = 0; i < 2; ++i) {
      GameObject* lid = GameObject::Create("Lid" + std::to_string(i), dumpster_->GetTransform());
      auto* animator = lid->AddComponent<engine::Animator>();
      animator->AddState("Idle", 1);
      animator->AddState("OpenLid", 0.5f);
      animator->AddState("CloseLid01", 0.5f);
      lids_[i] = animator;
      dumpster_->BodyCap.emplace_back(lid);
    }
    // Has only the closing state: an opening played on it logs a warning.
    GameObject* spy = GameObject::Create("SpyLid", dumpster_->GetTransform());
    spy_ = spy->AddComponent<engine::Animator>();
    spy_->AddState("Idle", 1);
    spy_->AddState("CloseLid01", 0.5f);
    dumpster_->BodyCap.emplace_back(spy);
    engine_.Frame(Dt);
  }

  // Relies on the spy lid's warning naming the state it lacks; without that lid an opening would
  // leave no trace in the log.
  bool OpeningWasPlayed() const { return log_.Contains("OpenLid"); }

  engine::Engine engine_;
  engine::Log::Capture log_;
  Dumpset* dumpster_ = nullptr;
  engine::Animator* lids_[2] = {};
  engine::Animator* spy_ = nullptr;
};

TEST_F(DumpsetTest, OpeningStartsAtTheEndOfTheFrameOnEveryLid) {
  dumpster_->OpenBox(true);
  EXPECT_TRUE(dumpster_->IsBussy);
  dumpster_->OpenBox(true);  // a second request in the frame adds nothing
  engine_.Frame(Dt);
  EXPECT_FALSE(dumpster_->IsBussy);
  // One more frame gives the animators a step in which to enter the state requested at the end of
  // the previous one.
  engine_.Frame(Dt);
  EXPECT_TRUE(lids_[0]->IsInState("OpenLid"));
  EXPECT_TRUE(lids_[1]->IsInState("OpenLid"));
  EXPECT_TRUE(OpeningWasPlayed());

  dumpster_->OpenBox(false);
  // About six frames, well short of the 0.5 second closing state, so the lids are still in it when
  // checked.
  engine_.RunFor(0.1f, Dt);
  EXPECT_TRUE(lids_[0]->IsInState("CloseLid01"));
  EXPECT_TRUE(lids_[1]->IsInState("CloseLid01"));
}

TEST_F(DumpsetTest, OpeningAndClosingInOneFramePlaysOnlyTheClosing) {
  dumpster_->OpenBox(true);
  dumpster_->OpenBox(false);
  dumpster_->OpenBox(true);  // still waiting for the frame's end: ignored
  engine_.RunFor(0.1f, Dt);
  EXPECT_FALSE(OpeningWasPlayed());
  EXPECT_TRUE(lids_[0]->IsInState("CloseLid01"));
  EXPECT_TRUE(spy_->IsInState("CloseLid01"));
  EXPECT_FALSE(dumpster_->IsBussy);

  // The next frame opens again.
  dumpster_->OpenBox(true);
  engine_.RunFor(0.1f, Dt);
  EXPECT_TRUE(lids_[0]->IsInState("OpenLid"));
}

}  // namespace
