/*
 * Checks what a KeshCharacter sets up as it is added to a player, and how SetEraser moves three
 * things together: the IsEraser flag, the ModeActiveErased text and the active state of the eraser
 * object. The fixture builds the player with an eraser child under a live engine, and the tests
 * then read the flags and text through the character's own BOOL and STINGCONTROLLER references.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/StringsManager.h"
#include "game/player/KeshCharacter.h"

using engine::GameObject;

namespace {

class KeshCharacterTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the engine has to stand above the objects
  // that are created in it.
  engine::Engine engine_;
  GameObject* player_ = GameObject::Create("Player");
  GameObject* eraser_ = GameObject::Create("Eraser", player_->GetTransform());
  KeshCharacter* character_ = nullptr;

  void SetUp() override {
    // Hidden from the start, so that an active eraser can only be the work of SetEraser.
    eraser_->SetActive(false);
    character_ = player_->AddComponent<KeshCharacter>();
    character_->Eraser = eraser_->GetTransform();
  }
};

TEST_F(KeshCharacterTest, WakeCreatesTheOneSharedFlagsAndTextOnThePlayer) {
  // These two assert because the lines below dereference both references.
  ASSERT_TRUE(character_->BOOL);
  ASSERT_TRUE(character_->STINGCONTROLLER);
  EXPECT_EQ(character_->BOOL->GetGameObject(), player_);
  EXPECT_EQ(engine::FindObjectOfType<BooleanManager>(), character_->BOOL.Get());
  EXPECT_EQ(engine::FindObjectOfType<StringsManager>(), character_->STINGCONTROLLER.Get());
  EXPECT_EQ(engine::FindObjectsOfType<BooleanManager>().size(), 1u);
  EXPECT_EQ(character_->STINGCONTROLLER->ModeActiveErased, "false");
  EXPECT_TRUE(character_->BOOL->IsClosed);
}

TEST_F(KeshCharacterTest, EraserSwitchesOnAndOffWithHandsFree) {
  character_->SetEraser(true);
  EXPECT_TRUE(character_->BOOL->IsEraser);
  EXPECT_EQ(character_->STINGCONTROLLER->ModeActiveErased, "true");
  EXPECT_TRUE(eraser_->ActiveSelf());

  character_->SetEraser(false);
  EXPECT_FALSE(character_->BOOL->IsEraser);
  EXPECT_EQ(character_->STINGCONTROLLER->ModeActiveErased, "false");
  EXPECT_FALSE(eraser_->ActiveSelf());
}

TEST_F(KeshCharacterTest, EraserRefusedWhileCarryingOrAtTheCounter) {
  // Member pointers let one loop raise a different flag in each round.
  const struct {
    const char* what;
    bool BooleanManager::*flag;
  } blockers[] = {{"small box", &BooleanManager::IsHoldingBox},
                  {"big box", &BooleanManager::IsHoldingBigBox},
                  {"counter", &BooleanManager::IsLocked}};
  for (const auto& b : blockers) {
    SCOPED_TRACE(b.what);
    BooleanManager& flags = *character_->BOOL;
    // The rounds share one BooleanManager. Were the old flag left up, the "big box" round would
    // still be refused because of IsHoldingBox and would prove nothing about its own flag.
    flags.IsHoldingBox = flags.IsHoldingBigBox = flags.IsLocked = false;
    character_->STINGCONTROLLER->ModeActiveErased = "false";
    eraser_->SetActive(false);
    flags.*b.flag = true;

    character_->SetEraser(true);
    EXPECT_FALSE(flags.IsEraser);
    EXPECT_EQ(character_->STINGCONTROLLER->ModeActiveErased, "false") << "not even the remembered choice";
    EXPECT_FALSE(eraser_->ActiveSelf());
  }
}

}  // namespace
