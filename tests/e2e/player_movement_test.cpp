// Walking and looking in the real shop, through the movement stick and the
// look drag area.

#include <gtest/gtest.h>

#include <cmath>

#include "e2e/PlayerBot.h"
#include "e2e/ShopSession.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Slider.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;
using engine::Vector3;

// Leaves height out, so that sinking or settling on the floor does not count as distance walked.
float Flat(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, 0, a.z - b.z).Magnitude(); }

class PlayerMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The input axes are static and shared by the tests of the whole program, so they are cleared
    // before the session starts and again in TearDown.
    engine::Input::Reset();
    shop_ = std::make_unique<ShopSession>(dir_ / "shop.db");
    bot_ = std::make_unique<PlayerBot>(*shop_);
  }
  void TearDown() override { engine::Input::Reset(); }

  // Holds the stick for `frames` frames and returns how far the player went.
  float Walk(float horizontal, float vertical, int frames) {
    // The result is the straight line from start to end, so a walk that is stopped by something
    // shows up as a shorter distance.
    const Vector3 from = bot_->Feet();
    engine::Input::SetAxis("Horizontal", horizontal);
    engine::Input::SetAxis("Vertical", vertical);
    shop_->Frames(frames);
    bot_->Stop();
    return Flat(bot_->Feet(), from);
  }

  // Members are destroyed in reverse order: the bot goes before the shop it refers to, and the
  // shop before the directory holding its database.
  testing_support::TempDir dir_;
  std::unique_ptr<ShopSession> shop_;
  std::unique_ptr<PlayerBot> bot_;
};

TEST_F(PlayerMovementTest, NothingMovesUntilTheShopIsNamed) {
  shop_->Run(1.7f);
  // Position and view are taken after the first 1.7 seconds, so whatever settles during the start
  // is not mistaken for the player's own movement.
  const Vector3 start = bot_->Feet();
  const engine::Quaternion view = bot_->Camera().Rotation();
  engine::Input::SetAxis("Vertical", 1);
  engine::Input::SetAxis("RotationX", 3);
  shop_->Run(0.5f);
  engine::Input::Reset();
  EXPECT_LT(Flat(bot_->Feet(), start), 1e-4f) << "a new shop must be named before the player walks";
  EXPECT_TRUE(bot_->Camera().Rotation() == view) << "... or looks around";

  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  // The same forward push that did nothing before now has to carry the player, which shows that
  // the stillness above came from the missing name.
  EXPECT_GT(Walk(0, 1, 20), 1.0f) << "once named, the shop is open to walk";
}

TEST_F(PlayerMovementTest, AnyDeflectionWalksAtFullSpeedAndDiagonalsAreNoFaster) {
  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  const float speed = bot_->Character().SpeedMovement;
  constexpr int Frames = 30;
  // All the sticks are held to this one distance, whatever their deflection.
  const float expected = speed * Frames * FrameTime;

  // Out and back along the open floor in front of the start.
  const struct {
    // The entries come in pairs, the second walking back what the first walked out, so the player
    // stays on open floor. A deflection of 0.001 must go as far as 1, and (1, 1), whose length is
    // about 1.41, must not go 1.41 times as far.
    const char* what;
    float h, v;
  } sticks[] = {{"full forward", 0, 1},        {"full back", 0, -1},        {"a touch forward", 0, 0.05f},
                {"a hair back", 0, -0.001f},   {"diagonal out", 1, 1},      {"diagonal back", -1, -1},
                {"a light diagonal", 0.02f, 0.02f}, {"back again", -0.3f, -0.3f}};
  for (const auto& stick : sticks) {
    SCOPED_TRACE(stick.what);
    EXPECT_NEAR(Walk(stick.h, stick.v, Frames), expected, 0.02f);
  }
}

TEST_F(PlayerMovementTest, LookingStraightDownOnlySidewaysInputWalks) {
  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  bot_->Look(0, -90);
  // The walk below means something only if the view is truly vertical, so this is checked first.
  ASSERT_NEAR(bot_->Camera().Forward().y, -1.0f, 1e-4f);
  EXPECT_LT(Walk(0, 1, 20), 1e-3f) << "the heading's forward part is flattened to nothing";
  // Pitching the view leaves its sideways direction level, so that part of the input keeps its
  // full speed.
  EXPECT_NEAR(Walk(1, 0, 20), bot_->Character().SpeedMovement * 20 * FrameTime, 0.02f);
}

TEST_F(PlayerMovementTest, AnAirbornePlayerSinksAtOneGravityLengthPerSecond) {
  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  engine::Transform* body = bot_->Character().GetTransform();
  const Vector3 at = body->Position();
  body->SetPosition({at.x, 3.0f, at.z});
  // One frame passes before measuring, so that the first difference is taken between two heights
  // that are both in the fall.
  shop_->Frames(1);
  // The length of the gravity vector serves as a speed here, not as an acceleration, so each frame
  // of the fall covers the same distance.
  const float sink = engine::Physics::Gravity().Magnitude() * FrameTime;
  float y = body->Position().y;
  // About 18 frames of fall from this height.
  for (int i = 0; i < 15; ++i) {
    // Fifteen frames end short of the landing, whose frame would sink by less than the others.
    shop_->Frames(1);
    SCOPED_TRACE(i);
    EXPECT_NEAR(y - body->Position().y, sink, 1e-4f) << "falling does not speed up";
    // Moving the reference along measures every frame by itself; a fall that gained speed would
    // fail from the second frame on.
    y = body->Position().y;
  }
  // It lands on the floor and stays there.
  shop_->Run(2.0f);
  EXPECT_NEAR(body->Position().y, at.y, 0.1f);
  EXPECT_TRUE(bot_->Character()._Controller->IsGrounded());
}

TEST_F(PlayerMovementTest, BlockedOrMovingTheCameraForPaymentFreezesWalkAndLook) {
  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  // The flags are set one at a time and cleared before the next, so each has to freeze the player
  // without help from the other.
  for (bool BooleanManager::*flag : {&BooleanManager::IsCharacterBlocked, &BooleanManager::IsMoveCameraForPay}) {
    bot_->Flags().*flag = true;
    const engine::Quaternion view = bot_->Camera().Rotation();
    EXPECT_LT(Walk(0, 1, 20), 1e-4f);
    bot_->Look(30, 10);
    EXPECT_TRUE(bot_->Camera().Rotation() == view);
    bot_->Flags().*flag = false;
  }
  // With both flags cleared the player walks again at once, so the freeze leaves nothing behind.
  EXPECT_GT(Walk(0, 1, 20), 1.0f);
}

TEST_F(PlayerMovementTest, LookingTurnsByAxisTimesTheStoredSensitivityWithNoPitchLimit) {
  bot_->StartFirstLaunch();
  ASSERT_FALSE(HasFatalFailure());
  KeshCharacter& player = bot_->Character();
  // First launch: every look slider stored its middle value.
  EXPECT_EQ(player.SenstiveCamX, 0.5f * 12);
  EXPECT_EQ(player.SenstiveCamY, 0.5f * 12);

  // The player drags the horizontal slider in the settings to a quarter.
  bot_->Press(bot_->Links().SettingBtn, "the settings button");
  shop_->Frames(1);
  engine::Slider* lookX = nullptr;
  // The panel has several sliders, so the right one is found by the setting it manages.
  for (auto* slider : bot_->Panels().PanelSettings->GetComponentsInChildren<engine::Slider>(true))
    if (auto* mods = slider->GetComponent<SliderMods>(); mods && mods->Manager == Morvane::Enum::Mode::LookSensX)
      lookX = slider;
  ASSERT_NE(lookX, nullptr);
  lookX->SetValue(0.25f);
  shop_->Frames(1);
  // The store keeps the slider's raw position; the factor of 12 comes in only for the character,
  // so 0.25 gives 0.25 * 12 = 3.
  ASSERT_EQ(KeshBackend::GetValueFromFloat(KeshRef::ValueLookX), 0.25f);
  EXPECT_EQ(player.SenstiveCamX, 3.0f);

  // One unit of the drag axis turns by the sensitivity in degrees.
  const float yawBefore = PlayerBot::Yaw(bot_->Camera().Forward());
  engine::Input::SetAxis("RotationX", 5);
  shop_->Frames(1);
  engine::Input::SetAxis("RotationX", 0);
  // 5 units at sensitivity 3 make 15 degrees. Wrap is needed because two headings on either side
  // of a full turn differ by nearly 360.
  EXPECT_NEAR(PlayerBot::Wrap(PlayerBot::Yaw(bot_->Camera().Forward()) - yawBefore), 15.0f, 1e-3f);

  // Up, and on over the top: nothing stops the pitch at the vertical.
  engine::Input::SetAxis("RotationY", 60.0f / player.SenstiveCamY);
  // The axis is 60 / 6 = 10 units, which turns 60 degrees a frame. It stays set for the next frame
  // too, which brings the pitch to 120.
  shop_->Frames(1);
  EXPECT_NEAR(bot_->Camera().Forward().y, std::sin(60 * engine::Mathf::Deg2Rad), 1e-4f) << "positive tilts up";
  shop_->Frames(1);
  engine::Input::SetAxis("RotationY", 0);
  // The sine of 120 degrees equals that of 60, so the forward vector alone could not tell the two
  // apart. The up vector can: its height is now cos 120 = -0.5.
  EXPECT_NEAR(bot_->Camera().Up().y, std::cos(120 * engine::Mathf::Deg2Rad), 1e-4f) << "120 degrees up: upside down";
  EXPECT_NEAR(bot_->Camera().Forward().y, std::sin(120 * engine::Mathf::Deg2Rad), 1e-4f);
}

}  // namespace
