#include "content/art/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"

namespace content {

using engine::Vector3;

namespace {

constexpr float TwoPi = 6.28318531f;
// Below this pace (metres a second) a figure stands; from twice it walks fully.
constexpr float WalkFrom = 0.25f;

bool Shown(const engine::Ref<engine::GameObject>& prop) { return prop && prop->ActiveInHierarchy(); }

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Angles are Euler degrees of a joint. A limb hangs down, so a negative
// turn about x swings it forwards; the torso stands up, so a positive one
// bends it forwards. A positive turn about z lifts the right arm out and
// brings the left one in.
void Set(const engine::Ref<engine::Transform>& joint, const Vector3& euler) {
  if (joint) joint->SetLocalRotation(engine::Quaternion::Euler(euler));
}

}  // namespace

FigurePose* FigurePose::AddTo(const Node& body, const Figure::Joints& joints, engine::Animator* animator) {
  auto* pose = body.Add<FigurePose>();
  pose->legLeft = joints.legLeft.T();
  pose->legRight = joints.legRight.T();
  pose->torso = joints.torso.T();
  pose->armLeft = joints.armLeft.T();
  pose->armRight = joints.armRight.T();
  pose->animator = animator;
  return pose;
}

FigurePose::Action FigurePose::Choose() const {
  const engine::Animator::StateInfo info = animator ? animator->GetCurrentStateInfo(0) : engine::Animator::StateInfo{};
  const std::string& state = info.name;
  if (state == "HighPick") return Action::PickHigh;
  if (state == "MiddlePick") return Action::PickMiddle;
  if (state == "LowPick") return Action::PickLow;
  if (state == "HoldCard") return Shown(cash) ? Action::PayCash : Action::PayCard;
  if (state == "HipWaitNoMirror") return Action::HandsOnHips;
  if (state == "Scan") return Action::Scan;
  return speed_ > WalkFrom ? Action::Walk : Action::Stand;
}

FigurePose::Angles FigurePose::Target(Action action, float t) const {
  Angles a;
  // Reaching for goods: out over the first fifth of the clip, back over the last.
  const float reach = Smooth(0.0f, 0.2f, t) * (1 - Smooth(0.8f, 1.0f, t));
  const float breath = std::sin(time_ * 1.4f);
  switch (action) {
    case Action::Stand:
      a.armLeft = {2 * breath, 0, -3};
      a.armRight = {2 * breath, 0, 3};
      break;
    case Action::Walk: {
      const float walk = Smooth(WalkFrom, WalkFrom * 2, speed_);
      const float s = std::sin(cycles_ * TwoPi);
      a.legLeft = {-30 * walk * s, 0, 0};
      a.legRight = {30 * walk * s, 0, 0};
      a.armLeft = {24 * walk * s, 0, -4};
      a.armRight = {-24 * walk * s, 0, 4};
      a.torso = {5 * walk, 5 * walk * s, 0};
      break;
    }
    case Action::PickHigh:
      a.armRight = {-165 * reach, 0, 8 * reach};
      a.armLeft = {-15 * reach, 0, -3};
      a.torso = {-8 * reach, 0, 0};
      break;
    case Action::PickMiddle:
      a.armRight = {-88 * reach, 0, 0};
      a.torso = {12 * reach, 0, 0};
      break;
    case Action::PickLow:
      a.torso = {55 * reach, 0, 0};
      a.armRight = {-50 * reach, 0, 0};
      a.armLeft = {-20 * reach, 0, 0};
      a.legLeft = a.legRight = {-12 * reach, 0, 0};
      break;
    case Action::PayCard:
      // One arm held straight out with the card.
      a.armRight = {-82, 0, -8};
      a.torso = {4, 0, 0};
      break;
    case Action::PayCash:
      // Both hands forward, counting the notes out.
      a.armRight = {-62 + 6 * std::sin(time_ * 7), 0, -14};
      a.armLeft = {-48, 0, 18};
      a.torso = {8, 0, 0};
      break;
    case Action::HandsOnHips:
      a.armLeft = {18, 0, -38};
      a.armRight = {18, 0, 38};
      a.torso = {-3, 0, 0};
      break;
    case Action::Scan: {
      const float sweep = std::sin(t * TwoPi);
      a.armRight = {-70 + 20 * sweep, 0, -10};
      a.armLeft = {-40, 0, 10};
      a.torso = {10, 12 * sweep, 0};
      break;
    }
  }
  // Whatever the body does, a hand holding something keeps it there.
  const bool paying = action == Action::PayCard || action == Action::PayCash;
  if (Shown(basket) && !paying && action != Action::PickHigh && action != Action::PickMiddle &&
      action != Action::PickLow)
    a.armRight = {-25, 0, 4};
  const bool carrying = Shown(bag) || (animator && animator->LayerCount() > 1 && animator->GetLayerWeight(1) > 0.5f);
  if (carrying && action != Action::PayCash) a.armLeft = {-8, 0, -6};
  return a;
}

void FigurePose::Pose(float deltaTime) {
  const float dt = std::clamp(deltaTime, 0.0f, 0.1f);
  time_ += dt;
  // The pace is what the figure really covers over the floor: its agent's
  // walk, a slide to the counter, standing still.
  const Vector3 at = GetTransform()->Position();
  if (placed_ && dt > 0) {
    const float dx = at.x - last_.x, dz = at.z - last_.z;
    const float pace = std::sqrt(dx * dx + dz * dz) / dt;
    speed_ += (pace - speed_) * std::min(1.0f, dt * 10);
  }
  last_ = at;
  placed_ = true;
  cycles_ += speed_ * dt / stride;

  action_ = Choose();
  const float stateTime = animator ? animator->GetCurrentStateInfo(0).normalizedTime : 0;
  const Angles target = Target(action_, stateTime - std::floor(stateTime));
  // Walking follows the cycle as it is; a change of pose eases in.
  const float k = action_ == Action::Walk ? std::min(1.0f, dt * 25) : std::min(1.0f, dt * 10);
  auto ease = [k](Vector3& now, const Vector3& to) { now += (to - now) * k; };
  ease(now_.legLeft, target.legLeft);
  ease(now_.legRight, target.legRight);
  ease(now_.torso, target.torso);
  ease(now_.armLeft, target.armLeft);
  ease(now_.armRight, target.armRight);
  Set(legLeft, now_.legLeft);
  Set(legRight, now_.legRight);
  Set(torso, now_.torso);
  Set(armLeft, now_.armLeft);
  Set(armRight, now_.armRight);
}

}  // namespace content
