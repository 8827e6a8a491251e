// The look ray and the joystick axes the player reads.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/frame/KeshBackend.h"
#include "game/player/PlayerFixture.h"

namespace {

using namespace player_test;
using Direction = KeshBackend::MoveDirectoin;

class AimTest : public PlayerFixture {
 protected:
  // The box keeps the collider's default size; only its centre, layer and trigger flag are chosen
  // here.
  GameObject* Block(const char* name, const Vector3& at, int layer = 0, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(at);
    go->SetLayer(layer);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(trigger);
    return go;
  }
  // Casts from the camera's current pose, so a test turns the camera first. `skip` is a bit mask
  // of layers to ignore, not of layers to hit: 1 << 8 leaves out layer 8. Each miss also checks
  // that the hit point stayed at zero.
  GameObject* Hit(Direction mode, float distance = 6, int32_t skip = 0, Vector3 offset = {}) {
    engine::RaycastHit hit = KeshBackend::IsArrivedTarget(&Camera(), mode, distance, offset, skip);
    if (!hit.collider) {
      EXPECT_EQ(hit.point, Vector3::Zero()) << "a miss reads as the origin";
    }
    return hit.HitObject();
  }
};

TEST_F(AimTest, TheRayGoesLeftRightForwardOrBackFromTheTransform) {
  // Camera at (0, 1.6, 0), looking along +z, turned a quarter to the right.
  Camera().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  // After the quarter turn the camera's forward is +x and its right is -z, so the left block
  // stands at z = 3 and the right one at z = -3. A ray cast along world axes would pick the wrong
  // blocks.
  GameObject* ahead = Block("Ahead", {3, 1.6f, 0});
  GameObject* behind = Block("Behind", {-3, 1.6f, 0});
  GameObject* left = Block("Left", {0, 1.6f, 3});
  GameObject* right = Block("Right", {0, 1.6f, -3});
  EXPECT_EQ(Hit(Direction::Forward), ahead);
  EXPECT_EQ(Hit(Direction::Forback), behind);
  EXPECT_EQ(Hit(Direction::Left), left);
  EXPECT_EQ(Hit(Direction::Right), right);
  EXPECT_EQ(Hit(static_cast<Direction>(7)), nullptr) << "an unknown direction aims nowhere";
  // The block ahead is centred 3 away; a ray of length 2 stops short of it.
  EXPECT_EQ(Hit(Direction::Forward, 2), nullptr) << "beyond its length";
  // Starting 3 higher, at y = 4.6, the level ray passes over the block at 1.6.
  EXPECT_EQ(Hit(Direction::Forward, 6, 0, {0, 3, 0}), nullptr) << "the offset moves the start";
}

TEST_F(AimTest, SkippedLayersAndTriggerVolumesDoNotStopTheRay) {
  // Three boxes in one line, nearest last: the wall at 4, goods on layer 8 at 2, a trigger at 1.
  // Each expectation below removes one kind of obstacle and checks what the ray meets next.
  GameObject* wall = Block("Wall", {0, 1.6f, 4});
  Block("Goods", {0, 1.6f, 2}, 8);
  Block("CashierTrigger", {0, 1.6f, 1}, 0, true);
  EXPECT_EQ(Hit(Direction::Forward, 6, 1 << 8), wall) << "past the skipped layer and the standing area";
  EXPECT_EQ(Hit(Direction::Forward)->name, "Goods") << "nothing skipped: the first solid thing";
  EXPECT_EQ(Hit(Direction::Forward, 6, engine::Physics::AllLayers), nullptr) << "every layer skipped";
}

TEST_F(AimTest, TheAxesReadByMode) {
  // Five different values, so a swapped axis shows up. Both modes take z from Depth; only x and y
  // change source, and a mode outside the enum reads as zero.
  engine::Input::SetAxis("Horizontal", 0.25f);
  engine::Input::SetAxis("Vertical", -1);
  engine::Input::SetAxis("RotationX", 3);
  engine::Input::SetAxis("RotationY", -2);
  engine::Input::SetAxis("Depth", 0.5f);
  EXPECT_EQ(KeshBackend::InputAxis(KeshBackend::ModeSelection::movement), Vector3(0.25f, -1, 0.5f));
  EXPECT_EQ(KeshBackend::InputAxis(KeshBackend::ModeSelection::rotation), Vector3(3, -2, 0.5f));
  EXPECT_EQ(KeshBackend::InputAxis(static_cast<KeshBackend::ModeSelection>(5)), Vector3::Zero());
}

TEST_F(AimTest, TheOtherCameraModesAimFlatAtTheTargetOrTiltDownOrRefuse) {
  GameObject* target = GameObject::Create("Target");
  // From the camera at (0, 1.6, 0) the target lies 5 along x and 5 along z, so a flattened aim has
  // equal x and z. The height difference of 5.4 must not tilt it.
  target->GetTransform()->SetPosition({5, 7, 5});
  KeshBackend::CameraLooking(target->GetTransform(), &Camera(), 60, 1, 1, {}, KeshBackend::CameraMods::top);
  const Vector3 f = Camera().Forward();
  EXPECT_NEAR(f.y, 0, 1e-4f) << "top view aims level";
  EXPECT_NEAR(f.x, f.z, 1e-4f);
  EXPECT_GT((Camera().Position() - Vector3(0, 1.6f, 0)).Magnitude(), 1) << "and moves to the target at this speed";

  // The camera serves as its own target here, so the expected pitch does not come from a direction
  // towards some other object.
  KeshBackend::CameraLooking(&Camera(), &Camera(), 60, 1, 1, {}, KeshBackend::CameraMods::tps);
  EXPECT_NEAR(Camera().EulerAngles().x, 34, 1e-3f);

  // Taken after the tps call, so the comparison shows that the refused mode left the rotation
  // exactly as that call set it.
  const engine::Quaternion before = Camera().Rotation();
  KeshBackend::CameraLooking(&Camera(), &Camera(), 60, 1, 1, {}, static_cast<KeshBackend::CameraMods>(9));
  EXPECT_TRUE(log_.Contains("Unsupported camera mode!"));
  EXPECT_TRUE(Camera().Rotation() == before);
}

}  // namespace
