// A door's swing: its angle from its name, its new name, the shop's open
// state, and its sounds.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "game/customers/Door.h"
#include "game/frame/BooleanManager.h"

namespace {

using engine::GameObject;
using Morvane::Helper::Door;

constexpr float Dt = 1.0f / 60;

class DoorTest : public ::testing::Test {
 protected:
  // Initialisers run in declaration order, so the engine must stay above the flags and sources,
  // whose objects are created as the fixture is built. None of them is handed to a Door by these
  // tests.
  engine::Log::Capture log_;
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
  BooleanManager* flags_ = GameObject::Create("Flags")->AddComponent<BooleanManager>();
  engine::AudioSource* opening_ = Sound("openDoorSound");
  engine::AudioSource* closing_ = Sound("doorCloseSound");
  engine::AudioSource* metal_ = Sound("Crafting Metallic item 5");

  static engine::AudioSource* Sound(const char* name) {
    auto* source = GameObject::Create(name)->AddComponent<engine::AudioSource>();
    // A tenth of a second of silence is enough, since the tests look only at how often each source
    // was played.
    source->clip = engine::AudioClip::Silent(name, 0.1f);
    return source;
  }
  // A door at a quarter turn already, with a panel child unless told not.
  Door* MakeDoor(const std::string& name, const char* firstChild = "Panel") {
    GameObject* go = GameObject::Create(name);
    // All expected headings start from these 30 degrees: 30 + 180 = 210, 30 + 90 = 120, and 30 -
    // 90 = -60, which reads as 300 because angles come back in the range 0 to 360.
    go->GetTransform()->SetLocalEulerAngles({0, 30, 0});
    if (firstChild) GameObject::Create(firstChild, go->GetTransform());
    return go->AddComponent<Door>();
  }
  void Run(float seconds) { engine_->RunFor(seconds, Dt); }
  static float Heading(const Door* door) { return door->GetTransform()->LocalEulerAngles().y; }
};

TEST_F(DoorTest, TheNameSetsTheSwing) {
  // Letter case counts: "DoorOpener" and "dooropen" swing 180, yet "Dooropener" falls back to -90.
  // A plus sign gives 90 wherever it stands in these names. The swing is read straight after the
  // component is added, with no frame run.
  const struct {
    const char* name;
    float swing;
  } doors[] = {{"DoorMain", -90}, {"door+back", 90}, {"DOOR+", 90}, {"DoorOpener", 180},
               {"dooropen", 180}, {"Dooropener", -90}, {"doorclose", -90}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(MakeDoor(d.name)->TargetRotation, d.swing);
  }
}

TEST_F(DoorTest, ADoorOpenerTurnsHalfAroundEachWayAndOpensThenClosesTheShop) {
  Door* door = MakeDoor("DoorOpener");
  ASSERT_TRUE(flags_->IsClosed);
  // The first use takes effect at once for the log line, the new name and the shop flag; only the
  // turning needs frames.
  door->CheckDoor();
  EXPECT_TRUE(log_.Contains("CheckDoor  DoorOpener"));
  EXPECT_EQ(door->GetGameObject()->name, "dooropen");
  EXPECT_FALSE(flags_->IsClosed);
  Run(0.35f);
  EXPECT_GT(Heading(door), 60);
  EXPECT_LT(Heading(door), 200) << "half way through the swing";
  Run(0.5f);
  EXPECT_NEAR(Heading(door), 210, 1e-3f);
  EXPECT_EQ(opening_->PlayCount(), 1);

  // The name is "dooropen" by now, but the door still remembers its swing and turns back by the
  // same 180, from 210 to 30.
  door->CheckDoor();
  EXPECT_EQ(door->GetGameObject()->name, "doorclose");
  EXPECT_TRUE(flags_->IsClosed);
  Run(0.8f);
  EXPECT_NEAR(Heading(door), 30, 1e-3f);
  EXPECT_EQ(closing_->PlayCount(), 1);
}

TEST_F(DoorTest, TheLastDoorUsedDecidesAndAUseMidSwingTurnsFromWhereTheDoorIs) {
  Door* a = MakeDoor("DoorA");
  Door* b = MakeDoor("DoorB+");
  // Both doors write the same shop flag. Each use overwrites it with that door's own new state,
  // with no count of how many doors stand open.
  a->CheckDoor();
  b->CheckDoor();
  EXPECT_FALSE(flags_->IsClosed);
  Run(0.8f);
  EXPECT_NEAR(Heading(a), 300, 1e-3f);
  EXPECT_NEAR(Heading(b), 120, 1e-3f);
  a->CheckDoor();
  EXPECT_TRUE(flags_->IsClosed) << "b still stands open";

  // Used again a tenth of a second into the swing: it ends -90 from there.
  b->CheckDoor();
  Run(0.1f);
  // The door was closing from 120 towards 30 and has covered part of that. The new swing adds its
  // 90 to this heading instead of aiming for 120, so the final angle depends on when the door was
  // used.
  const float between = Heading(b);
  b->CheckDoor();
  EXPECT_FALSE(flags_->IsClosed);
  Run(0.8f);
  EXPECT_NEAR(Heading(b), between + 90, 1e-2f);
  EXPECT_EQ(b->GetGameObject()->name, "dooropen");
}

TEST_F(DoorTest, SoundsFollowTheFirstChildAndADoorWithoutChildrenIsSilent) {
  Door* bare = MakeDoor("DoorBare", nullptr);
  Door* cage = MakeDoor("DoorCage", "CloseStatus");
  // One opening and one closing, so each door ends where it began and a sound for either direction
  // would be counted.
  for (int use = 0; use < 2; ++use) {
    bare->CheckDoor();
    cage->CheckDoor();
    Run(0.8f);
  }
  EXPECT_EQ(opening_->PlayCount(), 0);
  EXPECT_EQ(closing_->PlayCount(), 0);
  EXPECT_EQ(metal_->PlayCount(), 2) << "the cage rattles both ways";
  EXPECT_NEAR(Heading(bare), 30, 1e-2f) << "swings silently all the same";
}

TEST_F(DoorTest, AMissingSoundLeavesTheSwingSilentButWhole) {
  engine::Destroy(opening_->GetGameObject());
  // Destruction completes with a frame, so one runs before the door is made. From here on opening_
  // must not be used.
  engine_->Frame(Dt);
  Door* door = MakeDoor("DoorMain");
  door->CheckDoor();
  Run(0.8f);
  EXPECT_NEAR(Heading(door), 300, 1e-3f);
  EXPECT_FALSE(flags_->IsClosed);
  // No component hook may have failed: the absent source has to be handled inside the door, not
  // merely caught by the engine.
  EXPECT_EQ(engine_->HookErrors(), 0);
}

}  // namespace
