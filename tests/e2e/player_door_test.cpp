// The front doors of the real shop, used through the interact button: how
// each leaf swings, and the shop's open state following the leaf used last.

#include <gtest/gtest.h>

#include "content/shop/Doors.h"
#include "content/shop/Room.h"
#include "e2e/PlayerBot.h"
#include "e2e/ShopSession.h"
#include "game/customers/Door.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::Vector3;

class PlayerDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    shop_ = std::make_unique<ShopSession>(dir_ / "shop.db");
    bot_ = std::make_unique<PlayerBot>(*shop_);
    bot_->StartFirstLaunch();
    left_ = shop_->Named(content::ShopDoors::LeftName);
    right_ = shop_->Named(content::ShopDoors::RightName);
  }
  void TearDown() override { engine::Input::Reset(); }

  // Aims at the leaf and presses interact; the swing runs its course.
  void Use(engine::GameObject* leaf) {
    bot_->AimAt(PlayerBot::Middle(leaf));
    ASSERT_TRUE(PlayerBot::Shown(bot_->Links().BtnInteract)) << leaf->name;
    bot_->Press(bot_->Links().BtnInteract, "BtnInteract");
    shop_->Run(0.8f);
  }
  static float Heading(engine::GameObject* leaf) { return leaf->GetTransform()->LocalEulerAngles().y; }

  testing_support::TempDir dir_;
  std::unique_ptr<ShopSession> shop_;
  std::unique_ptr<PlayerBot> bot_;
  engine::GameObject* left_ = nullptr;
  engine::GameObject* right_ = nullptr;
};

TEST_F(PlayerDoorTest, EachLeafSwingsItsOwnWayAndTheLastOneUsedOpensOrClosesTheShop) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(left_, nullptr);
  ASSERT_NE(right_, nullptr);
  BooleanManager& flags = bot_->Flags();
  ASSERT_TRUE(flags.IsClosed) << "the shop starts closed";
  bot_->WalkTo(0, -4.4f);

  Use(left_);
  EXPECT_NEAR(Heading(left_), 270, 0.01f) << "no plus in its name: -90";
  EXPECT_EQ(left_->name, "dooropen");
  EXPECT_FALSE(flags.IsClosed);

  Use(right_);
  EXPECT_NEAR(Heading(right_), 90, 0.01f) << "a plus in its name: +90";
  EXPECT_EQ(right_->name, "dooropen");
  EXPECT_FALSE(flags.IsClosed);

  // Shutting one leaf closes the shop, the other standing open or not.
  Use(left_);
  EXPECT_NEAR(PlayerBot::Wrap(Heading(left_)), 0, 0.01f);
  EXPECT_EQ(left_->name, "doorclose");
  EXPECT_TRUE(flags.IsClosed);
  EXPECT_EQ(right_->name, "dooropen");

  Use(left_);
  EXPECT_FALSE(flags.IsClosed);
  Use(right_);
  EXPECT_NEAR(PlayerBot::Wrap(Heading(right_)), 0, 0.01f);
  EXPECT_TRUE(flags.IsClosed) << "the right leaf was used last";
}

TEST_F(PlayerDoorTest, TheInteractButtonCarriesOneToggleUntilTheComputerTakesIt) {
  ASSERT_FALSE(HasFatalFailure());
  engine::Button& interact = *bot_->Links().BtnInteract;
  bot_->WalkTo(0, -4.4f);
  Use(left_);
  ASSERT_EQ(left_->name, "dooropen");

  // Away and back: the binding stays, and is not added a second time.
  bot_->AimAt({0, content::Room::Ground, -3.0f});
  EXPECT_FALSE(PlayerBot::Shown(interact));
  Use(left_);
  EXPECT_EQ(left_->name, "doorclose") << "one press, one toggle";
  EXPECT_EQ(interact.onClick.CodeCount(), 1);
  Use(left_);
  EXPECT_EQ(left_->name, "dooropen");

  // The computer takes the button over; back at the door it is bound anew.
  bot_->WalkPath({{-2.0f, -1.0f}, {-4.6f, 3.5f}});
  bot_->AimAt(PlayerBot::Middle(shop_->Named("InteractComputer")));
  ASSERT_TRUE(PlayerBot::Shown(interact));
  EXPECT_EQ(interact.onClick.CodeCount(), 1);
  bot_->WalkPath({{-2.0f, -1.0f}, {-0.3f, -4.4f}});
  Use(left_);
  EXPECT_EQ(left_->name, "doorclose");
  EXPECT_FALSE(bot_->Panels().PanelComputer->ActiveSelf()) << "the computer's action went with the computer";
  EXPECT_EQ(interact.onClick.CodeCount(), 1);
}

}  // namespace
