/*
 * Sways the drawing of a carried box from the movement of its anchor. Each Pose finds the box,
 * swaps the saved rest pose if the drawing changed, updates the smoothed speed and turn rate, then
 * poses the drawing relative to its rest pose. Offsets start from that saved pose, so they don't
 * add up.
 */
#include "content/shop/CarrySway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/stock/KeshBox.h"

namespace content {

using engine::Vector3;

namespace {

constexpr float Pi = 3.14159265f;

// Keeps a turn across the seam short: from 355 to 5 degrees is -350, wrapped to 10.
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

}  // namespace

void CarrySway::Release() {
  if (engine::GameObject* drawn = swayed_.Get()) {
    drawn->GetTransform()->SetLocalPosition(restPosition_);
    drawn->GetTransform()->SetLocalRotation(restRotation_);
  }
  swayed_ = nullptr;
}

void CarrySway::Pose(float deltaTime) {
  const float dt = std::clamp(deltaTime, 0.0f, 0.1f);
  engine::Transform& anchor = *GetTransform();
  // The box in the hands: the first child with a drawing of its own.
  engine::GameObject* drawn = nullptr;
  for (int i = 0; i < anchor.ChildCount() && !drawn; ++i)
    if (auto* box = anchor.GetChild(i)->GetComponent<KeshBox>()) drawn = box->RenderObject.Get();
  if (drawn != swayed_.Get()) {
    // The old drawing gets its rest pose back before the new one's is read.
    Release();
    if (drawn) {
      swayed_ = drawn;
      restPosition_ = drawn->GetTransform()->LocalPosition();
      restRotation_ = drawn->GetTransform()->LocalRotation();
    }
  }

  const Vector3 at = anchor.Position();
  const float yaw = anchor.Rotation().EulerAngles().y;
  // The first call has no earlier position, and a zero dt would divide by zero.
  if (placed_ && dt > 0) {
    const float dx = at.x - last_.x, dz = at.z - last_.z;
    speed_ += (std::sqrt(dx * dx + dz * dz) / dt - speed_) * std::min(1.0f, dt * 8);
    turn_ += (Wrap(yaw - lastYaw_) / dt - turn_) * std::min(1.0f, dt * 8);
  }
  last_ = at;
  lastYaw_ = yaw;
  placed_ = true;
  steps_ += speed_ * dt / stepLength;
  // Speed and turn are tracked even with empty hands, so a box picked up mid-walk sways at once.
  if (!swayed_) return;

  // Up on each step, side to side once a stride, and behind the turn.
  const float walk = std::clamp(speed_ / 2.5f, 0.0f, 1.0f);
  const float bob = std::fabs(std::sin(steps_ * Pi)) * 0.035f * walk;
  const float roll = std::sin(steps_ * Pi) * 3.5f * walk;
  const float lag = std::clamp(-turn_ * 0.04f, -7.0f, 7.0f);
  engine::Transform& t = *swayed_->GetTransform();
  t.SetLocalPosition(restPosition_ + Vector3{lag * 0.006f, bob - 0.015f * walk, 0});
  t.SetLocalRotation(restRotation_ * engine::Quaternion::Euler(walk * 4 * std::sin(steps_ * Pi * 2), lag, roll));
}

}  // namespace content
