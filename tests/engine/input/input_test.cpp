/*
 * Checks the input state that the platform writes and the game reads through static calls. Axes
 * hold the value set, while presses, releases and wheel movement are edges that ResetFrame clears
 * without touching what is held down.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using engine::Engine;
using engine::Input;
using engine::Key;

namespace {

TEST(Input, NamedAxesHoldWhatThePlatformSetsAndUnknownNamesReadZero) {
  engine::Log::Capture log;
  {
    // The inner scope ends this engine before the next one starts, while the log capture spans
    // both.
    Engine engine;
    Input::SetAxis("Horizontal", 0.5f);
    Input::SetAxis("RotationX", -3);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxis("RotationX"), -3) << "look axes are turn amounts, not clamped";
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);

    // Two reads and a write of the same unknown name must give one warning between them.
    EXPECT_EQ(Input::GetAxis("Horizantal"), 0);
    EXPECT_EQ(Input::GetAxis("Horizantal"), 0);
    Input::SetAxis("Horizantal", 1);
    EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1) << "one line per unknown name";
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  }
  Engine next;
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "a new engine starts at rest";
}

TEST(Input, EdgesLastUntilTheFrameIsReset) {
  Engine engine;
  Input::SetPointerPosition({300, 200});
  Input::SetPointerPressed(true);
  Input::SetKey(Key::E, true);
  Input::AddWheelDelta(1);
  // Wheel movement adds up within a frame, so two steps of 1 read as 2.
  Input::AddWheelDelta(1);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_TRUE(Input::WasKeyPressed(Key::E));
  EXPECT_EQ(Input::WheelDelta(), 2);

  Input::ResetFrame();
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerPressed()) << "held states stay";
  EXPECT_TRUE(Input::IsKeyDown(Key::E));
  EXPECT_FALSE(Input::WasKeyPressed(Key::E));
  EXPECT_EQ(Input::WheelDelta(), 0);

  // A press counts only on the change from up to down, so reporting a held key again raises no
  // edge.
  Input::SetKey(Key::E, true);
  EXPECT_FALSE(Input::WasKeyPressed(Key::E)) << "still held is no new press";
  Input::SetPointerPressed(false);
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(300, 200));
}

}  // namespace
