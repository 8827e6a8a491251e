// The box in the player's hands sways as the player walks and turns.
#include <gtest/gtest.h>

#include <cmath>

#include "content/shop/CarrySway.h"
#include "engine/animation/PoseDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "game/stock/KeshBox.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The box hangs on the hands and its drawing hangs on the box. The sway may move only the drawing,
// so the test reads the drawing's local pose and checks that the box's own stays at zero.
TEST(CarrySway, OnlyTheCarriedBoxsDrawingMovesAndItComesBackWhenPutDown) {
  engine::Engine engine;
  GameObject* hands = GameObject::Create("HolderBox");
  hands->AddComponent<content::CarrySway>();
  GameObject* box = GameObject::Create("Interactive Box");
  auto* keshBox = box->AddComponent<KeshBox>();
  GameObject* drawing = GameObject::Create("RenderObject", box->GetTransform());
  keshBox->RenderObject = drawing;
  box->GetTransform()->SetParent(hands->GetTransform(), false);

  auto walk = [&](float seconds, const Vector3& velocity, float turnDegreesPerSecond) {
    // Runs at 60 frames a second, so 0.5 seconds is 30 frames. The hands move before each frame,
    // so that frame already sees their new pose.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine::Transform& t = *hands->GetTransform();
      t.SetPosition(t.Position() + velocity / 60.0f);
      t.SetRotation(t.Rotation() * engine::Quaternion::Euler(0, turnDegreesPerSecond / 60.0f, 0));
      engine.Frame(1.0f / 60);
      engine::PoseDriver::PoseAll(engine);
    }
  };
  walk(0.5f, {}, 0);
  EXPECT_LT(drawing->GetTransform()->LocalPosition().Magnitude(), 1e-3f) << "standing still: at rest";

  // Start values outside the expected sway, so the first reading replaces both. Each round below
  // walks two frames, 60 in all, to sample a full second of steps.
  float highest = -1, lowest = 1;
  for (int i = 0; i < 30; ++i) {
    walk(1.0f / 30, {0, 0, 3}, 0);
    const float y = drawing->GetTransform()->LocalPosition().y;
    highest = std::max(highest, y);
    lowest = std::min(lowest, y);
  }
  EXPECT_GT(highest - lowest, 0.015f) << "a bob with the steps";
  EXPECT_EQ(box->GetTransform()->LocalPosition(), Vector3::Zero()) << "the box itself stays in the hands";

  // Turns on the spot by 2 degrees a frame, 60 degrees in total, so the sideways shift comes from
  // the turn and not from walking.
  walk(0.5f, {}, 120);
  EXPECT_GT(std::fabs(drawing->GetTransform()->LocalPosition().x), 0.01f) << "behind a turn of the view";

  // Put down: its drawing is back where it belongs.
  box->GetTransform()->SetParent(nullptr, true);
  // The hands keep walking without the box. Six frames are enough for the drawing to be at rest
  // again, in position and in rotation.
  walk(0.1f, {0, 0, 3}, 0);
  EXPECT_LT(drawing->GetTransform()->LocalPosition().Magnitude(), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(drawing->GetTransform()->LocalRotation(), engine::Quaternion::Identity()), 0.01f);
}

}  // namespace
