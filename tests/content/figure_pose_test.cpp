// The customers' poses: what the window shows of their animator's states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/art/CustomerModels.h"
#include "content/art/FigurePose.h"
#include "content/builder/Node.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PoseDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

using content::FigurePose;
using content::Node;
using engine::Vector3;

namespace {

// One simulated frame. Run moves the customer by velocity * Step for each frame, so velocities are
// in units per simulated second.
constexpr float Step = 1.0f / 60;

// A customer with an engine of its own. The engine is a member, so it exists before the
// constructor body builds the object, and each test case starts from a fresh state. The raw
// pointers are only looked up here, never deleted.
class Customer {
 public:
  Customer() {
    Node templates = Node::Root("Templates");
    object = content::CustomerModels::Build(templates).front().Get();
    // Moved by the test, not by a walking agent.
    object->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    pose = object->GetComponent<FigurePose>();
    animator = object->GetComponent<engine::Animator>();
  }

  // Frames of the game, each drawn (posed), the customer moving at `velocity`.
  void Run(float seconds, const Vector3& velocity = {}) {
    // Adding 0.5 rounds to the nearest frame: 0.05 s gives 3 frames and 1.2 s gives 72. Plain
    // truncation could lose a frame when the float quotient falls just below a whole number.
    for (int i = 0; i < static_cast<int>(seconds / Step + 0.5f); ++i) {
      // The move comes before the frame, so the update and the pose drawn after it both see the
      // new position.
      object->GetTransform()->SetPosition(object->GetTransform()->Position() + velocity * Step);
      engine.Frame(Step);
      engine::PoseDriver::PoseAll(engine);
    }
  }
  // A hand's place relative to the customer's feet (+z ahead, +x right).
  Vector3 Hand(bool right) const {
    // Subtracting the feet takes the customer's travel out of the result. The difference is not
    // rotated, so it reads as ahead and right only while the customer keeps its initial facing.
    engine::Transform* arm = right ? pose->armRight.Get() : pose->armLeft.Get();
    return arm->Find("Hand")->Position() - object->GetTransform()->Position();
  }
  float Head() const { return pose->torso->Find("Head")->Position().y - object->GetTransform()->Position().y; }
  void Show(const char* prop, bool shown) { object->GetTransform()->Find(prop)->GetGameObject()->SetActive(shown); }

  engine::Engine engine;
  engine::GameObject* object = nullptr;
  FigurePose* pose = nullptr;
  engine::Animator* animator = nullptr;
};

TEST(FigurePose, TheWalkCycleKeepsPaceWithTheGroundCovered) {
  std::vector<float> cycles;
  for (float speed : {1.0f, 2.0f}) {
    Customer c;
    c.Run(0.5f);
    EXPECT_EQ(c.pose->CurrentAction(), FigurePose::Action::Stand);
    // The count runs on across phases, so the walk is measured as a difference from here.
    const float before = c.pose->Cycles();
    c.Run(3, {speed, 0, 0});
    EXPECT_EQ(c.pose->CurrentAction(), FigurePose::Action::Walk);
    EXPECT_NEAR(c.pose->Speed(), speed, 0.05f);
    cycles.push_back(c.pose->Cycles() - before);
    // The legs swing against each other, the arms against the legs.
    const Vector3 left = c.pose->legLeft->LocalRotation().EulerAngles();
    const Vector3 right = c.pose->legRight->LocalRotation().EulerAngles();
    // Brings angles from 0 to 360 into -180 to 180: a leg at 340 becomes -20 and can be compared
    // with the other at 20.
    auto signedX = [](float x) { return x > 180 ? x - 360 : x; };
    EXPECT_NEAR(signedX(left.x), -signedX(right.x), 1.0f);
    // Standing again, the cycle stops.
    c.Run(1.5f);
    // The 1.5 seconds let the walk die away before the count is taken as stopped.
    EXPECT_EQ(c.pose->CurrentAction(), FigurePose::Action::Stand);
    const float stopped = c.pose->Cycles();
    c.Run(1);
    EXPECT_NEAR(c.pose->Cycles(), stopped, 0.01f);
  }
  EXPECT_NEAR(cycles[1] / cycles[0], 2, 0.15f) << "twice the speed, twice the steps";
  // Three seconds at speed 1 cover 3 m, and 3 / 1.3 is about 2.3 cycles; the tolerance leaves room
  // for starting up.
  EXPECT_NEAR(cycles[0], 3.0f / 1.3f, 0.4f) << "a full cycle every 1.3 m";
}

TEST(FigurePose, EveryStateOfTheAnimatorHasAPoseOfItsOwn) {
  Customer standing;
  standing.Run(1);
  // Resting places of an idle customer, the baseline that the poses below are measured against.
  const Vector3 restRight = standing.Hand(true), restLeft = standing.Hand(false);
  const float restHead = standing.Head();

  struct Case {
    const char* state;
    const char* prop;  // shown in a hand, or none
    FigurePose::Action action;
  };
  // HoldCard stands twice: the same state must give the card or the cash pose depending on which
  // prop is shown.
  const Case cases[] = {
      {"HighPick", nullptr, FigurePose::Action::PickHigh},
      {"MiddlePick", nullptr, FigurePose::Action::PickMiddle},
      {"LowPick", nullptr, FigurePose::Action::PickLow},
      {"HoldCard", "Bankcard", FigurePose::Action::PayCard},
      {"HoldCard", "CashHandy", FigurePose::Action::PayCash},
      {"HipWaitNoMirror", nullptr, FigurePose::Action::HandsOnHips},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.state) + (k.prop ? std::string(" with ") + k.prop : ""));
    Customer c;
    if (k.prop) c.Show(k.prop, true);
    c.animator->Play(k.state);
    c.Run(1.2f);  // the reach is full after a fifth of the clip
    EXPECT_EQ(c.pose->CurrentAction(), k.action);
    const Vector3 right = c.Hand(true), left = c.Hand(false);
    switch (k.action) {
      case FigurePose::Action::PickHigh:
        EXPECT_GT(right.y, restHead) << "the hand over the head, at the top shelf";
        break;
      case FigurePose::Action::PickMiddle:
        EXPECT_GT(right.z, 0.45f) << "the arm ahead";
        // Passes from 0.25 to 0.75 above the resting hand.
        EXPECT_NEAR(right.y, restRight.y + 0.5f, 0.25f) << "at chest height";
        break;
      case FigurePose::Action::PickLow:
        EXPECT_LT(c.Head(), restHead - 0.2f) << "bent down";
        EXPECT_LT(right.y, restRight.y) << "the hand low";
        break;
      case FigurePose::Action::PayCard:
        EXPECT_GT(right.z, 0.45f) << "the card held out";
        EXPECT_LT(left.z, 0.1f) << "with one hand";
        break;
      case FigurePose::Action::PayCash:
        EXPECT_GT(right.z, 0.3f);
        EXPECT_GT(left.z, 0.3f) << "both hands with the notes";
        break;
      case FigurePose::Action::HandsOnHips:
        // Right is +x, so elbows-out hands move apart: the right one further to plus, the left one
        // further to minus.
        EXPECT_GT(right.x, restRight.x + 0.05f);
        EXPECT_LT(left.x, restLeft.x - 0.05f);
        break;
      default:
        // A case added without checks of its own fails here instead of passing unnoticed.
        ADD_FAILURE();
    }
  }
}

TEST(FigurePose, AHandCarryingTheBasketOrTheBagStopsSwinging) {
  Customer c;
  c.Show("Shopping Basket", true);
  c.Run(0.5f);
  std::vector<float> right, left;
  // Each sample is 3 frames; 40 of them make 2 s and 3 m, over two full cycles, so both ends of
  // the swing are caught.
  for (int i = 0; i < 40; ++i) {
    c.Run(0.05f, {1.5f, 0, 0});
    right.push_back(c.Hand(true).z);
    left.push_back(c.Hand(false).z);
  }
  // Distance between the furthest points reached. The list must not be empty, since the iterators
  // are dereferenced.
  auto spread = [](const std::vector<float>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  // The body's own sway still moves the holding hand a little.
  EXPECT_GT(spread(left), 0.2f) << "the free arm swings";
  EXPECT_LT(spread(right), spread(left) / 4) << "the basket stays in front";

  // Carrying the bag out: the left arm is the one that holds still.
  c.Show("Shopping Basket", false);
  c.Show("Paper bag", true);
  c.animator->SetLayerWeight(1, 1);
  // Half a second of walking goes unsampled, so the change of carrying arm does not count as
  // swing.
  c.Run(0.5f, {1.5f, 0, 0});
  // Samples from the basket walk would otherwise widen both spreads.
  right.clear();
  left.clear();
  for (int i = 0; i < 40; ++i) {
    c.Run(0.05f, {1.5f, 0, 0});
    right.push_back(c.Hand(true).z);
    left.push_back(c.Hand(false).z);
  }
  EXPECT_GT(spread(right), 0.2f);
  EXPECT_LT(spread(left), spread(right) / 4);
}

}  // namespace
