#pragma once

#include "content/art/Figure.h"
#include "engine/animation/PoseDriver.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Turns a Figure's joints to show what its animator says it does: a walk
// cycle whose pace follows how fast the figure really moves (its walking
// agent's speed), standing, reaching up, ahead or down for goods, holding
// out a card or cash, hands on the hips, scanning at a till; an arm that
// holds the basket or the paper bag stops swinging. Poses blend into each
// other over a few frames.
class FigurePose : public engine::PoseDriver {
  ENGINE_COMPONENT(FigurePose)
 public:
  enum class Action { Stand, Walk, PickHigh, PickMiddle, PickLow, PayCard, PayCash, HandsOnHips, Scan };

  // Poses `joints` (built on `body`) as `animator` says.
  static FigurePose* AddTo(const Node& body, const Figure::Joints& joints, engine::Animator* animator);

  engine::Ref<engine::Transform> legLeft, legRight, torso, armLeft, armRight;
  engine::Ref<engine::Animator> animator;
  // Held in the right hand: the basket, the card, the cash; in the left: the paper bag.
  engine::Ref<engine::GameObject> basket, card, cash, bag;
  float stride = 1.3f;  // metres a full walk cycle (two steps) covers

  Action CurrentAction() const { return action_; }
  // Walk cycles so far and the pace now, in metres a second.
  float Cycles() const { return cycles_; }
  float Speed() const { return speed_; }

 protected:
  void Pose(float deltaTime) override;

 private:
  struct Angles {
    engine::Vector3 legLeft, legRight, torso, armLeft, armRight;
  };
  Action Choose() const;
  Angles Target(Action action, float stateTime) const;

  Angles now_;
  engine::Vector3 last_;
  bool placed_ = false;
  float speed_ = 0, cycles_ = 0, time_ = 0;
  Action action_ = Action::Stand;
};

}  // namespace content
