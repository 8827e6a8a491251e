#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/render/LightBake.h"

using namespace engine;

namespace {

// A box of `size` at `centre`, turned about Y by `yawDegrees`.
LightBake::Box Box(const Vector3& centre, const Vector3& size, float yawDegrees = 0, bool casts = true) {
  LightBake::Box b;
  b.centre = centre;
  const Quaternion q = Quaternion::Euler(0, yawDegrees, 0);
  b.axes[0] = q * Vector3{1, 0, 0};
  b.axes[1] = q * Vector3{0, 1, 0};
  b.axes[2] = q * Vector3{0, 0, 1};
  b.half = size * 0.5f;
  b.castsShadows = casts;
  return b;
}

LightBake::Settings Sky(const Vector3& sunTravel = {0, -1, 0}) {
  LightBake::Settings s;
  s.ambient = {1, 1, 1, 1};
  s.sunTravel = sunTravel;
  return s;
}

TEST(LightBake, RaysFindTurnedBoxesAndTheNearestOfMany) {
  std::vector<LightBake::Box> boxes;
  // A row of thin plates along +x, turned 45°, and one far behind them.
  for (int i = 0; i < 40; ++i) boxes.push_back(Box({static_cast<float>(i) * 2, 0, 0}, {1, 1, 0.1f}, 45));
  const LightBake bake(boxes, {}, Sky());
  // Along +z through the middle of the fourth plate: its turned face is met
  // before its centre.
  const float d = bake.Nearest({6, 0, -5}, {0, 0, 1}, 20);
  EXPECT_NEAR(d, 5 - 0.05f * std::sqrt(2.0f), 0.02f);
  EXPECT_TRUE(bake.Hits({6, 0, -5}, {0, 0, 1}, 20, true));
  EXPECT_FALSE(bake.Hits({6, 0, -5}, {0, 0, 1}, 4.5f, true)) << "short of it";
  EXPECT_FALSE(bake.Hits({7, 0, -5}, {0, 0, 1}, 20, true)) << "between two plates";
  EXPECT_FALSE(bake.Hits({6, 2, -5}, {0, 0, 1}, 20, true)) << "over the row";
  // A ray starting inside a box meets it at once.
  EXPECT_FLOAT_EQ(bake.Nearest({0, 0, 0}, {1, 0, 0}, 10), 0);
}

TEST(LightBake, TheSunShadesWhatCastersHideAndNothingElse) {
  const std::vector<LightBake::Box> boxes = {Box({0, 2, 0}, {2, 0.1f, 2}), Box({5, 2, 0}, {2, 0.1f, 2}, 0, false)};
  const LightBake bake(boxes, {}, Sky({0.2f, -1, 0}));
  EXPECT_EQ(bake.SunAt({0.3f, 0, 0}), 0) << "under the roof";
  EXPECT_EQ(bake.SunAt({3, 0, 0}), 1) << "in the open";
  EXPECT_EQ(bake.SunAt({5.3f, 0, 0}), 1) << "under a piece that casts no shadow";
  // A face turned from the sun gets none whatever lies around it.
  EXPECT_EQ(bake.At({3, 0, 0}, {0, 1, 0}).sun, 1);
  EXPECT_EQ(bake.At({3, 0, 0}, {0, -1, 0}).sun, 0);
}

TEST(LightBake, CornersGetLessSkyLightThanOpenFloorButNotNone) {
  // A floor with two walls meeting at the origin.
  const std::vector<LightBake::Box> boxes = {Box({0, -0.1f, 0}, {20, 0.2f, 20}), Box({-0.1f, 1.5f, 5}, {0.2f, 3, 10}),
                                             Box({5, 1.5f, -0.1f}, {10, 3, 0.2f})};
  const LightBake bake(boxes, {}, Sky());
  const float open = bake.At({6, 0, 6}, {0, 1, 0}).light.r;
  const float byWall = bake.At({0.1f, 0, 4}, {0, 1, 0}).light.r;
  const float corner = bake.At({0.1f, 0, 0.1f}, {0, 1, 0}).light.r;
  EXPECT_FLOAT_EQ(open, 1) << "nothing near: the whole sky";
  EXPECT_LT(byWall, open);
  EXPECT_LT(corner, byWall);
  EXPECT_GT(corner, 0.2f);
}

TEST(LightBake, LampsLightWhatFacesThemWithinReachAndCastersShadeIt) {
  LightBake::Lamp lamp;
  lamp.position = {0, 3, 0};
  lamp.half = {0.5f, 0, 0.2f};
  lamp.range = 6;
  LightBake::Settings dark = Sky();
  dark.ambient = {0, 0, 0, 1};
  const LightBake open({}, {lamp}, dark);
  const float below = open.At({0, 0, 0}, {0, 1, 0}).light.r;
  EXPECT_GT(below, 0.2f);
  EXPECT_LT(open.At({3, 0, 0}, {0, 1, 0}).light.r, below) << "further off, less";
  EXPECT_EQ(open.At({7, 0, 0}, {0, 1, 0}).light.r, 0) << "out of its range";
  const float away = open.At({0, 0, 0}, {0, -1, 0}).light.r;
  EXPECT_GT(away, 0) << "facing away, what the room throws back";
  EXPECT_LT(away, below * 0.3f);
  EXPECT_NEAR(below - away, LightBake::Falloff(3, 6), 0.02f) << "straight below, the fall-off moving things get";

  // A table between the lamp and the floor.
  const LightBake shaded({Box({0, 1, 0}, {1.5f, 0.05f, 1.5f})}, {lamp}, dark);
  EXPECT_NEAR(shaded.At({0, 0, 0}, {0, 1, 0}).light.r, away, 0.01f) << "only what the room throws back";
  // Near the table's edge part of the fitting still shows: a soft edge.
  const float edge = shaded.At({1.0f, 0, 0}, {0, 1, 0}).light.r;
  const float beyond = shaded.At({2.0f, 0, 0}, {0, 1, 0}).light.r;
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, open.At({1.0f, 0, 0}, {0, 1, 0}).light.r);
  EXPECT_FLOAT_EQ(beyond, open.At({2.0f, 0, 0}, {0, 1, 0}).light.r);
}

}  // namespace
