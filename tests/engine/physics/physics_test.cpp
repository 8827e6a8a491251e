#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::QueryTriggers;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vector3;

constexpr float Step = engine::Engine::FixedStep;

// Writes "<self>.<event>(<other>)" for every contact event it receives.
class ContactLog : public engine::Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  std::vector<std::string>* journal = nullptr;

  ContactLog() = default;
  explicit ContactLog(std::vector<std::string>* j) : journal(j) {}

  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other.Name()); }
  void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other.Name()); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other.Name()); }
  void OnCollisionEnter(const engine::Collision& c) override { Note("CollisionEnter", c.gameObject->name); }
  void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c.gameObject->name); }

 private:
  void Note(const char* what, const std::string& other) {
    if (journal) journal->push_back(Name() + "." + what + "(" + other + ")");
  }
};

GameObject* MakeBox(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0,
                    bool trigger = false) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(position);
  go->SetLayer(layer);
  go->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
  return go;
}

GameObject* MakeFloor() { return MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}); }

void Steps(engine::Engine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.Frame(Step);
}

std::string HitName(const RaycastHit& hit) { return hit.collider ? hit.collider->Name() : "none"; }

int Count(const std::vector<std::string>& journal, const std::string& entry) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

// ------------------------------------------------------------------ rays

TEST(PhysicsRaycast, MasksTriggersInsideStartsAndMisses) {
  engine::Engine engine;
  MakeBox("Near", {0, 0, 2}, {1, 1, 1}, 3);
  MakeBox("Far", {0, 0, 5}, {1, 1, 1});
  MakeBox("Volume", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, 0, true);
  GameObject* ball = GameObject::Create("Ball");
  ball->GetTransform()->SetPosition({3, 0, 0});
  ball->GetTransform()->SetLocalScale({2, 2, 2});
  ball->AddComponent<engine::SphereCollider>(0.5f);  // radius 1 once scaled

  struct Case {
    const char* name;
    Vector3 origin, direction;
    float length;
    int32_t mask;
    QueryTriggers triggers;
    const char* expected;
    float distance;
    Vector3 normal;
  };
  const int32_t all = Physics::AllLayers;
  const int32_t skipNear = ~(1 << 3);
  const Case cases[] = {
      {"first solid", {0, 0, 0}, {0, 0, 1}, 10, all, QueryTriggers::Ignore, "Near", 1.5f, {0, 0, -1}},
      {"masked layer skipped", {0, 0, 0}, {0, 0, 1}, 10, skipNear, QueryTriggers::Ignore, "Far", 4.5f, {0, 0, -1}},
      {"trigger when asked", {0, 0, 0}, {0, 0, 1}, 10, all, QueryTriggers::Collide, "Volume", 0.75f, {0, 0, -1}},
      {"starts inside", {0, 0, 2}, {0, 0, 1}, 10, all, QueryTriggers::Ignore, "Far", 2.5f, {0, 0, -1}},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 10, all, QueryTriggers::Ignore, "Near", 1.5f, {0, 0, -1}},
      {"scaled sphere", {0, 0, 0}, {1, 0, 0}, 10, all, QueryTriggers::Ignore, "Ball", 2.0f, {-1, 0, 0}},
      {"too short", {0, 0, 0}, {0, 0, 1}, 1.4f, all, QueryTriggers::Ignore, nullptr, 0, {}},
      {"nothing there", {0, 0, 0}, {0, 0, -1}, 100, all, QueryTriggers::Collide, nullptr, 0, {}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, all, QueryTriggers::Collide, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    hit.point = {9, 9, 9};  // must be overwritten
    const bool found = Physics::Raycast(c.origin, c.direction, c.length, c.mask, hit, c.triggers);
    EXPECT_EQ(found, c.expected != nullptr);
    EXPECT_EQ(HitName(hit), c.expected ? c.expected : "none");
    if (c.expected) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
      const Vector3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
      EXPECT_NEAR(Vector3::Distance(hit.point, expectedPoint), 0, 1e-4f);
      EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0, 1e-4f);
    } else {
      EXPECT_EQ(hit.point, Vector3::Zero());
      EXPECT_EQ(hit.distance, 0);
    }
  }
}

// Also while something out of the ray's way moves before every cast, so the
// world changes all the time.
TEST(PhysicsRaycast, SeesMovesLayerChangesAndDisabledColliders) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "something out of the way moving" : "");
    engine::Engine engine;
    GameObject* farOff = MakeBox("Far off", {20, 0, 0}, {1, 1, 1});
    float shove = 0.01f;
    auto shoveFarOff = [&] {
      if (busy) farOff->GetTransform()->SetPosition(farOff->GetTransform()->Position() + Vector3(shove, 0, 0));
      shove = -shove;
    };
    GameObject* wall = MakeBox("Wall", {10, 0, 0}, {4, 4, 1});
    const Vector3 origin(0, 0, 0), ahead(0, 0, 1);
    RaycastHit hit;
    shoveFarOff();
    ASSERT_FALSE(Physics::Raycast(origin, ahead, hit, 10));

    // Moved into the ray with no frame in between.
    wall->GetTransform()->SetPosition({0, 0, 3});
    shoveFarOff();
    ASSERT_TRUE(Physics::Raycast(origin, ahead, hit, 10));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    // Moved by its parent.
    GameObject* parent = GameObject::Create("Parent");
    wall->GetTransform()->SetParent(parent->GetTransform());
    parent->GetTransform()->SetPosition({0, 0, 1});
    shoveFarOff();
    ASSERT_TRUE(Physics::Raycast(origin, ahead, hit, 10));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    // Grown.
    wall->GetComponent<BoxCollider>()->SetSize({4, 4, 3});
    shoveFarOff();
    ASSERT_TRUE(Physics::Raycast(origin, ahead, hit, 10));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    shoveFarOff();
    EXPECT_TRUE(Physics::Raycast(origin, ahead, 10, ~(1 << 7), hit));
    wall->SetLayer(7);
    shoveFarOff();
    EXPECT_FALSE(Physics::Raycast(origin, ahead, 10, ~(1 << 7), hit));
    shoveFarOff();
    EXPECT_TRUE(Physics::Raycast(origin, ahead, 10, 1 << 7, hit));

    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    shoveFarOff();
    EXPECT_FALSE(Physics::Raycast(origin, ahead, hit, 10));
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    shoveFarOff();
    EXPECT_TRUE(Physics::Raycast(origin, ahead, hit, 10));
    parent->SetActive(false);
    shoveFarOff();
    EXPECT_FALSE(Physics::Raycast(origin, ahead, hit, 10));

    // A box falling through the ray, seen step by step.
    GameObject* box = MakeBox("Falling", {0, 3, 2}, {1, 1, 1});
    box->AddComponent<Rigidbody>();
    bool seen = false, gone = false;
    for (int i = 0; i < 90 && !gone; ++i) {
      engine.Frame(Step);
      shoveFarOff();
      const bool hits = Physics::Raycast(origin, ahead, hit, 10) && hit.collider->Name() == "Falling";
      if (hits) {
        EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
      }
      gone = seen && !hits;
      seen = seen || hits;
    }
    EXPECT_TRUE(seen && gone) << "seen " << seen;
  }
}

TEST(PhysicsRaycast, RotatedBoxAndCapsule) {
  engine::Engine engine;
  GameObject* turned = MakeBox("Turned", {0, 0, 5}, {2, 2, 2});
  turned->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));
  GameObject* pole = GameObject::Create("Pole");
  pole->GetTransform()->SetPosition({5, 0, 0});
  pole->AddComponent<engine::CapsuleCollider>(0.5f, 3.0f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(HitName(hit), "Turned");
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);  // the corner points at the origin
  // Side of the capsule, then its top cap from above.
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST(PhysicsRaycast, SphereCastStopsARadiusShortAndSkipsWhatItStartsIn) {
  engine::Engine engine;
  MakeBox("Wall", {0, 0, 5}, {4, 4, 1});
  MakeBox("Around", {0, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
  EXPECT_EQ(HitName(hit), "Wall");
  EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 2e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.9f));
  EXPECT_EQ(hit.collider, nullptr);
}

// ------------------------------------------------------------------ overlaps and shapes

TEST(PhysicsOverlap, BoxReportsWallsAndTriggerVolumes) {
  engine::Engine engine;
  MakeBox("Wall", {0, 1, 2}, {4, 2, 0.2f});
  MakeBox("TriggerTrash", {1.5f, 0.5f, 0}, {1, 1, 1}, 0, true);
  MakeBox("Shelf", {5, 0.5f, 0}, {1, 1, 1});
  GameObject* turned = MakeBox("Turned", {-3, 0.5f, 0}, {2, 1, 0.2f});
  turned->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));  // now along Z, reaching z = ±1

  auto names = [](const std::vector<engine::Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->Name());
    std::sort(out.begin(), out.end());
    return out;
  };
  const Vector3 center(0, 0.5f, 1), half(1.2f, 0.5f, 1.0f);
  EXPECT_EQ(names(Physics::OverlapBox(center, half)), (std::vector<std::string>{"TriggerTrash", "Wall"}));
  EXPECT_EQ(names(Physics::OverlapBox(center, half, Quaternion::Identity(), Physics::AllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Wall"}));
  // Turned, the box reaches z = 0.9 and no longer x = -2.2.
  EXPECT_EQ(names(Physics::OverlapBox({-3, 0.5f, 0.9f}, {0.05f, 0.05f, 0.05f})), (std::vector<std::string>{"Turned"}));
  EXPECT_TRUE(Physics::OverlapBox({-2.2f, 0.5f, 0}, {0.1f, 0.1f, 0.1f}).empty());
  EXPECT_FALSE(Physics::CheckBox({3, 0.5f, 0}, {0.4f, 0.4f, 0.4f}));
  EXPECT_TRUE(Physics::CheckBox({3, 0.5f, 0}, {1.6f, 0.4f, 0.4f}));
}

TEST(PhysicsShapes, ClosestPointAndBounds) {
  engine::Engine engine;
  GameObject* box = MakeBox("Box", {0, 0, 0}, {2, 2, 2});
  GameObject* ball = GameObject::Create("Ball");
  ball->GetTransform()->SetPosition({0, 5, 0});
  ball->AddComponent<engine::SphereCollider>(1.0f);
  GameObject* pill = GameObject::Create("Pill");
  pill->AddComponent<engine::CapsuleCollider>(0.5f, 2.0f, Vector3(10, 0, 0));
  GameObject* turned = MakeBox("Turned", {0, 0, -10}, {2, 2, 2});
  turned->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));

  struct Case {
    GameObject* object;
    Vector3 point, expected;
  };
  const Case cases[] = {
      {box, {0.5f, 0.2f, -0.9f}, {0.5f, 0.2f, -0.9f}},  // inside: the point itself
      {box, {3, 0, 0}, {1, 0, 0}},
      {box, {3, 3, 0}, {1, 1, 0}},
      {ball, {0, 8, 0}, {0, 6, 0}},
      {ball, {0.3f, 5, 0}, {0.3f, 5, 0}},
      {pill, {10, 3, 0}, {10, 1, 0}},
      {pill, {12, 0.2f, 0}, {10.5f, 0.2f, 0}},
      {pill, {10.1f, 0.9f, 0}, {10.1f, 0.9f, 0}},
      {turned, {0, 0, -5}, {0, 0, -10 + std::sqrt(2.0f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object->name);
    const auto* collider = c.object->GetComponent<engine::Collider>();
    EXPECT_NEAR(Vector3::Distance(Physics::ClosestPoint(c.point, *collider), c.expected), 0, 1e-4f);
  }

  const engine::Bounds b = turned->GetComponent<BoxCollider>()->Bounds();
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.extents.y, 1, 1e-4f);
  EXPECT_NEAR(b.center.z, -10, 1e-4f);
  const engine::Bounds p = pill->GetComponent<engine::Collider>()->Bounds();
  EXPECT_NEAR(Vector3::Distance(p.Min(), {9.5f, -1, -0.5f}), 0, 1e-4f);
}

// ------------------------------------------------------------------ triggers

// Contact journals are declared before the engine in every test: tearing
// the engine down ends the remaining contacts, and those exits are written.
struct TriggerScene {
  std::vector<std::string>& journal;
  GameObject* volume;
  GameObject* mover;
  ContactLog* volumeLog;

  explicit TriggerScene(std::vector<std::string>& j) : journal(j) {
    volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2}, 0, true);
    volumeLog = volume->AddComponent<ContactLog>(&journal);
    mover = GameObject::Create("Mover");
    mover->GetTransform()->SetPosition({5, 0, 0});
    mover->AddComponent<engine::SphereCollider>(0.5f);
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    mover->AddComponent<ContactLog>(&journal);
  }
  void Place(const Vector3& p) { mover->GetTransform()->SetPosition(p); }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST(PhysicsTriggers, EnterStayExitReachBothSides) {
  std::vector<std::string> journal;
  engine::Engine engine;
  TriggerScene scene(journal);
  Steps(engine, 2);
  EXPECT_TRUE(scene.Take().empty());

  scene.Place({0.5f, 0, 0});
  // Events reach disabled components too.
  scene.volumeLog->SetEnabled(false);
  Steps(engine, 1);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"Volume.TriggerEnter(Mover)", "Mover.TriggerEnter(Volume)"}));
  Steps(engine, 2);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"Volume.TriggerStay(Mover)", "Mover.TriggerStay(Volume)",
                                                    "Volume.TriggerStay(Mover)", "Mover.TriggerStay(Volume)"}));
  scene.Place({5, 0, 0});
  Steps(engine, 1);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"Volume.TriggerExit(Mover)", "Mover.TriggerExit(Volume)"}));
  Steps(engine, 2);
  EXPECT_TRUE(scene.Take().empty());
}

TEST(PhysicsTriggers, DisableAndDestroyEndContactsAtOnce) {
  std::vector<std::string> journal;
  engine::Engine engine;
  TriggerScene scene(journal);
  scene.Place({0, 0, 0});
  Steps(engine, 1);
  ASSERT_EQ(Count(scene.Take(), "Volume.TriggerEnter(Mover)"), 1);

  auto* sphere = scene.mover->GetComponent<engine::SphereCollider>();
  sphere->SetEnabled(false);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"Volume.TriggerExit(Mover)", "Mover.TriggerExit(Volume)"}));
  Steps(engine, 2);
  EXPECT_TRUE(scene.Take().empty());

  sphere->SetEnabled(true);
  Steps(engine, 1);
  EXPECT_EQ(Count(scene.Take(), "Mover.TriggerEnter(Volume)"), 1);

  // Deactivating the object ends it too, and so does destroying it (when
  // the deferred destroy runs at the end of the frame).
  scene.mover->SetActive(false);
  EXPECT_EQ(Count(scene.Take(), "Volume.TriggerExit(Mover)"), 1);
  scene.mover->SetActive(true);
  Steps(engine, 1);
  EXPECT_EQ(Count(scene.Take(), "Volume.TriggerEnter(Mover)"), 1);

  engine.Destroy(scene.mover);
  EXPECT_TRUE(scene.Take().empty());
  // The frame's step still sees it; the destroy after the step ends the contact.
  Steps(engine, 1);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"Volume.TriggerStay(Mover)", "Mover.TriggerStay(Volume)",
                                                    "Volume.TriggerExit(Mover)", "Mover.TriggerExit(Volume)"}));
  Steps(engine, 2);
  EXPECT_TRUE(scene.Take().empty());
}

TEST(PhysicsTriggers, NeedABodyOnOneSide) {
  std::vector<std::string> journal;
  engine::Engine engine;
  MakeBox("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactLog>(&journal);
  GameObject* crate = MakeBox("Crate", {0.5f, 0, 0}, {1, 1, 1});
  Steps(engine, 3);
  EXPECT_TRUE(journal.empty());

  // A kinematic body is enough.
  crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(engine, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Volume.TriggerEnter(Crate)"}));

  // Taking the body away ends the contact at the next step.
  journal.clear();
  crate->GetComponent<Rigidbody>()->SetEnabled(false);
  Steps(engine, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Volume.TriggerExit(Crate)"}));

  // The collision matrix applies to triggers too.
  journal.clear();
  crate->GetComponent<Rigidbody>()->SetEnabled(true);
  crate->SetLayer(9);
  Physics::IgnoreLayerCollision(0, 9);
  Steps(engine, 2);
  EXPECT_TRUE(journal.empty());
}

// A body's solids live only in its compound: each still meets trigger
// volumes on its own, on its own layer, and reports as itself.
TEST(PhysicsTriggers, EachSolidOfABodyMeetsVolumesOnItsOwnLayer) {
  std::vector<std::string> journal;
  engine::Engine engine;
  MakeBox("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->AddComponent<ContactLog>(&journal);
  GameObject* cart = MakeBox("Cart", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* body = cart->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  GameObject* seen = MakeBox("Seen", {6, 0, 0}, {0.5f, 0.5f, 0.5f});
  GameObject* ignored = MakeBox("Ignored", {4, 0, 0}, {0.5f, 0.5f, 0.5f}, 9);
  seen->GetTransform()->SetParent(cart->GetTransform());
  ignored->GetTransform()->SetParent(cart->GetTransform());
  Physics::IgnoreLayerCollision(0, 9);
  Steps(engine, 2);
  EXPECT_TRUE(journal.empty());

  // Only the child on a layer that meets the volume's reports, as itself.
  cart->GetTransform()->SetPosition({-2, 0, 0});
  Steps(engine, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Volume.TriggerEnter(Seen)"}));
  journal.clear();
  cart->GetTransform()->SetPosition({2, 0, 0});
  Steps(engine, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Volume.TriggerExit(Seen)"}));
  journal.clear();
  cart->GetTransform()->SetPosition({0, 0, 0});
  Steps(engine, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Volume.TriggerEnter(Cart)", "Volume.TriggerEnter(Seen)"}));
}

// ------------------------------------------------------------------ rigid bodies

// Every query sees a body's solids where the body's steps carried them, with
// no sync of them in between.
TEST(PhysicsBodies, QueriesFindTheSolidsOfABodyWhereItWentToRest) {
  engine::Engine engine;
  MakeFloor();
  GameObject* box = MakeBox("Box", {0, 3, 0}, {1, 1, 1});
  box->AddComponent<Rigidbody>();
  GameObject* lid = MakeBox("Lid", {0.5f, 3.6f, 0}, {1, 0.2f, 1});
  lid->GetTransform()->SetParent(box->GetTransform());
  MakeBox("Wall", {0, 0.5f, 3}, {4, 1, 0.2f});
  engine.RunFor(3.0f);
  ASSERT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.02f);
  const Vector3 lidAt = lid->GetTransform()->Position();
  ASSERT_NEAR(lidAt.y, 1.1f, 0.03f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(lidAt + Vector3(0, 2, 0), Vector3::Down(), hit, 5));
  EXPECT_EQ(HitName(hit), "Lid");
  EXPECT_NEAR(hit.point.y, lidAt.y + 0.1f, 0.03f);
  ASSERT_TRUE(Physics::SphereCast(lidAt + Vector3(0, 2, 0), 0.1f, Vector3::Down(), hit, 5));
  EXPECT_EQ(HitName(hit), "Lid");
  const auto overlap = Physics::OverlapBox(lidAt, {0.1f, 0.05f, 0.1f});
  ASSERT_EQ(overlap.size(), 1u);
  EXPECT_EQ(overlap[0]->Name(), "Lid");

  // The character is stopped by the box as by the wall.
  GameObject* player = GameObject::Create("Player");
  player->GetTransform()->SetPosition({-3, 1.05f, 0});
  auto* character = player->AddComponent<engine::CharacterBody>();
  character->SetHeight(2);
  character->SetRadius(0.4f);
  for (int i = 0; i < 60; ++i) character->Move({0.1f, 0, 0});
  EXPECT_NEAR(player->GetTransform()->Position().x, -0.9f, 0.05f);
  for (int i = 0; i < 60; ++i) character->Move({0, 0, 0.1f});
  EXPECT_NEAR(player->GetTransform()->Position().z, 2.5f, 0.05f);
}

// A body is one Bullet object however many solids it carries; a solid that
// turns trigger, or leaves the body, is an object of its own again, and one
// switched off is found by nothing.
// A crate standing on a leg under it: moved by the game it stands on the leg
// where it is put; the leg moved within it, or the crate scaled, and it
// stands (or lies) as its solids are now.
TEST(PhysicsBodies, ASolidLiesInItsBodyAsItsOwnPlacementSays) {
  struct Case {
    const char* name;
    void (*change)(GameObject& crate, GameObject& mount, GameObject& leg);
    float restsAt;
  };
  const Case cases[] = {
      {"the crate put elsewhere",
       [](GameObject& c, GameObject&, GameObject&) { c.GetTransform()->SetPosition({2, 0.76f, 0}); }, 0.75f},
      {"the leg drawn in", [](GameObject&, GameObject&, GameObject& l) { l.GetTransform()->SetLocalPosition({}); },
       0.25f},
      {"what holds the leg drawn in",
       [](GameObject&, GameObject& m, GameObject&) { m.GetTransform()->SetLocalPosition({0, 0.5f, 0}); }, 0.25f},
      {"the crate made half as tall",
       [](GameObject& c, GameObject&, GameObject&) { c.GetTransform()->SetLocalScale({1, 0.5f, 1}); }, 0.375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    MakeFloor();
    GameObject* crate = MakeBox("Crate", {0, 0.76f, 0}, {1, 0.5f, 1});
    GameObject* mount = GameObject::Create("Mount", crate->GetTransform());
    GameObject* leg = GameObject::Create("Leg", mount->GetTransform());
    leg->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    leg->AddComponent<BoxCollider>(Vector3(0.2f, 0.5f, 0.2f));
    crate->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    engine.RunFor(1.0f);
    ASSERT_NEAR(crate->GetTransform()->Position().y, 0.75f, 0.02f);
    c.change(*crate, *mount, *leg);
    engine.RunFor(2.0f);
    EXPECT_NEAR(crate->GetTransform()->Position().y, c.restsAt, 0.02f);
  }
}

TEST(PhysicsBodies, ABodyIsOneBulletObjectForAllItsSolids) {
  engine::Engine engine;
  MakeFloor();
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  GameObject* walls[4];
  for (int i = 0; i < 4; ++i) {
    walls[i] = MakeBox("Wall" + std::to_string(i), {-0.45f + 0.3f * static_cast<float>(i), 1.2f, 0}, {0.1f, 0.4f, 1});
    walls[i]->GetTransform()->SetParent(crate->GetTransform());
  }
  MakeBox("Sensor", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0, true)->GetTransform()->SetParent(crate->GetTransform());
  engine.RunFor(2.0f);
  auto& world = engine.GetSubsystem<engine::PhysicsWorld>();
  EXPECT_EQ(world.ColliderCount(), 7);
  EXPECT_EQ(world.BulletObjectCount(), 3);  // the floor, the crate, its sensor

  const auto down = [](const GameObject* wall) {
    RaycastHit hit;
    const Vector3 at = wall->GetTransform()->Position();
    Physics::Raycast({at.x, 5, at.z}, Vector3::Down(), hit, 10);
    return HitName(hit);
  };
  EXPECT_EQ(down(walls[1]), "Wall1");

  walls[1]->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Steps(engine, 1);
  EXPECT_EQ(world.BulletObjectCount(), 4);
  EXPECT_EQ(down(walls[1]), "Crate");  // rays pass trigger volumes
  walls[1]->GetComponent<BoxCollider>()->SetIsTrigger(false);
  Steps(engine, 1);
  EXPECT_EQ(world.BulletObjectCount(), 3);
  EXPECT_EQ(down(walls[1]), "Wall1");

  walls[2]->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(down(walls[2]), "Crate");
  EXPECT_TRUE(Physics::OverlapBox(walls[2]->GetTransform()->Position(), {0.01f, 0.01f, 0.01f}).empty());

  // Left standing where it was when the crate is carried off.
  walls[3]->GetTransform()->SetParent(nullptr);
  crate->GetComponent<Rigidbody>()->SetIsKinematic(true);
  crate->GetTransform()->SetPosition({5, 0.5f, 0});
  Steps(engine, 2);
  EXPECT_EQ(world.BulletObjectCount(), 4);
  EXPECT_EQ(down(walls[3]), "Wall3");
  EXPECT_EQ(down(walls[0]), "Wall0");
  EXPECT_NEAR(walls[0]->GetTransform()->Position().x, 4.55f, 0.02f);
}

// A body switched on together with its solids (a box made with its goods)
// puts its compound together once they are all in; whatever asks next, the
// queries, the body's own state or a count of Bullet objects, finds it whole.
TEST(PhysicsBodies, ABodySwitchedOnWithItsSolidsIsWholeToWhateverAsksNext) {
  engine::Engine engine;
  MakeFloor();
  GameObject* model = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
  model->AddComponent<Rigidbody>();
  for (int i = 0; i < 3; ++i)
    MakeBox("Wall" + std::to_string(i), {-0.3f + 0.3f * static_cast<float>(i), 1.2f, 0}, {0.1f, 0.4f, 1})
        ->GetTransform()
        ->SetParent(model->GetTransform());
  model->SetActive(false);
  auto& world = engine.GetSubsystem<engine::PhysicsWorld>();
  auto make = [&](float x) {
    GameObject* crate = engine::Instantiate(model, Vector3(x, 0.5f, 0), Quaternion::Identity());
    crate->SetActive(true);
    return crate;
  };
  auto down = [](float x) {
    RaycastHit hit;
    Physics::Raycast({x, 5, 0}, Vector3::Down(), hit, 10);
    return HitName(hit);
  };

  make(0);
  EXPECT_EQ(down(0.3f), "Wall2");
  EXPECT_EQ(world.BulletObjectCount(), 2);  // the floor and one crate

  GameObject* sleeper = make(3);
  Rigidbody* body = sleeper->GetComponent<Rigidbody>();
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(world.BulletObjectCount(), 3);

  GameObject* thrown = make(-3);
  thrown->GetComponent<Rigidbody>()->SetVelocity({0, 0, 2});
  GameObject* pushed = make(-6);
  pushed->GetComponent<Rigidbody>()->AddForce({0, 0, 2}, engine::ForceMode::VelocityChange);
  Steps(engine, 10);
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(sleeper->GetTransform()->Position(), Vector3(3, 0.5f, 0));
  EXPECT_GT(thrown->GetTransform()->Position().z, 0.2f);
  EXPECT_GT(pushed->GetTransform()->Position().z, 0.2f);
  EXPECT_EQ(down(-2.7f), "Wall2");
}

TEST(PhysicsBodies, DroppedBoxesComeToRestOnTheFloorAndOnEachOther) {
  std::vector<std::string> journal;
  engine::Engine engine;
  MakeFloor()->AddComponent<ContactLog>(&journal);
  GameObject* lower = MakeBox("Lower", {0, 1.5f, 0}, {1, 1, 1});
  lower->AddComponent<Rigidbody>();
  lower->AddComponent<ContactLog>(&journal);
  GameObject* upper = MakeBox("Upper", {0.1f, 3.0f, 0}, {1, 1, 1});
  upper->AddComponent<Rigidbody>();

  engine.RunFor(3.0f);
  const Vector3 a = lower->GetTransform()->Position();
  const Vector3 b = upper->GetTransform()->Position();
  EXPECT_NEAR(a.y, 0.5f, 0.02f);
  EXPECT_NEAR(b.y, 1.5f, 0.03f);
  EXPECT_NEAR(a.x, 0, 0.02f);
  EXPECT_NEAR(b.x, 0.1f, 0.03f);
  EXPECT_LT(Quaternion::Angle(lower->GetTransform()->Rotation(), Quaternion::Identity()), 2.0f);
  EXPECT_LT(upper->GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.05f);
  EXPECT_EQ(Count(journal, "Lower.CollisionEnter(Floor)"), 1);
  EXPECT_EQ(Count(journal, "Floor.CollisionEnter(Lower)"), 1);
  EXPECT_EQ(Count(journal, "Lower.CollisionEnter(Upper)"), 1);
  EXPECT_EQ(Count(journal, "Lower.CollisionExit(Floor)"), 0);

  // Lifting the lower box by hand: the upper one follows it down.
  lower->GetTransform()->SetPosition({4, 0.5f, 0});
  engine.RunFor(1.5f);
  EXPECT_NEAR(upper->GetTransform()->Position().y, 0.5f, 0.03f);
}

// How a pile falls depends on what touches in it alone: boxes dropped and
// thrown away elsewhere meanwhile, whose contacts come and go, change none of
// its poses by a bit.
TEST(PhysicsBodies, APileFallsTheSameWhateverComesAndGoesElsewhere) {
  const auto pile = [](bool busyElsewhere) {
    engine::Engine engine;
    MakeFloor();
    MakeBox("Far floor", {30, -0.5f, 0}, {10, 1, 10});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 8; ++i) {
      const float f = static_cast<float>(i);
      boxes.push_back(MakeBox("Box" + std::to_string(i), {0.35f * (f - 3.5f), 0.6f + 0.9f * f, 0.25f * static_cast<float>(i % 3)},
                              {1, 1, 1}));
      boxes.back()->AddComponent<Rigidbody>();
    }
    std::vector<GameObject*> elsewhere;
    for (int i = 0; i < 240; ++i) {
      if (busyElsewhere && i % 5 == 0) {
        elsewhere.push_back(MakeBox("Dropped", {30 + 0.1f * static_cast<float>(i % 7), 0.55f, 0}, {1, 1, 1}));
        elsewhere.back()->AddComponent<Rigidbody>();
        if (elsewhere.size() > 3) {
          engine::Destroy(elsewhere.front());
          elsewhere.erase(elsewhere.begin());
        }
      }
      engine.Frame(Step);
    }
    std::vector<float> poses;
    for (GameObject* box : boxes) {
      const Vector3 p = box->GetTransform()->Position();
      const Quaternion q = box->GetTransform()->Rotation();
      poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
  };
  const std::vector<float> alone = pile(false);
  ASSERT_LT(alone[1], 1.0f);  // the first box lies on the floor, under the others
  EXPECT_EQ(pile(true), alone);
}

TEST(PhysicsBodies, KinematicHoldsAndDynamicFallsAgain) {
  engine::Engine engine;
  MakeFloor();
  GameObject* box = MakeBox("Box", {0, 3, 0}, {1, 1, 1});
  auto* body = box->AddComponent<Rigidbody>();
  engine.RunFor(0.3f);
  ASSERT_GT(body->Velocity().Magnitude(), 1.0f);

  body->SetIsKinematic(true);
  const Vector3 held = box->GetTransform()->Position();
  engine.RunFor(1.0f);
  EXPECT_EQ(box->GetTransform()->Position(), held);
  EXPECT_EQ(body->Velocity(), Vector3::Zero());

  // A kinematic body follows its transform, and pushes nothing through the floor.
  box->GetTransform()->SetPosition({1, 2, 0});
  engine.RunFor(0.5f);
  EXPECT_EQ(box->GetTransform()->Position(), Vector3(1, 2, 0));

  body->SetIsKinematic(false);
  body->SetVelocity(Vector3::Zero());
  engine.RunFor(2.0f);
  EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.02f);
}

// A kinematic body pushes with the speed of its moves; one put down somewhere
// in a single step (a box taken into the hands) is a teleport and flings
// nothing: at 50 m/s it threw boxes beside it out of the world.
TEST(PhysicsBodies, KinematicPushesWhenItMovesButNotWhenItIsPutSomewhere) {
  struct Case {
    const char* what;
    bool walked;
  };
  for (const Case c : {Case{"walked into the box", true}, Case{"put beside the box at once", false}}) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    MakeFloor();
    GameObject* resting = MakeBox("Resting", {0, 0.5f, 0}, {1, 1, 1});
    auto* body = resting->AddComponent<Rigidbody>();
    GameObject* carried = MakeBox("Carried", {3, 0.5f, 0}, {1, 1, 1});
    carried->AddComponent<Rigidbody>()->SetIsKinematic(true);
    engine.RunFor(1.0f);
    float fastest = 0;
    for (int i = 0; i < 60; ++i) {
      const float x = c.walked ? std::max(0.9f, 1.6f - 0.05f * static_cast<float>(i)) : 0.95f;
      carried->GetTransform()->SetPosition({x, 0.5f, 0});
      engine.Frame(Step);
      fastest = std::max(fastest, body->Velocity().Magnitude());
    }
    const float moved = -resting->GetTransform()->Position().x;
    if (c.walked) {
      EXPECT_GT(moved, 0.04f) << "a kinematic body walked into a box pushes it";
    } else {
      EXPECT_LT(fastest, 5.0f);
      EXPECT_LT(moved, 0.3f);
    }
  }
}

TEST(PhysicsBodies, IgnoredLayersPassAndTheFallStopsBelowTheWorld) {
  engine::Engine engine;
  engine::Log::Capture log;
  MakeFloor()->SetLayer(4);
  GameObject* box = MakeBox("Box", {0, 1.5f, 0}, {1, 1, 1}, 5);
  box->AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(4, 5);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 4));

  engine.RunFor(6.0f);
  const float y = box->GetTransform()->Position().y;
  EXPECT_LT(y, -95.0f);
  EXPECT_GT(y, -110.0f);
  EXPECT_TRUE(log.Contains("no longer simulated"));
  engine.RunFor(1.0f);
  EXPECT_EQ(box->GetTransform()->Position().y, y);

  // Put back by the game, it falls again, now onto the floor.
  Physics::IgnoreLayerCollision(4, 5, false);
  box->GetTransform()->SetPosition({0, 1.5f, 0});
  engine.RunFor(2.0f);
  EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.02f);
}

// A scene sets its layers up before anything of it is in the world.
TEST(PhysicsBodies, LayersSetUpBeforeAnythingIsInTheWorldHoldFromTheStart) {
  engine::Engine engine;
  Physics::IgnoreLayerCollision(4, 5);
  MakeFloor()->SetLayer(4);
  GameObject* passes = MakeBox("Passes", {-2, 0.5f, 0}, {1, 1, 1}, 5);
  GameObject* rests = MakeBox("Rests", {2, 0.5f, 0}, {1, 1, 1}, 6);
  for (GameObject* go : {passes, rests}) go->AddComponent<Rigidbody>();
  engine.RunFor(1.0f);
  EXPECT_LT(passes->GetTransform()->Position().y, -1.0f);
  EXPECT_NEAR(rests->GetTransform()->Position().y, 0.5f, 0.02f);
}

// Nothing moves, yet the world must notice: a new layer, a child turned into
// a trigger.
TEST(PhysicsBodies, ALayerOrTriggerChangeAloneReachesTheNextStep) {
  engine::Engine engine;
  MakeFloor()->SetLayer(4);
  Physics::IgnoreLayerCollision(4, 5);
  GameObject* byLayer = MakeBox("ByLayer", {-2, 0.5f, 0}, {1, 1, 1});
  byLayer->AddComponent<Rigidbody>();
  GameObject* byTrigger = MakeBox("ByTrigger", {2, 0.5f, 0}, {1, 1, 1});
  byTrigger->AddComponent<Rigidbody>();
  engine.RunFor(4.0f);
  ASSERT_TRUE(byLayer->GetComponent<Rigidbody>()->IsSleeping());
  ASSERT_TRUE(byTrigger->GetComponent<Rigidbody>()->IsSleeping());

  byLayer->SetLayer(5);
  byTrigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
  engine.RunFor(1.0f);
  EXPECT_LT(byLayer->GetTransform()->Position().y, -1.0f);
  EXPECT_LT(byTrigger->GetTransform()->Position().y, -1.0f);
}

TEST(PhysicsBodies, TemplateCopiesGetTheirOwnBodies) {
  engine::Engine engine;
  MakeFloor();
  GameObject* model = MakeBox("Crate", {0, 2, 0}, {1, 1, 1});
  model->AddComponent<Rigidbody>()->SetMass(3);
  model->SetActive(false);

  GameObject* a = engine::Instantiate(model, Vector3(-2, 2, 0), Quaternion::Identity());
  GameObject* b = engine::Instantiate(model, Vector3(2, 4, 0), Quaternion::Identity());
  a->SetActive(true);
  b->SetActive(true);
  auto& world = engine.GetSubsystem<engine::PhysicsWorld>();
  EXPECT_EQ(world.BodyCount(), 2);
  engine.RunFor(2.5f);
  EXPECT_NEAR(a->GetTransform()->Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b->GetTransform()->Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(b->GetTransform()->Position().x, 2, 0.02f);
  EXPECT_EQ(model->GetTransform()->Position(), Vector3(0, 2, 0));
  EXPECT_EQ(b->GetComponent<Rigidbody>()->Mass(), 3);

  engine.Destroy(a);
  engine.Frame(Step);
  EXPECT_EQ(world.BodyCount(), 1);
  EXPECT_EQ(world.ColliderCount(), 2);  // the floor and b
}

// ------------------------------------------------------------------ character body

struct CharacterScene {
  GameObject* player;
  engine::CharacterBody* body;

  explicit CharacterScene(const Vector3& start = {0, 1, 0}) {
    MakeFloor();
    player = GameObject::Create("Player");
    player->GetTransform()->SetPosition(start);
    body = player->AddComponent<engine::CharacterBody>();
  }
  Vector3 Position() const { return player->GetTransform()->Position(); }
  // What the player's walking does each frame: walk, then sink if airborne.
  void Walk(const Vector3& velocity, float dt) {
    body->Move(velocity * dt);
    if (!body->IsGrounded()) body->Move(Physics::Gravity() * dt);
  }
};

TEST(PhysicsCharacter, SlidesAlongAWallStaysGroundedAndSinksPastTheEdge) {
  engine::Engine engine;
  CharacterScene scene;
  MakeBox("Wall", {2, 1.5f, 0}, {1, 3, 10});  // face at x = 1.5
  scene.body->Move({0, -0.05f, 0});
  ASSERT_TRUE(scene.body->IsGrounded());
  EXPECT_NEAR(scene.Position().y, 1.0f, 0.01f);

  const float dt = 1.0f / 60;
  const Vector3 diagonal = Vector3(1, 0, 1).Normalized() * 4.0f;
  for (int i = 0; i < 60; ++i) {
    scene.Walk(diagonal, dt);
    ASSERT_TRUE(scene.body->IsGrounded()) << "frame " << i;
  }
  const Vector3 p = scene.Position();
  EXPECT_LE(p.x, 1.0f + 1e-3f);  // radius 0.5 from the wall face
  EXPECT_GT(p.x, 0.9f);
  EXPECT_GT(p.z, 2.5f);  // kept sliding along it
  EXPECT_NEAR(p.y, 1.0f, 0.01f);
  EXPECT_TRUE(engine::Any(scene.body->LastCollisionFlags(), engine::CollisionFlags::Below));

  // Off the end of the floor (z = 5): no ground, so the walk sinks.
  bool leftGround = false;
  for (int i = 0; i < 60; ++i) {
    scene.Walk({0, 0, 4}, dt);
    leftGround |= !scene.body->IsGrounded();
  }
  EXPECT_TRUE(leftGround);
  EXPECT_FALSE(scene.body->IsGrounded());
  EXPECT_LT(scene.Position().y, 0.0f);
  EXPECT_GT(scene.Position().z, 5.5f);
}

TEST(PhysicsCharacter, ClimbsLowStepsOnly) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  for (const Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.stepHeight);
    engine::Engine engine;
    CharacterScene scene;
    MakeBox("Step", {0, c.stepHeight * 0.5f, 3}, {4, c.stepHeight, 2});  // near edge at z = 2
    scene.body->Move({0, -0.05f, 0});
    for (int i = 0; i < 90; ++i) scene.Walk({0, 0, 2}, 1.0f / 60);
    const Vector3 p = scene.Position();
    EXPECT_TRUE(scene.body->IsGrounded());
    if (c.climbs) {
      EXPECT_NEAR(p.y, 1.0f + c.stepHeight, 0.02f);
      EXPECT_GT(p.z, 2.5f);
    } else {
      // Stopped at the step's face (z = 2 less the radius), give or take the skin.
      EXPECT_NEAR(p.y, 1.0f, 0.02f);
      EXPECT_GT(p.z, 1.49f);
      EXPECT_LT(p.z, 1.5f + scene.body->SkinWidth());
    }
  }
}

TEST(PhysicsCharacter, DisabledBodyNeitherMovesNorBlocksAndTriggersSeeIt) {
  std::vector<std::string> journal;
  engine::Engine engine;
  CharacterScene scene;
  scene.player->AddComponent<ContactLog>(&journal);
  MakeBox("CashierTrigger", {0, 1, 3}, {2, 2, 2}, 0, true);
  scene.body->Move({0, -0.05f, 0});

  // Trigger volumes do not block the body, and it counts as a body for them.
  for (int i = 0; i < 30; ++i) scene.body->Move({0, 0, 0.1f});
  EXPECT_NEAR(scene.Position().z, 3.0f, 1e-3f);
  engine.Frame(Step);
  EXPECT_EQ(journal, (std::vector<std::string>{"Player.TriggerEnter(CashierTrigger)"}));

  journal.clear();
  scene.body->SetEnabled(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"Player.TriggerExit(CashierTrigger)"}));
  EXPECT_EQ(scene.body->Move({0, 0, 1}), engine::CollisionFlags::None);
  EXPECT_NEAR(scene.Position().z, 3.0f, 1e-3f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, hit, 20));

  // Put back elsewhere by the game and switched on again: walks from there.
  scene.player->GetTransform()->SetPosition({-2, 1, 0});
  scene.body->SetEnabled(true);
  scene.body->Move({0, -0.05f, 0});
  EXPECT_TRUE(scene.body->IsGrounded());
  scene.body->Move({0, 0, 0.5f});
  EXPECT_NEAR(scene.Position().z, 0.5f, 1e-3f);
  EXPECT_NEAR(scene.Position().x, -2.0f, 1e-3f);
}

TEST(PhysicsCharacter, PushedOutOfAnOverlap) {
  engine::Engine engine;
  CharacterScene scene;
  scene.body->Move({0, -0.05f, 0});
  // A crate put down where the player stands, overlapping it by 0.3.
  MakeBox("Crate", {0.7f, 1, 0}, {1, 2, 1});
  scene.body->Move(Vector3::Zero());
  EXPECT_LT(scene.Position().x, 0.0f - 0.2f + 0.08f);  // out to within the skin
  // And the crate then blocks walking into it.
  for (int i = 0; i < 20; ++i) scene.body->Move({0.1f, 0, 0});
  EXPECT_LT(scene.Position().x, -0.2f + 0.01f);
}

// Standing still, the player feels for its support every frame: whatever
// takes the support away, it sinks on the next frames. Also while something
// out of its reach moves every frame, so the world changes all the time.
TEST(PhysicsCharacter, StandingStillFeelsEveryChangeOfItsSupport) {
  struct Case {
    const char* name;
    int plinthLayer;
    bool layersIgnored;  // from the start
    void (*change)(GameObject& plinth);
    float endsAt;  // the player's height after the change
    bool onABody = false;  // the plinth a solid of a kinematic body below it
  };
  const Case cases[] = {
      {"switched off", 0, false, [](GameObject& p) { p.GetComponent<BoxCollider>()->SetEnabled(false); }, 1.0f},
      {"lowered", 0, false, [](GameObject& p) { p.GetTransform()->SetPosition({0, 0.3f, 0}); }, 1.8f},
      {"made a trigger", 0, false, [](GameObject& p) { p.GetComponent<BoxCollider>()->SetIsTrigger(true); }, 1.0f},
      {"its layer no longer collides", 3, false, [](GameObject&) { Physics::IgnoreLayerCollision(0, 3); }, 1.0f},
      {"moved to a layer that does not collide", 0, true, [](GameObject& p) { p.SetLayer(3); }, 1.0f},
      {"replaced by a lower one", 0, false,
       [](GameObject& p) {
         p.GetComponent<BoxCollider>()->SetEnabled(false);
         MakeBox("Lower", {0, 0.3f, 0}, {2, 1, 2});
       },
       1.8f},
      {"a body's solid moved to a layer that does not collide", 0, true, [](GameObject& p) { p.SetLayer(3); }, 1.0f,
       true},
      {"a body's solid lowered", 0, false, [](GameObject& p) { p.GetTransform()->SetLocalPosition({0, 0.3f, 0}); },
       1.8f, true},
  };
  for (const bool busy : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (busy ? ", something far off moving" : ""));
      engine::Engine engine;
      if (c.layersIgnored) Physics::IgnoreLayerCollision(0, 3);
      GameObject* plinth = MakeBox("Plinth", {0, 0.5f, 0}, {2, 1, 2}, c.plinthLayer);
      if (c.onABody) {
        GameObject* base = GameObject::Create("Base");
        base->AddComponent<Rigidbody>()->SetIsKinematic(true);
        plinth->GetTransform()->SetParent(base->GetTransform(), true);
      }
      GameObject* farOff = MakeBox("Far off", {20, 0.5f, 0}, {1, 1, 1});
      CharacterScene scene({0, 2.05f, 0});
      float shove = 0.01f;
      auto stand = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
          if (busy) farOff->GetTransform()->SetPosition(farOff->GetTransform()->Position() + Vector3(shove, 0, 0));
          shove = -shove;
          scene.Walk(Vector3::Zero(), Step);
          engine.Frame(Step);
        }
      };
      stand(30);
      ASSERT_TRUE(scene.body->IsGrounded());
      ASSERT_NEAR(scene.Position().y, 2.0f, 0.02f);
      c.change(*plinth);
      stand(30);
      EXPECT_TRUE(scene.body->IsGrounded());
      EXPECT_NEAR(scene.Position().y, c.endsAt, 0.02f);
    }
}

// ------------------------------------------------------------------ sleeping

// Bodies at rest fall asleep beside the standing player and on a kinematic
// body at rest, stay exactly where they are, and wake when either moves.
// Boxes put back where they lay sleep from their first step on, where they
// were put (a saved pose a few millimetres high included, and one lying
// across a gap); one put back in the air falls all the same, and a sleeper
// wakes when something lands on it. Each box's collider comes before its
// body, so it briefly is scenery that wakes the sleepers around it.
TEST(PhysicsSleep, BodiesPutBackAtRestSleepFromTheirFirstStep) {
  engine::Engine engine;
  MakeFloor();
  struct Case {
    const char* name;
    Vector3 at;
    bool asleep;
    float restsAt;
  };
  const Case cases[] = {
      {"on the floor", {0, 0.5f, 0}, true, 0.5f},
      {"on the first", {0.2f, 1.5f, 0}, true, 1.5f},
      {"in the air", {3, 2.0f, 0}, false, 0.5f},
      {"5 mm high", {-3, 0.505f, 3}, true, 0.505f},
      {"left of a gap", {-3.6f, 0.5f, 0}, true, 0.5f},
      {"right of the gap", {-2.4f, 0.5f, 0}, true, 0.5f},
      {"across the gap", {-3, 1.5f, 0}, true, 1.5f},
  };
  std::vector<GameObject*> boxes;
  for (const Case& c : cases) {
    boxes.push_back(MakeBox(c.name, c.at, {1, 1, 1}));
    auto* body = boxes.back()->AddComponent<Rigidbody>();
    body->SetEnabled(false);
    body->SleepOnceAtRest();  // asked before the body is in the world
    body->SetEnabled(true);
  }
  Steps(engine, 1);
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(boxes[i]->GetComponent<Rigidbody>()->IsSleeping(), cases[i].asleep);
    if (cases[i].asleep) {
      EXPECT_EQ(boxes[i]->GetTransform()->Position(), cases[i].at);
    }
  }
  engine.RunFor(2.0f);
  for (size_t i = 0; i < boxes.size(); ++i)
    EXPECT_NEAR(boxes[i]->GetTransform()->Position().y, cases[i].restsAt, 0.03f) << cases[i].name;

  // Asked once: a sleeper woken later settles as any body does.
  GameObject* dropped = MakeBox("Dropped", {0.1f, 3.5f, 0}, {1, 1, 1});
  dropped->AddComponent<Rigidbody>();
  engine.RunFor(0.6f);
  EXPECT_FALSE(boxes[1]->GetComponent<Rigidbody>()->IsSleeping());
  engine.RunFor(3.0f);
  EXPECT_NEAR(dropped->GetTransform()->Position().y, 2.5f, 0.05f);
}

TEST(PhysicsSleep, RestingBoxesSleepBesideTheStillPlayerAndWakeWhenThingsMove) {
  engine::Engine engine;
  CharacterScene scene;
  scene.body->Move({0, -0.05f, 0});
  // A stack of two against the player's side, and a crate on a kinematic stand.
  GameObject* lower = MakeBox("Lower", {1.0f, 0.5f, 0}, {1, 1, 1});
  GameObject* upper = MakeBox("Upper", {1.0f, 1.5f, 0}, {1, 1, 1});
  GameObject* stand = MakeBox("Stand", {-2.0f, 0.25f, 0}, {1, 0.5f, 1});
  stand->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* crate = MakeBox("Crate", {-2.0f, 1.0f, 0}, {0.8f, 1, 0.8f});
  const std::vector<GameObject*> boxes{lower, upper, crate};
  for (GameObject* go : boxes) go->AddComponent<Rigidbody>();
  auto asleep = [](GameObject* go) { return go->GetComponent<Rigidbody>()->IsSleeping(); };
  // The player walks on the spot every frame, as the game has it do.
  auto idle = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      scene.Walk(Vector3::Zero(), Step);
      engine.Frame(Step);
    }
  };

  idle(200);
  std::vector<Vector3> rested;
  for (GameObject* go : boxes) {
    EXPECT_TRUE(asleep(go)) << go->name;
    rested.push_back(go->GetTransform()->Position());
  }
  idle(200);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(asleep(boxes[i])) << boxes[i]->name;
    EXPECT_EQ(boxes[i]->GetTransform()->Position(), rested[i]) << boxes[i]->name << " crept";
  }

  // The player steps into the stack: both wake; the crate far away sleeps on.
  scene.body->Move({0.2f, 0, 0});
  engine.Frame(Step);
  EXPECT_FALSE(asleep(lower));
  EXPECT_FALSE(asleep(upper));
  EXPECT_TRUE(asleep(crate));

  // The stand is lowered: the crate wakes and comes down onto it.
  stand->GetTransform()->SetPosition({-2.0f, 0.15f, 0});
  engine.Frame(Step);
  EXPECT_FALSE(asleep(crate));
  engine.RunFor(1.5f);
  EXPECT_NEAR(crate->GetTransform()->Position().y, 0.9f, 0.02f);
}

// A walker without a body (a customer) wakes the sleepers it comes up to,
// wherever and however they came to lie there, and none farther off.
TEST(PhysicsSleep, AWalkerWithoutABodyWakesTheSleepersItReaches) {
  engine::Engine engine;
  MakeFloor();
  struct Case {
    const char* name;
    Vector3 madeAt;
    float x;  // where it lies along the walk
  };
  const Case cases[] = {
      {"dropped from high up", {-2, 3.0f, 0}, -2},
      {"put there by the game", {3, 0.5f, 4}, 0},
      {"moved to another layer", {2, 0.5f, 0}, 2},
  };
  std::vector<GameObject*> boxes;
  for (const Case& c : cases) {
    boxes.push_back(MakeBox(c.name, c.madeAt, {1, 1, 1}));
    boxes.back()->AddComponent<Rigidbody>();
  }
  GameObject* aside = MakeBox("Aside", {0, 0.5f, 2.5f}, {1, 1, 1});
  aside->AddComponent<Rigidbody>();
  auto asleep = [](GameObject* go) { return go->GetComponent<Rigidbody>()->IsSleeping(); };
  engine.RunFor(3.0f);
  boxes[1]->GetTransform()->SetPosition({0, 0.5f, 0});
  boxes[2]->SetLayer(1);
  engine.RunFor(3.0f);
  for (GameObject* go : boxes) ASSERT_TRUE(asleep(go)) << go->name;
  ASSERT_TRUE(asleep(aside));

  // It passes alongside, 2 cm from their sides, pushing nothing.
  GameObject* walker = GameObject::Create("Walker");
  walker->GetTransform()->SetPosition({-4, 0, 0.82f});
  walker->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, Vector3{0, 0.9f, 0});
  for (int i = 0; i <= 160; ++i) {
    const float x = -4 + 0.05f * static_cast<float>(i);
    walker->GetTransform()->SetPosition({x, 0, 0.82f});
    engine.Frame(Step);
    for (size_t j = 0; j < boxes.size(); ++j) {
      const float ahead = cases[j].x - x;
      if (ahead > 1.2f) {
        EXPECT_TRUE(asleep(boxes[j])) << cases[j].name << " woken " << ahead << " m ahead";
      } else if (std::fabs(ahead) < 0.5f) {
        EXPECT_FALSE(asleep(boxes[j])) << cases[j].name << " asleep beside it";
      }
    }
    EXPECT_TRUE(asleep(aside)) << "woken from " << x;
  }
}

// Scenery without a body taken from under a sleeping box in one move wakes
// what rested on it at the old place (the box falls) and what lies at the
// new one, but nothing in between.
TEST(PhysicsSleep, SceneryMovedAtOnceWakesBothPlacesAndNothingBetween) {
  engine::Engine engine;
  MakeFloor();
  GameObject* shelf = MakeBox("Shelf", {-3, 1.0f, 0}, {1.2f, 0.1f, 1.2f});
  GameObject* onShelf = MakeBox("OnShelf", {-3, 1.55f, 0}, {1, 1, 1});
  GameObject* there = MakeBox("There", {3, 0.5f, 0}, {1, 1, 1});
  GameObject* between = MakeBox("Between", {0, 0.5f, 0}, {1, 1, 1});
  for (GameObject* go : {onShelf, there, between}) go->AddComponent<Rigidbody>();
  auto asleep = [](GameObject* go) { return go->GetComponent<Rigidbody>()->IsSleeping(); };
  engine.RunFor(3.0f);
  for (GameObject* go : {onShelf, there, between}) ASSERT_TRUE(asleep(go)) << go->name;

  // Just clear of the top of the box there.
  shelf->GetTransform()->SetPosition({3, 1.08f, 0});
  engine.Frame(Step);
  EXPECT_FALSE(asleep(onShelf));
  EXPECT_FALSE(asleep(there));
  EXPECT_TRUE(asleep(between));
  engine.RunFor(1.5f);
  EXPECT_NEAR(onShelf->GetTransform()->Position().y, 0.5f, 0.02f) << "fell to the floor";
}

// Boxes asleep in a trigger volume stay in it, step after step, and learn of
// every change: one put to sleep the step it got in, the volume shifted off
// one of them, another box switched off.
TEST(PhysicsSleep, SleepersInAVolumeKeepTheirContactsCurrent) {
  std::vector<std::string> journal;
  engine::Engine engine;
  MakeFloor();
  GameObject* zone = MakeBox("Zone", {0, 1.5f, 0}, {2, 3, 2}, 0, true);
  GameObject* lying = MakeBox("Lying", {-0.3f, 0.5f, 0}, {0.5f, 1, 0.5f});
  lying->AddComponent<Rigidbody>();
  lying->AddComponent<ContactLog>(&journal);
  GameObject* other = MakeBox("Other", {0.5f, 0.5f, 0.6f}, {0.5f, 1, 0.5f});
  other->AddComponent<Rigidbody>();
  other->AddComponent<ContactLog>(&journal);
  // Floats in from the side at 2 m/s.
  GameObject* drifting = MakeBox("Drifting", {3, 2, 0}, {1, 1, 1});
  auto* drift = drifting->AddComponent<Rigidbody>();
  drift->SetUseGravity(false);
  drifting->AddComponent<ContactLog>(&journal);
  auto asleep = [](GameObject* go) { return go->GetComponent<Rigidbody>()->IsSleeping(); };
  engine.RunFor(4.0f);
  ASSERT_TRUE(asleep(lying));
  ASSERT_TRUE(asleep(other));

  drift->SetVelocity({-2, 0, 0});
  journal.clear();
  int steps = 0;
  while (drifting->GetTransform()->Position().x - 0.5f >= 1.0f && steps++ < 100) engine.Frame(Step);
  // In by less than a step's way, not yet reported: asleep from here on.
  ASSERT_LT(drifting->GetTransform()->Position().x - 0.5f, 1.0f);
  EXPECT_EQ(Count(journal, "Drifting.TriggerEnter(Zone)"), 0);
  drift->Sleep();
  journal.clear();
  Steps(engine, 40);
  EXPECT_TRUE(asleep(drifting));
  EXPECT_EQ(Count(journal, "Drifting.TriggerEnter(Zone)"), 1);
  EXPECT_EQ(Count(journal, "Drifting.TriggerStay(Zone)"), 39);
  EXPECT_EQ(Count(journal, "Lying.TriggerStay(Zone)"), 40);
  EXPECT_EQ(Count(journal, "Other.TriggerStay(Zone)"), 40);

  // The volume shifts a little, off the drifting box's side only.
  journal.clear();
  zone->GetTransform()->SetPosition({-0.1f, 1.5f, 0});
  Steps(engine, 5);
  EXPECT_EQ(Count(journal, "Drifting.TriggerExit(Zone)"), 1);
  EXPECT_EQ(Count(journal, "Drifting.TriggerStay(Zone)"), 0);
  EXPECT_EQ(Count(journal, "Lying.TriggerStay(Zone)"), 5);
  EXPECT_TRUE(asleep(lying));

  // A box switched off leaves; the one beside it stays in.
  journal.clear();
  other->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(engine, 5);
  EXPECT_EQ(Count(journal, "Other.TriggerExit(Zone)"), 1);
  EXPECT_EQ(Count(journal, "Other.TriggerStay(Zone)"), 0);
  EXPECT_EQ(Count(journal, "Lying.TriggerStay(Zone)"), 5);
}

// Taking objects out of the world leaves the contacts of the others alone:
// crates that stay in a trigger volume are neither let out nor let in again.
TEST(PhysicsTriggers, ContactsOfOthersSurviveRemovals) {
  std::vector<std::string> journal;
  engine::Engine engine;
  GameObject* volume = MakeBox("Volume", {0, 0, 0}, {10, 2, 10}, 0, true);
  volume->AddComponent<ContactLog>(&journal);
  std::vector<GameObject*> crates;
  for (int i = 0; i < 20; ++i) {
    const Vector3 at(-4.5f + 0.45f * static_cast<float>(i), 0, 0.1f * static_cast<float>(i % 3));
    GameObject* crate = MakeBox("Crate" + std::to_string(i), at, {0.4f, 0.4f, 0.4f});
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    crates.push_back(crate);
  }
  Steps(engine, 2);
  for (GameObject* crate : crates) EXPECT_EQ(Count(journal, "Volume.TriggerEnter(" + crate->name + ")"), 1);

  journal.clear();
  for (size_t i = 0; i < crates.size(); i += 2) engine.Destroy(crates[i]);
  Steps(engine, 3);
  for (size_t i = 0; i < crates.size(); ++i) {
    const std::string name = "Crate" + std::to_string(i);
    SCOPED_TRACE(name);
    const bool removed = i % 2 == 0;
    EXPECT_EQ(Count(journal, "Volume.TriggerExit(" + name + ")"), removed ? 1 : 0);
    EXPECT_EQ(Count(journal, "Volume.TriggerEnter(" + name + ")"), 0);
    EXPECT_EQ(Count(journal, "Volume.TriggerStay(" + name + ")") >= 2, !removed);
  }

  // The volume moves away: the crates left go out once each.
  journal.clear();
  volume->GetTransform()->SetPosition({0, 10, 0});
  Steps(engine, 2);
  for (size_t i = 1; i < crates.size(); i += 2)
    EXPECT_EQ(Count(journal, "Volume.TriggerExit(" + crates[i]->name + ")"), 1);
}

}  // namespace
