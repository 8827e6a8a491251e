/*
 * Drives KeshBox through its life in an engine stepped by hand: registering a record after a
 * delay, being carried and set down, being thrown away, and turning into furniture. Each test
 * builds a shop whose saved records go to a counting store, runs frames, then compares the box's
 * state with the stored lines or the number of writes. Small boxes are lifted with IsOnUses and
 * aimed with SetPosLocated; big ones are aimed with StartHoldBoxBig and placed with
 * SpawnBigObject. Many results appear only some frames after a call, so the frames run in between
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/LegacyAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/Books.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/shell/KeshAudioManager.h"
#include "game/stock/KeshBox.h"
#include "tests/game/stock/ShopFixture.h"

using engine::GameObject;
using engine::Vector3;
using stock_test::RunFrames;
using stock_test::Shop;

namespace {

constexpr float Dt = 1.0f / 60;

// Compares squared lengths, which avoids a square root: the default 1e-4 becomes a limit of 1e-8.
// The comparison is strict, so a tolerance of zero would reject even equal points.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  return (a - b).SqrMagnitude() < tolerance * tolerance;
}

class BoxTest : public ::testing::Test {
 protected:
  // A small box of cola with three units, lying at `at`; with `physics` a
  // dynamic body and a collider.
  KeshBox* SmallBox(const Vector3& at, bool physics = false) {
    GameObject* box = GameObject::Create("Interactive Box");
    // The box stays inactive while it is put together, so that it first becomes active with its
    // name, count, slots and goods already in place.
    box->SetActive(false);
    box->GetTransform()->SetPosition(at);
    box->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* anim = box->AddComponent<engine::LegacyAnimation>();
    anim->AddClip("Open", 0.5f);
    anim->AddClip("Close", 0.5f);
    if (physics) {
      box->AddComponent<engine::BoxCollider>();
      box->AddComponent<engine::Rigidbody>();
    }
    auto* kesh = box->AddComponent<KeshBox>();
    kesh->ItemName = "可乐";
    kesh->IconItem.name = "icon_cola";
    kesh->CountItems = 3;
    kesh->PriceItem = 2.5f;
    kesh->InterractiveBox = Shop::Template("DropMarker");
    kesh->ExplosionEffect = Shop::Template("LandingDust");
    for (int i = 0; i < 3; ++i) {
      GameObject* slot = GameObject::Create("Slot" + std::to_string(i), box->GetTransform());
      GameObject* unit = GameObject::Create("Cola", slot->GetTransform());
      kesh->Slots.emplace_back(slot);
      kesh->Items.emplace_back(unit);
    }
    box->SetActive(true);
    return kesh;
  }

  // Frames until the box has registered its record; the game time it took.
  double RunUntilRegistered(KeshBox* box) {
    // Gives up after 60 frames, one second, and still returns the time. A caller that depends on
    // the registration has to check IsAdded or the returned time itself.
    for (int i = 0; i < 60 && !box->IsAdded; ++i) engine_.Frame(Dt);
    return engine_.Time();
  }

  // The order of these members matters. The scope needs the store, and the shop's objects need a
  // running engine, so both come later. Destruction runs the other way round, and the store
  // outlives everything that may still write to it.
  stock_test::CountingStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;
  engine::Log::Capture log_;
  Shop shop_ = Shop::Build();
};

TEST_F(BoxTest, RegistersAfterItsDelayAndSavesItsPoseOnlyWhenItChanged) {
  KeshBox* box = SmallBox({1, 0, 2});
  const std::string key = KeshRef::ContainerGamePlay;
  // Eleven frames are 11/60 = 0.183 seconds, the last whole frame short of the 0.2 second delay.
  RunFrames(engine_, 11);
  EXPECT_EQ(store_.Writes(key), 0) << "nothing is written in the first 0.2 seconds";
  EXPECT_FALSE(box->IsAdded);

  const double registeredAt = RunUntilRegistered(box);
  // The lower bound gives way by 1e-4 for rounding in the summed frame times. The upper one allows
  // three frames, 0.25 seconds in all, which also catches a box that never registered, since the
  // helper would then return a full second.
  EXPECT_GE(registeredAt, 0.2 - 1e-4);
  EXPECT_LE(registeredAt, 0.2 + 3 * Dt);
  // The line holds the object's name, the item, the icon, a 0 that becomes 1 for placed furniture,
  // the count, the position and the Euler angles, the last two written with two decimals.
  const std::string line = "Interactive Box/可乐/icon_cola/0/3/(1.00, 0.00, 2.00)/(0.00, 0.00, 0.00)";
  EXPECT_EQ(store_.Records(), line);
  EXPECT_EQ(box->IDInformation, line);
  const int afterRegistering = store_.Writes(key);

  // The saved pose was never recorded on the box, so the next frame saves once more; the line is
  // unchanged, and the records only reach the store when they change.
  engine_.Frame(Dt);
  EXPECT_EQ(store_.Writes(key), afterRegistering);
  EXPECT_EQ(box->PositionMe, Vector3(1, 0, 2));
  RunFrames(engine_, 30);
  EXPECT_EQ(store_.Writes(key), afterRegistering) << "a box at rest writes nothing";

  // Floats near 1 lie about 1.2e-7 apart, so a shift of 2e-6 really does change the stored x and
  // is not lost to rounding.
  box->GetTransform()->SetPosition({1 + 2e-6f, 0, 2});
  RunFrames(engine_, 3);
  EXPECT_EQ(store_.Writes(key), afterRegistering) << "a move within the tolerance is no move";

  box->GetTransform()->SetPosition({4, 0, -2.5f});
  box->GetTransform()->SetEulerAngles({0, 90, 0});
  engine_.Frame(Dt);
  EXPECT_EQ(store_.Writes(key), afterRegistering + 1);
  EXPECT_EQ(store_.Records(), "Interactive Box/可乐/icon_cola/0/3/(4.00, 0.00, -2.50)/(0.00, 90.00, 0.00)");
  EXPECT_EQ(box->IDInformation, store_.Records());
  RunFrames(engine_, 5);
  EXPECT_EQ(store_.Writes(key), afterRegistering + 1);
  // The box's line follows its count as well as its pose.
  box->CountItems = 2;
  engine_.Frame(Dt);
  EXPECT_EQ(box->IDInformation, "Interactive Box/可乐/icon_cola/0/2/(4.00, 0.00, -2.50)/(0.00, 90.00, 0.00)");
}

TEST_F(BoxTest, HeldBoxIsNotSavedAndDropsOneMetreAboveTheMarker) {
  KeshBox* box = SmallBox({1, 0, 2});
  auto* impact = GameObject::Create("StoneImpactFround")->AddComponent<engine::AudioSource>();
  impact->clip = engine::AudioClip::Silent("impact", 0.3f);
  RunUntilRegistered(box);
  RunFrames(engine_, 2);
  auto* flags = engine::FindObjectOfType<BooleanManager>();
  ASSERT_NE(flags, nullptr);

  box->IsOnUses(true, shop_.holder);
  EXPECT_TRUE(box->BoxInUse);
  EXPECT_TRUE(flags->IsHoldingBox);
  EXPECT_EQ(shop_.player->BoxHolding.Get(), box);
  EXPECT_EQ(box->GetTransform()->Parent(), shop_.holder);
  EXPECT_TRUE(Near(box->GetTransform()->Position(), shop_.holder->Position()));
  EXPECT_EQ(box->GetTransform()->LocalScale(), Vector3::One());
  EXPECT_EQ(box->_Anim->PlayingClip(), "Open");

  const int beforeCarrying = store_.Writes(KeshRef::ContainerGamePlay);
  const std::string recordBefore = store_.Records();
  // One second of carrying, with the player walking to x = 5.9 while the aim stays put. The aim is
  // repeated in each frame because the marker approaches its target gradually.
  for (int i = 0; i < 60; ++i) {
    shop_.player->GetTransform()->SetPosition({0.1f * i, 0, 0});
    box->SetPosLocated({6, 0.3f, 3}, 0.05f);  // aimed at a crate top 0.3 up
    engine_.Frame(Dt);
  }
  EXPECT_EQ(store_.Writes(KeshRef::ContainerGamePlay), beforeCarrying) << "a held box is not re-saved";
  EXPECT_EQ(store_.Records(), recordBefore);
  ASSERT_TRUE(box->InteractedOBJ);
  EXPECT_TRUE(box->InteractedOBJ->ActiveSelf());
  // The marker takes its height from the second argument, 0.05, and not from the point's 0.3. The
  // tolerance is ten times the default because a gliding marker may stop just short of its target.
  EXPECT_TRUE(Near(box->InteractedOBJ->GetTransform()->Position(), {6, 0.05f, 3}, 1e-3f))
      << "the marker glides to the aimed point at the fixed height";

  box->IsOnUses(false, shop_.holder);
  EXPECT_FALSE(box->BoxInUse);
  // Fifty frames are 0.83 seconds: past the 0.5 second Close clip, yet inside the one second wait
  // before the release. The next twelve bring the total to 1.03 seconds, just beyond it.
  RunFrames(engine_, 50);
  EXPECT_TRUE(flags->IsHoldingBox) << "the box is let go only after the close clip's second";
  RunFrames(engine_, 12);
  EXPECT_FALSE(flags->IsHoldingBox);
  EXPECT_FALSE(shop_.player->BoxHolding);
  EXPECT_EQ(box->GetTransform()->Parent(), nullptr);
  // The height comes from the aimed point, 0.3 + 1 = 1.3, and not from the marker, which lies at
  // 0.05.
  EXPECT_TRUE(Near(box->GetTransform()->Position(), {6, 1.3f, 3})) << "one metre above the aimed point";
  EXPECT_EQ(box->GetTransform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(box->InteractedOBJ->ActiveSelf());
  EXPECT_EQ(impact->PlayCount(), 1);
  GameObject* dust = engine::FindObject("LandingDust");
  ASSERT_NE(dust, nullptr) << "the landing effect shows";
  // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle after the
  // effect is gone.
  engine::Ref<GameObject> dustRef(dust);

  RunFrames(engine_, 2);
  // This box was built without a Rigidbody, so nothing pulls it down from 1.30 and the saved
  // height is exactly the one it was dropped at.
  EXPECT_EQ(store_.Records(), "Interactive Box/可乐/icon_cola/0/3/(6.00, 1.30, 3.00)/(0.00, 0.00, 0.00)");
  engine_.RunFor(3.1f, Dt);
  EXPECT_FALSE(dustRef) << "and is gone three seconds later";
}

TEST_F(BoxTest, DroppedBeforeAimingGoesDownWhereItIsHeld) {
  KeshBox* box = SmallBox({1, 0, 2});
  RunUntilRegistered(box);
  // An earlier carry left a target behind.
  box->IsOnUses(true, shop_.holder);
  box->SetPosLocated({-8, 0, -8}, 0);
  box->IsOnUses(false, shop_.holder);
  engine_.RunFor(1.1f, Dt);

  shop_.player->GetTransform()->SetPosition({3, 0, 3});
  // No SetPosLocated call follows this lift, so the (-8, 0, -8) of the first carry is the only
  // target the box has ever had. It must not be used again; the box is expected exactly where the
  // holder had it, without the extra metre.
  box->IsOnUses(true, shop_.holder);
  const Vector3 held = box->GetTransform()->Position();
  box->IsOnUses(false, shop_.holder);
  engine_.RunFor(1.1f, Dt);
  EXPECT_TRUE(Near(box->GetTransform()->Position(), held))
      << "not at the stale target " << box->GetTransform()->Position().x;
}

TEST_F(BoxTest, OutlineMovesEveryPartButTheBoxItself) {
  KeshBox* box = SmallBox({0, 0, 0});
  box->GetGameObject()->SetLayer(6);
  box->Items[1]->SetLayer(8);  // goods sit on a layer of their own
  // Hiding the slot hides the unit inside it as well, so Items[2] shows that the outline also
  // reaches parts below an inactive parent.
  GameObject* hidden = box->Slots[2].Get();
  hidden->SetActive(false);
  box->ActivateBigOutline(true);
  EXPECT_EQ(box->GetGameObject()->Layer(), 6);
  for (auto& slot : box->Slots) EXPECT_EQ(slot->Layer(), 21);
  EXPECT_EQ(box->Items[2]->Layer(), 21) << "hidden parts too";
  // The second outline finds the parts already on layer 21. If it remembered that as their own
  // layer, switching off would leave Items[1] on 21 and not return it to 8.
  box->ActivateBigOutline(true);
  box->ActivateBigOutline(false);
  EXPECT_EQ(box->Items[0]->Layer(), 0);
  EXPECT_EQ(box->Items[1]->Layer(), 8) << "each part gets back the layer it had, even after two outlines";
  EXPECT_EQ(box->GetGameObject()->Layer(), 6);
}

// ---- discarding ----------------------------------------------------------------

TEST(BoxDiscard, OnlyAVolumeNamedExactlyBoxDestroyerRemovesTheBoxAndItsRecord) {
  struct Case {
    const char* volume;
    bool removes;
  };
  // The two failing names differ from the right one only in letter case and in a suffix, which
  // rules out both a case-blind comparison and a search for part of the name.
  const Case cases[] = {{"BoxDestroyer", true}, {"boxdestroyer", false}, {"BoxDestroyer (1)", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    // Each case gets its own store, engine and shop, so neither a record nor a banner from one
    // volume can show up in the checks for the next.
    stock_test::CountingStore store;
    engine::Prefs::Scope scope(store);
    engine::Engine engine;
    engine::Log::Capture log;
    Shop shop = Shop::Build();

    // The floor is 1 high with its centre at -0.5, so its top is at y = 0. The volume above it
    // reaches from 0 to 3, and the box starts at 5, which leaves it time to register before it
    // touches the volume.
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<engine::BoxCollider>(Vector3(20, 1, 20));
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    GameObject* volume = GameObject::Create(c.volume);
    volume->AddComponent<engine::BoxCollider>(Vector3(4, 3, 4))->SetIsTrigger(true);
    volume->GetTransform()->SetPosition({0, 1.5f, 0});

    // The box falls into the dumpster after registering its record.
    GameObject* box = GameObject::Create("Interactive Box");
    box->SetActive(false);
    box->GetTransform()->SetPosition({0, 5, 0});
    box->AddComponent<engine::BoxCollider>();
    box->AddComponent<engine::Rigidbody>();
    GameObject* unit = GameObject::Create("Cola", box->GetTransform());
    auto* kesh = box->AddComponent<KeshBox>();
    kesh->ItemName = "可乐";
    kesh->IconItem.name = "icon_cola";
    kesh->CountItems = 1;
    kesh->Items.emplace_back(unit);
    box->SetActive(true);
    engine::Ref<GameObject> boxRef(box);
    engine::Ref<GameObject> unitRef(unit);

    engine.RunFor(0.3f, Dt);
    ASSERT_TRUE(kesh->IsAdded);
    ASSERT_GT(box->GetTransform()->Position().y, 3.0f) << "registered before reaching the volume";
    ASSERT_NE(store.Records().find("Interactive Box/可乐/icon_cola/0/1/"), std::string::npos);

    // Runs for at most two seconds and stops as soon as the box is destroyed. A box that survives
    // uses all 120 frames, enough to sink into the volume, and that is checked below so that
    // survival is not simply a matter of never arriving.
    for (int i = 0; i < 120 && boxRef; ++i) engine.Frame(Dt);
    if (c.removes) {
      EXPECT_FALSE(boxRef);
      EXPECT_FALSE(unitRef) << "the goods go with the box";
      EXPECT_EQ(store.Records().find("Interactive Box"), std::string::npos);
      // The banner waits its turn before it shows.
      engine.RunFor(0.35f, Dt);
      EXPECT_EQ(shop.Banners(), std::vector<std::string>{"可乐 已移除"});
    } else {
      ASSERT_TRUE(boxRef);
      EXPECT_LT(box->GetTransform()->Position().y, 3.0f) << "it did reach the volume";
      EXPECT_NE(store.Records().find("Interactive Box/可乐/icon_cola/0/1/"), std::string::npos);
      EXPECT_TRUE(shop.Banners().empty());
    }
  }
}

// ---- big boxes ---------------------------------------------------------------------

class BigBoxTest : public ::testing::Test {
 protected:
  // Prepares the templates that the boxes copy. The ghost is reached through the furniture's
  // KeshReference, and the furniture's collider starts disabled so that a test can see placing
  // switch it on.
  void SetUp() override {
    // The furniture a big box holds, with its see-through ghost.
    ghostTemplate_ = Shop::Template("CounterGhost");
    ghostTemplate_->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1), Vector3(0, 0.5f, 0))->SetIsTrigger(true);
    ghostTemplate_->AddComponent<engine::MeshRenderer>();
    furnitureTemplate_ = Shop::Template("Counter");
    furnitureTemplate_->AddComponent<engine::BoxCollider>()->SetEnabled(false);
    furnitureTemplate_->AddComponent<KeshReference>()->Interactable = ghostTemplate_;

    auto* sounds = GameObject::Create("Audio")->AddComponent<KeshAudioManager>();
    bigBoxSound_ = GameObject::Create("BigBoxSound")->AddComponent<engine::AudioSource>();
    bigBoxSound_->clip = engine::AudioClip::Silent("big_box", 0.2f);
    sounds->SoundBigBox = {bigBoxSound_};
  }

  KeshBox* BigBox(const Vector3& at) {
    GameObject* box = GameObject::Create("BigBox");
    box->SetActive(false);
    box->SetLayer(12);
    box->GetTransform()->SetPosition(at);
    box->AddComponent<engine::BoxCollider>();
    // A kinematic body does not fall, so the box keeps the exact position that the expected
    // records contain.
    box->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    GameObject* body = GameObject::Create("Body", box->GetTransform());
    GameObject::Create("Canvas", box->GetTransform());
    auto* kesh = box->AddComponent<KeshBox>();
    kesh->ItemName = "柜台";
    kesh->IconItem.name = "icon_counter";
    kesh->RenderObject = body;
    // Every box gets its own copy of the furniture, so placing or discarding one box leaves the
    // template and the other boxes' goods alone.
    kesh->Items.emplace_back(engine::Instantiate(furnitureTemplate_));
    box->SetActive(true);
    return kesh;
  }

  // Holds the box aimed at `point` for a frame.
  void Aim(KeshBox* box, const Vector3& point, bool active = true) {
    // The frame after the call lets the engine act on the new aim before anything is read. With
    // `active` false the box is aimed at nothing.
    box->StartHoldBoxBig(point, active);
    engine_.Frame(Dt);
  }

  // Needs an existing ghost, so call it only after an aim has made one.
  engine::Color GhostColour(KeshBox* box) {
    return box->GhostOBJ->GetComponent<engine::MeshRenderer>()->GetMaterial()->MainColor();
  }

  stock_test::CountingStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;
  engine::Log::Capture log_;
  Shop shop_ = Shop::Build();
  GameObject* ghostTemplate_ = nullptr;
  GameObject* furnitureTemplate_ = nullptr;
  engine::AudioSource* bigBoxSound_ = nullptr;
};

TEST_F(BigBoxTest, GhostStandsOnTheFloorAndIsBlockedOnlyByForbiddenNames) {
  struct Case {
    const char* name;
    bool trigger;
    bool blocks;
  };
  // Solid colliders occur among both the blocking and the harmless cases, and triggers block as
  // well, so it is the name that decides and not the kind of collider.
  const Case cases[] = {
      {"Wall_East", false, true},  {"Front Door", false, true}, {"RoadSide", false, true},
      {"TriggerTrash", true, true}, {"boxdestroyer", true, true}, {"Shelf Unit", false, false},
      {"Interactive Box", false, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    GameObject* thing = GameObject::Create(cases[i].name);
    thing->AddComponent<engine::BoxCollider>()->SetIsTrigger(cases[i].trigger);
    // The things stand 10 apart along x, from 10 to 70, so the ghost can meet only one of them at
    // a time.
    thing->GetTransform()->SetPosition({10.0f * static_cast<float>(i + 1), 0.5f, 0});
  }
  KeshBox* box = BigBox({0, 0.5f, -6});
  engine_.Frame(Dt);

  Aim(box, {1, 0, 1});
  ASSERT_TRUE(box->GhostOBJ) << "the first call makes the ghost";
  EXPECT_FALSE(box->RenderObject->ActiveSelf());
  EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->IsEnabled());
  EXPECT_TRUE(box->GetComponent<engine::Rigidbody>()->IsKinematic());
  EXPECT_FALSE(box->GetGameObject()->GetTransform()->Find("Canvas")->GetGameObject()->ActiveSelf());

  Aim(box, {1, 3, 1});
  const engine::Transform* ghost = box->GhostOBJ->GetTransform();
  EXPECT_TRUE(box->GhostOBJ->ActiveSelf());
  EXPECT_TRUE(Near(ghost->Position(), {1, KeshBox::GhostHeight, 1})) << "the aimed height is ignored";
  // The template's collider has its centre 0.5 up; on the ghost it has been moved to the origin.
  EXPECT_EQ(box->GhostOBJ->GetComponent<engine::BoxCollider>()->Center(), Vector3::Zero());
  EXPECT_TRUE(box->BoxInUse);
  EXPECT_TRUE(box->IsTranscripted);
  EXPECT_TRUE(shop_.placeBtn->interactable);

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Returning to a free spot makes each case start out placeable. Without it, the five blocking
    // cases in a row could pass on the state left by the first.
    Aim(box, {1, 0, 1});  // a free spot between the cases
    ASSERT_TRUE(box->IsTranscripted);
    Aim(box, {10.0f * static_cast<float>(i + 1), 0, 0.6f});
    EXPECT_EQ(box->IsTranscripted, !cases[i].blocks);
    EXPECT_EQ(shop_.placeBtn->interactable, !cases[i].blocks);
    EXPECT_EQ(GhostColour(box), cases[i].blocks ? Shop::Wrong : Shop::Normal);
  }
}

TEST_F(BigBoxTest, AimingAtNothingDisablesPlacingUntilTheNextFreeSpot) {
  GameObject* wall = GameObject::Create("Wall");
  // The wall covers x from 4.5 to 5.5 and z from -5 to 5, so an aim at (5, 0, 0) lands inside it
  // while (2, 0, 2) stays clear.
  wall->AddComponent<engine::BoxCollider>(Vector3(1, 3, 10));
  wall->GetTransform()->SetPosition({5, 1.5f, 0});
  KeshBox* box = BigBox({0, 0.5f, -6});
  Aim(box, {1, 0, 1});
  // The first aim makes the ghost; the starting state for this test is read after the second.
  Aim(box, {1, 0, 1});
  ASSERT_TRUE(shop_.placeBtn->interactable);

  Aim(box, {0, 0, 0}, false);
  EXPECT_FALSE(box->GhostOBJ->ActiveSelf());
  EXPECT_FALSE(box->BoxInUse);
  EXPECT_FALSE(shop_.placeBtn->interactable);
  // The colour is set even though the ghost is hidden, so the next free aim has to restore it as
  // well as show the ghost.
  EXPECT_EQ(GhostColour(box), Shop::Wrong);

  Aim(box, {2, 0, 2});
  EXPECT_TRUE(box->GhostOBJ->ActiveSelf());
  EXPECT_TRUE(shop_.placeBtn->interactable) << "at once, on the first free aim";
  EXPECT_EQ(GhostColour(box), Shop::Normal);

  // Blocked, then nothing: still not placeable; a wall next: no change either.
  Aim(box, {5, 0, 0});
  Aim(box, {0, 0, 0}, false);
  Aim(box, {5, 0, 0});
  EXPECT_FALSE(shop_.placeBtn->interactable);
  Aim(box, {2, 0, 2});
  EXPECT_TRUE(shop_.placeBtn->interactable);
}

TEST_F(BigBoxTest, PlacingTurnsTheBoxIntoFurnitureWithItsOwnRecord) {
  KeshBox* first = BigBox({0, 0.5f, -6});
  KeshBox* second = BigBox({3, 0.5f, -6});
  second->CountItems = 1;  // the second box of the same item, as delivered
  engine_.RunFor(0.4f, Dt);
  ASSERT_TRUE(first->IsAdded);
  ASSERT_NE(store_.Records().find("BigBox/柜台/icon_counter/0/0/(0.00, 0.50, -6.00)"), std::string::npos);

  struct Placement {
    KeshBox* box;
    Vector3 point;
    float turn;
    int32_t expectedCount;
  };
  // The boxes share item and icon, so their counts, 0 and 1, are what tells the two pieces apart.
  // The turn of -90 also tests wrapping: it is saved as 270.00, because the angles are written in
  // the range from 0 to 360.
  const Placement placements[] = {{first, {2, 0, 2}, 90, 0}, {second, {-2, 0, 4}, -90, 1}};
  for (const auto& p : placements) {
    SCOPED_TRACE(p.expectedCount);
    engine::Ref<GameObject> boxRef(p.box->GetGameObject());
    GameObject* furniture = p.box->Items.front().Get();
    // Copied before placing, because the box is destroyed during the run below while its old
    // position is still needed for the expected line.
    const Vector3 boxPosition = p.box->GetTransform()->Position();
    Aim(p.box, p.point);
    // The turn is added once the ghost exists, and another aim follows before the box is placed.
    p.box->RotationAxis.y += p.turn;
    Aim(p.box, p.point);
    engine::Ref<GameObject> ghostRef(p.box->GhostOBJ);
    ASSERT_TRUE(ghostRef);

    const int plays = bigBoxSound_->PlayCount();
    p.box->SpawnBigObject();
    EXPECT_TRUE(p.box->PlaceOBJECT);
    EXPECT_EQ(bigBoxSound_->PlayCount(), plays + 1);
    EXPECT_TRUE(furniture->ActiveSelf());
    EXPECT_EQ(furniture->Layer(), 11);
    EXPECT_TRUE(furniture->GetComponent<engine::BoxCollider>()->IsEnabled());
    const engine::Transform* t = furniture->GetTransform();
    EXPECT_TRUE(Near(t->Position(), p.point));
    EXPECT_NEAR(engine::Quaternion::Angle(t->Rotation(), engine::Quaternion::Euler(0, p.turn, 0)), 0, 0.01f);
    EXPECT_TRUE(Near(t->LocalScale(), {1.4f, 1.38f, 1.35f}));

    auto* reference = furniture->GetComponent<KeshReference>();
    EXPECT_EQ(reference->CountItems, p.expectedCount) << "pieces of the same furniture keep apart";
    EXPECT_EQ(reference->IsUsed, 1);
    EXPECT_EQ(reference->ItemName, "柜台");
    EXPECT_EQ(reference->IconItem.name, "icon_counter");
    // Right after placing, the line still carries the box's position and no rotation. The
    // furniture's own place and turn show up in the stored records only after more frames, as the
    // checks after the loop confirm.
    EXPECT_EQ(reference->IDIInformation, WorldRecord::FormatLine("Counter", "柜台", "icon_counter", 1,
                                                                 p.expectedCount, boxPosition, Vector3::Zero()));

    // Long enough for the furniture to save its record and for the box and ghost to go. From here
    // on p.box must not be followed; only the Refs can be asked.
    engine_.RunFor(0.4f, Dt);
    EXPECT_FALSE(boxRef);
    EXPECT_FALSE(ghostRef);
  }
  EXPECT_EQ(store_.Records().find("BigBox"), std::string::npos) << store_.Records();
  EXPECT_NE(store_.Records().find("Counter/柜台/icon_counter/1/0/(2.00, 0.00, 2.00)/(0.00, 90.00, 0.00)"),
            std::string::npos)
      << store_.Records();
  EXPECT_NE(store_.Records().find("Counter/柜台/icon_counter/1/1/(-2.00, 0.00, 4.00)/(0.00, 270.00, 0.00)"),
            std::string::npos)
      << store_.Records();
}

TEST_F(BigBoxTest, ABoxPlacedAsItsDelayRunsOutLeavesNoRecordBehind) {
  KeshBox* box = BigBox({0, 0.5f, -6});
  Aim(box, {2, 0, 2});
  Aim(box, {2, 0, 2});
  // Two aims are two frames, 0.033 seconds, so the box is still well inside its 0.2 second delay
  // and has no record yet.
  ASSERT_FALSE(box->IsAdded);
  box->TimeToCheck = 0;  // this frame's late step would register it
  // Placing comes between the expired delay and the frame that would act on it. A box that still
  // registered in that frame would leave a line with no box behind it.
  box->SpawnBigObject();
  engine_.RunFor(0.5f, Dt);
  EXPECT_EQ(store_.Records().find("BigBox"), std::string::npos) << store_.Records();
  EXPECT_NE(store_.Records().find("Counter/柜台/icon_counter/1/0/(2.00, 0.00, 2.00)"), std::string::npos);
}

// Thrown away, a big box takes its hidden furniture with it (the model is
// no child of the box), and its record goes with the books entry.
TEST_F(BigBoxTest, AThrownAwayBigBoxTakesItsFurnitureAlong) {
  KeshBox* box = BigBox({0, 0.5f, -6});
  engine_.RunFor(0.4f, Dt);
  ASSERT_TRUE(box->IsAdded);
  const engine::Ref<GameObject> boxRef(box->GetGameObject());
  // Taken before CleanObject, since the Items list disappears together with the box.
  const engine::Ref<GameObject> furniture(box->Items.front());
  ASSERT_TRUE(furniture);
  box->CleanObject();
  engine_.Frame(Dt);
  EXPECT_FALSE(boxRef);
  EXPECT_FALSE(furniture) << "no hidden model is left behind";
  EXPECT_EQ(store_.Records().find("BigBox"), std::string::npos) << store_.Records();
  // A discarded big box counts as one piece of furniture, and nothing is added to the goods, which
  // are tallied separately.
  EXPECT_EQ(Books::Read(store_).piecesThrownAway, 1);
  EXPECT_EQ(Books::Read(store_).goodsThrownAway, 0);
}

TEST_F(BigBoxTest, AnEmptyBigBoxHasNothingToShowOrPlace) {
  // Built by hand because the BigBox helper puts furniture into each box. This one also lacks a
  // body, a collider, a Rigidbody and a Canvas, so holding and placing have to cope with all of
  // them being absent.
  GameObject* go = GameObject::Create("BigBox");
  go->SetActive(false);
  auto* box = go->AddComponent<KeshBox>();
  box->ItemName = "旧货";
  go->SetActive(true);
  box->StartHoldBoxBig({1, 0, 1}, true);
  // Called twice because an ordinary big box is shown by the calls after the one that makes its
  // ghost; here neither call may create anything.
  box->StartHoldBoxBig({1, 0, 1}, true);
  EXPECT_FALSE(box->GhostOBJ);
  box->SpawnBigObject();
  EXPECT_FALSE(box->PlaceOBJECT);
  engine_.Frame(Dt);
  EXPECT_TRUE(engine::Ref<GameObject>(go)) << "it stays, to be thrown away";
}

}  // namespace
