#pragma once

#include "engine/animation/PoseDriver.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

namespace content {

// On the anchor a carried box hangs from: the box in the hands sways as the
// player walks (a bob with each step, a little roll from side to side) and
// lags behind a turn of the view. Only the box's drawing moves (its
// RenderObject), never the box or its colliders.
class CarrySway : public engine::PoseDriver {
  ENGINE_COMPONENT(CarrySway)
 public:
  float stepLength = 0.75f;  // metres a step

 protected:
  void Pose(float deltaTime) override;

 private:
  void Release();

  engine::Ref<engine::GameObject> swayed_;  // the drawing being swayed
  engine::Vector3 restPosition_;
  engine::Quaternion restRotation_;
  engine::Vector3 last_;
  float lastYaw_ = 0;
  bool placed_ = false;
  float steps_ = 0, speed_ = 0, turn_ = 0;
};

}  // namespace content
