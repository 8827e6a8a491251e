/*
 * Checks when a good gets its collider and what happens as it passes through a scan volume. The
 * first test compares goods with and without a collider of their own around the first frame. The
 * scan tests share a fixture: SetUp() places the sound and a distant good, a test adds volumes and
 * runs one frame to start everything, and MoveGoodTo() then teleports the good and steps the
 * engine so that contacts are seen before the play count is read.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/checkout/ItemInfo.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float Dt = 1.0f / 60;

TEST(ItemInfo, AGoodWithoutAColliderGetsABoxColliderAtStart) {
  engine::Engine engine;
  GameObject* bare = GameObject::Create("Cola");
  bare->AddComponent<ItemInfo>();
  GameObject* round = GameObject::Create("Melon");
  round->AddComponent<engine::SphereCollider>();
  round->AddComponent<ItemInfo>();
  EXPECT_EQ(bare->GetComponent<engine::Collider>(), nullptr) << "not before its start";
  engine.Frame(Dt);
  EXPECT_NE(bare->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(round->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(round->GetComponents<engine::Collider>().size(), 1u);
}

class ScanTest : public ::testing::Test {
 protected:
  // A scan volume (with a kinematic body, so it reports contacts) and the
  // scan sound. `name` is the volume's name.
  GameObject* Volume(const char* name, const Vector3& at) {
    GameObject* volume = GameObject::Create(name);
    volume->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1))->SetIsTrigger(true);
    volume->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    volume->GetTransform()->SetPosition(at);
    return volume;
  }

  void SetUp() override {
    sound_ = GameObject::Create("etfx_explosion_scan")->AddComponent<engine::AudioSource>();
    sound_->clip = engine::AudioClip::Silent("scan", 0.2f);
    good_ = GameObject::Create("Cola");
    // Five units off, while a volume at the origin reaches only to z = -0.5, so the first move
    // inside is a real entry.
    good_->GetTransform()->SetPosition({0, 0, -5});
    good_->AddComponent<engine::BoxCollider>(Vector3(0.2f, 0.2f, 0.2f));
    good_->AddComponent<ItemInfo>();
  }

  void MoveGoodTo(const Vector3& at) {
    good_->GetTransform()->SetPosition(at);
    // 0.05 s at 1/60 s per frame is about three frames, which gives physics time to notice the new
    // position.
    engine_.RunFor(0.05f, Dt);
  }

  engine::Engine engine_;
  engine::Log::Capture log_;
  engine::AudioSource* sound_ = nullptr;
  GameObject* good_ = nullptr;
};

TEST_F(ScanTest, EachEntryPlaysTheScanSoundAndTheFirstAddsABody) {
  Volume("ScanTrigger", {0, 0, 0});
  engine_.Frame(Dt);
  MoveGoodTo({0, 0, 0});
  EXPECT_EQ(sound_->PlayCount(), 1);
  auto* body = good_->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr) << "from now on the good moves by physics";
  body->SetIsKinematic(true);  // keep it where the test puts it
  // About twelve more frames without moving: a sound played per frame of contact would push the
  // count past 1.
  engine_.RunFor(0.2f, Dt);
  EXPECT_EQ(sound_->PlayCount(), 1) << "staying inside is one entry";

  MoveGoodTo({0, 0, -5});
  MoveGoodTo({0, 0, 0});
  EXPECT_EQ(sound_->PlayCount(), 2);
  EXPECT_EQ(good_->GetComponents<engine::Rigidbody>().size(), 1u);
}

TEST_F(ScanTest, OtherVolumesAreNotScanners) {
  Volume("scantrigger", {0, 0, 0});
  Volume("ScanTrigger (1)", {3, 0, 0});
  Volume("CashierTrigger", {6, 0, 0});
  good_->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);  // so contacts are reported at all
  engine_.Frame(Dt);
  // The volumes are one unit wide and three apart, so each stop touches a single one.
  for (float x : {0.0f, 3.0f, 6.0f}) MoveGoodTo({x, 0, 0});
  EXPECT_EQ(sound_->PlayCount(), 0);
}

}  // namespace
