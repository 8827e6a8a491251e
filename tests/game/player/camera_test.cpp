// Walking and looking at the counter, and the scripted camera move to and
// from the counter's terminal view.

#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/customers/CameraTrigger.h"
#include "game/player/PlayerFixture.h"

namespace {

using namespace player_test;
using Morvane::Helper::CameraTrigger;

using CameraTest = PlayerFixture;

TEST_F(CameraTest, AtTheCounterTheStickIsIgnoredButTheViewTurnsWithTheCashierSensitivity) {
  // Walking uses the stored values times 12: 0.5 gives 6 for X and 0.25 gives 3 for Y.
  EXPECT_EQ(character_->SenstiveCamX, 0.5f * 12);
  EXPECT_EQ(character_->SenstiveCamY, 0.25f * 12);

  // Locked stands for being at the counter. Both axes then take the single cashier value, 0.5 * 6
  // = 3, so Y no longer follows its own 0.25.
  Flags().IsLocked = true;
  const Vector3 at = player_->GetTransform()->Position();
  engine::Input::SetAxis("Vertical", 1);
  engine::Input::SetAxis("RotationX", 2);
  Frames(1);
  // Axes hold their value until reset; left set, they would go on walking and turning the player
  // in the later frames.
  engine::Input::Reset();
  EXPECT_EQ(character_->SenstiveCamX, 0.5f * 6);
  EXPECT_EQ(character_->SenstiveCamY, 0.5f * 6);
  EXPECT_LT((player_->GetTransform()->Position() - at).Magnitude(), 1e-4f);
  // One frame with RotationX at 2 and sensitivity 3 turns the view 6 degrees; the frame time does
  // not scale it.
  EXPECT_NEAR(Camera().EulerAngles().y, 2 * 3.0f, 1e-3f);

  Flags().IsLocked = false;
  Frames(1);
  EXPECT_EQ(character_->SenstiveCamX, 0.5f * 12) << "back to the walking sensitivity";
}

TEST_F(CameraTest, TheFirstLookFitsTheCameraWithATriggerSphereOnAKinematicBody) {
  // SetUp has already run two frames. Running more gives a repeated fitting the chance to show as
  // a second trigger component.
  Frames(2);
  auto* trigger = camera_->GetComponent<CameraTrigger>();
  ASSERT_NE(trigger, nullptr);
  auto* sphere = camera_->GetComponent<engine::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->IsTrigger());
  auto* body = camera_->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(camera_->GetComponents<CameraTrigger>().size(), 1u) << "added once";

  // It notes where it touched a volume, and forgets on leaving.
  GameObject* volume = GameObject::Create("Volume");
  volume->GetTransform()->SetPosition({0, 1.6f, 3});
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  // The box is 2 deep, so centred at z = 1.2 it spans 0.2 to 2.2. The camera is at z = 0 and
  // within the box's x and y extent, hence the nearest point at z = 0.2.
  volume->GetTransform()->SetPosition({0, 1.6f, 1.2f});
  Frames(3);
  EXPECT_NEAR(trigger->AvoidePoint.z, 0.2f, 1e-3f) << "the volume's point nearest the camera";
  // Now the box starts at z = 9, far from the camera. Zero is the value that means no contact.
  volume->GetTransform()->SetPosition({0, 1.6f, 10});
  Frames(3);
  EXPECT_EQ(trigger->AvoidePoint, Vector3::Zero());
}

TEST_F(CameraTest, TheCounterViewMoveGlidesThereAndBackAndFreesThePlayerOnlyOnTheWayBack) {
  // The test plays the caller's part: the home pose must be saved before the camera leaves, since
  // the way back ends at these two fields. They are local to the player, while the anchor's pose
  // is compared in world space.
  character_->PositionCamera = Camera().LocalPosition();
  character_->RotationCamera = Camera().LocalEulerAngles();
  Flags().IsMoveCameraForPay = true;
  Flags().IsCheckingMethode = true;

  character_->StartTask(character_->ResetCameraPosition(true));
  // The move is checked at 0.5 s and again after 130 frames, a little over 2 s. The first check
  // rules out a jump straight to the anchor, the second demands the exact pose.
  Frames(30);
  const float halfway = (Camera().Position() - anchor_->GetTransform()->Position()).Magnitude();
  EXPECT_GT(halfway, 1e-3f) << "still on its way after half a second";
  Frames(100);
  EXPECT_LT((Camera().Position() - anchor_->GetTransform()->Position()).Magnitude(), 1e-4f);
  EXPECT_TRUE(Camera().Rotation() == anchor_->GetTransform()->Rotation());
  EXPECT_TRUE(Flags().IsMoveCameraForPay) << "arriving at the terminal frees nothing";
  EXPECT_TRUE(Flags().IsCheckingMethode);

  // While the camera is away the player neither walks nor looks.
  const Vector3 at = player_->GetTransform()->Position();
  engine::Input::SetAxis("Vertical", 1);
  Frames(5);
  engine::Input::Reset();
  EXPECT_LT((player_->GetTransform()->Position() - at).Magnitude(), 1e-4f);

  // The argument false selects the way home. It gets the same 130 frames, and only this direction
  // clears the two flags.
  character_->StartTask(character_->ResetCameraPosition(false));
  Frames(130);
  EXPECT_EQ(Camera().LocalPosition(), character_->PositionCamera);
  EXPECT_TRUE(Camera().LocalRotation() == engine::Quaternion::Euler(character_->RotationCamera));
  EXPECT_FALSE(Flags().IsMoveCameraForPay);
  EXPECT_FALSE(Flags().IsCheckingMethode);
}

TEST_F(CameraTest, ComingBackFromAlmostHomeTakesOneFrame) {
  // Home is set 0.002 from the camera but 30 degrees away in heading. The move still ends in one
  // frame, so the remaining turn does not prolong it, and the final pose is set exactly.
  character_->PositionCamera = Camera().LocalPosition() + Vector3(0.002f, 0, 0);
  character_->RotationCamera = {0, 30, 0};
  Flags().IsMoveCameraForPay = true;
  Flags().IsCheckingMethode = true;
  character_->StartTask(character_->ResetCameraPosition(false));
  EXPECT_TRUE(Flags().IsMoveCameraForPay) << "the move runs its first step, then waits a frame";
  Frames(1);
  EXPECT_FALSE(Flags().IsMoveCameraForPay);
  EXPECT_FALSE(Flags().IsCheckingMethode);
  EXPECT_EQ(Camera().LocalPosition(), character_->PositionCamera);
  EXPECT_NEAR(Camera().LocalEulerAngles().y, 30, 1e-3f);
}

}  // namespace
