/*
 * Checks the scalar, vector, quaternion and color math against values worked by hand. Most tests
 * run a table of cases in a loop, with SCOPED_TRACE naming the row that failed. The helpers at the
 * top compare within a stated tolerance and return a message with both values, since the == of
 * these types has a tolerance of its own that would hide small errors. Conventions that other code
 * leans on are pinned here: left-handed axes, angles in degrees, Euler turns applied in the order
 * Z, X, Y, and exact landing on a target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
// Readable failure messages.
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  // This operator stands in namespace engine, where argument-dependent lookup finds it when the
  // test library prints a vector.
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
// Printed in the order x, y, z, w, the same as the constructor takes them.
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Mathf = engine::Mathf;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  // Each axis is checked by itself. The test asks for closeness, not for distance, so a NaN
  // component fails it.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// Angles compared on the circle, so 359.9999 matches 0.
::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    // The difference is taken the short way round the circle, so 359.9999 against 0 counts as
    // 0.0001 and not as nearly 360.
    if (std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) > tolerance) {
      return ::testing::AssertionFailure() << actual << " differs from " << expected << " in component " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult InRange360(const Vector3& e) {
  for (int i = 0; i < 3; ++i) {
    // The range is half open: 0 is allowed and 360 is not. Writing it as a negated condition makes
    // NaN fail too.
    if (!(e[i] >= 0.0f && e[i] < 360.0f)) return ::testing::AssertionFailure() << e << " component " << i;
  }
  return ::testing::AssertionSuccess();
}

// Length of the quaternion; a pure rotation has 1.
float Norm(const Quaternion& q) { return std::sqrt(Quaternion::Dot(q, q)); }

// Mathf ---------------------------------------------------------------------

TEST(Mathf, RoundingHalvesGoToEvenAndIntConversionsSaturate) {
  // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and 2.5 to 2, so they do not drift upwards
  // as rounding half up would. The negative rows keep floor and ceil apart from plain truncation:
  // -0.25 has floor -1 and ceil 0.
  struct Case {
    float in;
    int32_t round, floor, ceil;
  } cases[] = {
      {0.5f, 0, 0, 1},    {1.5f, 2, 1, 2},    {2.5f, 2, 2, 3},    {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3},    {2.6f, 3, 2, 3},
      {-2.6f, -3, -3, -2}, {7.0f, 7, 7, 7},     {-0.25f, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.round));
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
  }
  // Converting a float outside the int range is undefined in C++, so the functions must limit the
  // value before the cast. Too large gives the largest int, too small the smallest, and NaN gives
  // 0.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, ScalarHelpers) {
  // Zero counts as positive, and so does negative zero, so the result is never 0 here.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
  // Lerp holds t within 0 to 1, so 1.5 stops at the end value; the unclamped form goes on to 15.
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -0.5f), 0.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
  // A range that runs downwards works as well: (3.5 - 4) / (2 - 4) is 0.25.
  EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // empty range: no division by zero
  EXPECT_NEAR(Mathf::Repeat(370.0f, 360.0f), 10.0f, 1e-4f);
  // The result stays within the range for negative input, where the C remainder would give -10.
  EXPECT_NEAR(Mathf::Repeat(-10.0f, 360.0f), 350.0f, 1e-4f);
  // The value climbs to 2 and comes back, with a period of 4: 3 is one past the top and gives 1,
  // and 5 is one into the next climb and gives 1 again.
  EXPECT_NEAR(Mathf::PingPong(1.5f, 2.0f), 1.5f, 1e-6f);
  EXPECT_NEAR(Mathf::PingPong(3.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Mathf::PingPong(5.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));  // tolerance scales with size
  // Around zero the tolerance is tiny as well, so a difference of 1e-30 still counts.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, AnglesWrapTheShortWay) {
  // The difference lies above -180 and up to 180 inclusive, so an exact half turn comes out
  // positive: 90 to -90 gives 180. Whole turns drop out first, as in 0 to 540, where 540 - 360
  // leaves 180.
  struct Case {
    float a, b, delta;
  } cases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {90, -90, 180}, {-720, 45, 45}, {0, -181, 179},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f);
  }
  // The result is the start plus part of the short way, 350 + 0.5 * 20, and is not wrapped back
  // below 360.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370.0f, 1e-4f);  // t clamped
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  // The target comes back as it was given, 10, and not as the equal angle 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);  // within reach: exactly the target
}

TEST(Mathf, MoveTowardsStepsAndLandsExactly) {
  // A step that reaches the target gives exactly the target, which is why the rows can be compared
  // with ==. A negative step moves away from it: 0 towards 10 by -2 gives -2.
  struct Case {
    float current, target, maxDelta, expected;
  } cases[] = {
      {0, 10, 3, 3}, {0, -10, 3, -3}, {0, 10, 10, 10}, {9.5f, 10, 3, 10}, {5, 5, 0, 5}, {0, 10, -2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    EXPECT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
  }
}

// One step of 0.1 s from rest towards 10 with smooth time 1, worked by hand:
// omega = 2, x = 0.2, e = 1 / 1.22108 = 0.818947; change = -10, temp = -2;
// velocity = 4e = 3.275789; output = 10 - 12e = 0.172634.
TEST(Mathf, SmoothDampFirstStepMatchesHandValues) {
  // Passed by reference: each call reads the speed from the last step and writes the new one, so
  // the caller must keep it between frames.
  float velocity = 0.0f;
  float out = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f);
  EXPECT_NEAR(out, 0.172634f, 1e-5f);
  EXPECT_NEAR(velocity, 3.275789f, 1e-5f);

  Vector3 velocity3;
  // The target (6, 8, 0) is 10 away along (0.6, 0.8, 0), so the vector form must give the scalar
  // result times that direction.
  Vector3 out3 = Vector3::SmoothDamp(Vector3::Zero(), Vector3(6, 8, 0), velocity3, 1.0f, 0.1f);
  EXPECT_TRUE(Near(out3, Vector3(0.6f, 0.8f, 0) * 0.172634f));
  EXPECT_TRUE(Near(velocity3, Vector3(0.6f, 0.8f, 0) * 3.275789f));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershootKeepingVelocity) {
  float current = 0.0f, velocity = 0.0f;
  float peakVelocity = 0.0f;
  // 240 frames are 4 s, many times the smooth time of 0.3, so the value has settled by the end.
  for (int frame = 0; frame < 240; ++frame) {
    float next = Mathf::SmoothDamp(current, 5.0f, velocity, 0.3f, 1.0f / 60);
    // Rising steadily and not exceeding 5 together rule out both jitter and overshoot.
    ASSERT_GE(next, current) << "frame " << frame;
    ASSERT_LE(next, 5.0f) << "frame " << frame;
    current = next;
    peakVelocity = Mathf::Max(peakVelocity, velocity);
  }
  EXPECT_NEAR(current, 5.0f, 1e-3f);
  // Critically damped from rest: peak speed is omega * distance / e = 12.26.
  EXPECT_NEAR(peakVelocity, 2.0f / 0.3f * 5.0f / std::exp(1.0f), 0.2f);

  // Resetting the velocity every frame is much slower: the kept velocity matters.
  float forgetful = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    // Starts from zero on each frame, which throws away the speed gained so far.
    float v = 0.0f;
    forgetful = Mathf::SmoothDamp(forgetful, 5.0f, v, 0.3f, 1.0f / 60);
  }
  float kept = 0.0f;
  velocity = 0.0f;
  for (int frame = 0; frame < 30; ++frame) kept = Mathf::SmoothDamp(kept, 5.0f, velocity, 0.3f, 1.0f / 60);
  EXPECT_GT(kept, forgetful + 0.5f);
}

TEST(Mathf, SmoothDampClampsAtTargetAndRespectsMaxSpeed) {
  // A large velocity towards the target would carry it past: stop on it.
  float velocity = 100.0f;
  // The step would pass 1, so it returns the target itself, and the speed is cleared so that the
  // next step does not shoot out the other side.
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 1.0f, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);
  Vector3 velocity3(0, 0, -100);
  EXPECT_EQ(Vector3::SmoothDamp(Vector3::Zero(), Vector3::Back(), velocity3, 1.0f, 0.1f), Vector3::Back());
  EXPECT_EQ(velocity3, Vector3::Zero());
  // Passing the speed-limited point is not passing the target: with change
  // clamped to 1, temp = 4.8, output = 1 + 3.8e = 4.112, velocity = 40.4e.
  velocity = 50.0f;
  // The last argument is the speed limit; times the smooth time of 1 it gives the 1 that the
  // change is clamped to. The stop at the target must compare with the real one at 100, or this
  // step would be cut short at 1.
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 0.1f, 1.0f), 4.112f, 1e-3f);
  EXPECT_NEAR(velocity, 33.0855f, 1e-3f);
  velocity3 = Vector3(0, 50, 0);
  EXPECT_TRUE(Near(Vector3::SmoothDamp(Vector3::Zero(), Vector3(0, 100, 0), velocity3, 1.0f, 0.1f, 1.0f),
                   Vector3(0, 4.112f, 0), 1e-3f));
  EXPECT_NEAR(velocity3.y, 33.0855f, 1e-3f);

  // A far target with a speed limit: speed settles just under the limit
  // (0.98 of it at this frame rate) and never goes above it.
  float current = 0.0f;
  velocity = 0.0f;
  Vector3 current3, v3;
  for (int frame = 0; frame < 600; ++frame) {
    float next = Mathf::SmoothDamp(current, 1000.0f, velocity, 0.5f, 1.0f / 60, 2.0f);
    Vector3 next3 = Vector3::SmoothDamp(current3, Vector3(0, 0, 1000), v3, 0.5f, 1.0f / 60, 2.0f);
    // The speed is measured from the distance covered in a frame as well as from the velocity
    // kept, since the two could disagree.
    ASSERT_LE((next - current) * 60, 2.0f);
    ASSERT_LE(velocity, 2.0f);
    ASSERT_LE(Vector3::Distance(next3, current3) * 60, 2.0f);
    ASSERT_LE(v3.Magnitude(), 2.0f);
    current = next;
    current3 = next3;
  }
  EXPECT_NEAR(velocity, 2.0f, 0.05f);
  EXPECT_NEAR(v3.z, 2.0f, 0.05f);
  EXPECT_NEAR(current, 19.0f, 1.0f);  // 10 s at nearly 2 units/s, less the start
  // The vector form follows the same path along its one axis.
  EXPECT_NEAR(current3.z, current, 1e-3f);
}

TEST(Mathf, SmoothDampAngleTurnsThroughZero) {
  float angle = 350.0f, velocity = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    // The angle is left unwrapped, so it climbs from 350 towards 370.
    float next = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, 1.0f / 60);
    ASSERT_GE(next, angle);  // increasing through 360, never back down through 180
    angle = next;
  }
  // Compared on the circle, because 370 and 10 are the same direction.
  EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-2f);
}

// Vector3 -------------------------------------------------------------------

TEST(Vector3, EqualityThresholdIsSquaredDistanceOneTenBillionth) {
  // The limit is on the squared length of the difference, 1e-10, so small offsets on several axes
  // add up: 5.8e-6 on one axis would pass, but on three it does not.
  struct Case {
    Vector3 offset;
    bool equal;
  } cases[] = {
      {{9.9e-6f, 0, 0}, true},           // 0.98e-10
      {{1.01e-5f, 0, 0}, false},         // 1.02e-10
      {{0, 0, -9.9e-6f}, true},          //
      {{7e-6f, 7e-6f, 0}, true},         // 0.98e-10 over two axes
      {{5.8e-6f, 5.8e-6f, 5.8e-6f}, false},  // 1.009e-10 over three
      {{0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Asked from both sides and through !=, so the three answers cannot drift apart.
    EXPECT_EQ(Vector3::Zero() == c.offset, c.equal);
    EXPECT_EQ(c.offset == Vector3::Zero(), c.equal);
    EXPECT_EQ(Vector3::Zero() != c.offset, !c.equal);
  }
}

TEST(Vector3, NormalizedIsZeroForTinyVectors) {
  // Vectors of length 1e-5 or less have no usable direction and become zero. The rows sit on both
  // sides: 9e-6 gives zero and 1.1e-5 gives a unit vector.
  struct Case {
    Vector3 in, expected;
  } cases[] = {
      {{1e-6f, 0, 0}, {0, 0, 0}},
      {{0, 9e-6f, 0}, {0, 0, 0}},
      {{5e-6f, 5e-6f, 5e-6f}, {0, 0, 0}},  // length 8.7e-6
      {{1.1e-5f, 0, 0}, {1, 0, 0}},
      {{0, 0, -2e-5f}, {0, 0, -1}},
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The copying form and the in-place form must follow the same rule.
    EXPECT_TRUE(Near(c.in.Normalized(), c.expected));
    Vector3 v = c.in;
    v.Normalize();
    EXPECT_TRUE(Near(v, c.expected));
  }
}

TEST(Vector3, MoveTowardsStepsAlongTheDirection) {
  // The distance in the (3, 4, 0) rows is 5, so a step of 5 just arrives and a step of 1 gives a
  // fifth of the way, (0.6, 0.8, 0). Equal points with a step of 0 must not divide by the zero
  // distance.
  struct Case {
    Vector3 current, target;
    float maxDelta;
    Vector3 expected;
  } cases[] = {
      {{0, 0, 0}, {3, 4, 0}, 10, {3, 4, 0}},
      {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},  // exactly within reach
      {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
      {{1, 1, 1}, {1, 1, 1}, 0, {1, 1, 1}},
      {{0, 0, 0}, {3, 4, 0}, 0, {0, 0, 0}},
      {{0, 0, 0}, {3, 4, 0}, -1, {-0.6f, -0.8f, 0}},  // negative step backs away
      {{1, 2, 3}, {1, 2, -7}, 2.5f, {1, 2, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    EXPECT_TRUE(Near(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected));
  }
  // Landing is exact, so callers can test for arrival with ==.
  Vector3 target(0.1f, 0.2f, 0.3f);
  Vector3 landed = Vector3::MoveTowards(Vector3(0.1f, 0.2f, 0.29f), target, 1.0f);
  // Each component is compared by itself, since == would also accept a near miss.
  EXPECT_TRUE(landed.x == target.x && landed.y == target.y && landed.z == target.z);
}

TEST(Vector3, GeometryHelpers) {
  // Left-handed: right x up = forward.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward()));
  // Moving each axis on by one place keeps the handedness: up x forward = right.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
  EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
  EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(4, -5, 6)), Vector3(4, -10, 18)));
  EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, -3), Vector3(2, 4, -6)), Vector3(1, 4, -6)));
  EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, -3), Vector3(2, 4, -6)), Vector3(2, 5, -3)));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.0f);
  // The vector projected onto need not have unit length: the dot product 4 over its squared length
  // 4 gives 1 times (0, 2, 0). The plane version is what remains, (1, 0, 3).
  EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 2, 0)), Vector3(0, 2, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 2, 0)), Vector3(1, 0, 3)));
  // A zero vector has a squared length of 0; the answer is zero and no division happens.
  EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3::Zero()), Vector3::Zero()));
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0)));
  // Length 5 cut to 2 scales each component by 0.4. A vector already shorter than the limit is
  // left alone, as the next check shows.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2), Vector3(1.2f, 1.6f, 0)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 10), Vector3(3, 4, 0)));
  EXPECT_TRUE(Near(Vector3::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6)));
  EXPECT_TRUE(Near(Vector3::Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), -1.0f), Vector3(0, 0, 0)));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped(Vector3(0, 0, 0), Vector3(2, 4, 6), 1.5f), Vector3(3, 6, 9)));

  // Length plays no part in the angle, and a zero vector, which has no direction, gives 0.
  struct AngleCase {
    Vector3 a, b;
    float degrees;
  } angles[] = {
      {Vector3::Right(), Vector3::Up(), 90},
      {Vector3::Right(), {1, 1, 0}, 45},
      {Vector3::Forward(), Vector3::Back() * 3, 180},
      {Vector3::Right(), Vector3::Right() * 5, 0},
      {Vector3::Zero(), Vector3::Up(), 0},
  };
  for (const AngleCase& c : angles) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f);
  }
  // The sign follows the axis: seen about up, turning from forward to the right is positive and to
  // the left negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f, 1e-3f);
}

TEST(Vector3, IndexReadsWritesAndRejectsOutOfRange) {
  Vector3 v(1, 2, 3);
  v[2] = 7;
  // Read through a const reference so that the const form of the index operator is tested as well.
  const Vector3& c = v;
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], 2.0f);
  EXPECT_EQ(v.z, 7.0f);
  EXPECT_THROW(v[3] = 1, std::out_of_range);
  EXPECT_THROW((void)c[-1], std::out_of_range);
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
  // Direction and length are blended separately. In the first row the direction is halfway between
  // right and forward, and the length halfway from 2 to 4, which is 3. In the second, a third of
  // 90 degrees is 30, so the result is (cos 30, sin 30).
  struct Case {
    Vector3 a, b;
    float t;
    Vector3 expected;
  } cases[] = {
      {Vector3::Right() * 2, Vector3::Forward() * 4, 0.5f, Vector3(0.70710678f, 0, 0.70710678f) * 3},
      {Vector3::Right(), Vector3::Up(), 1.0f / 3, {0.8660254f, 0.5f, 0}},
      {Vector3::Right(), Vector3::Up(), 1.5f, Vector3::Up()},  // clamped
      {Vector3::Right(), Vector3::Up(), -1.0f, Vector3::Right()},
      {Vector3::Zero(), Vector3::Up() * 2, 0.25f, {0, 0.5f, 0}},  // no direction: plain lerp
      {{1, 1, 0}, {2, 2, 0}, 0.5f, {1.5f, 1.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " t=" << c.t);
    EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected));
  }
  // Opposite directions still follow an arc: halfway is perpendicular to both.
  Vector3 mid = Vector3::Slerp(Vector3::Right(), Vector3::Left() * 3, 0.5f);
  EXPECT_NEAR(mid.Magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(mid, Vector3::Right()), 0.0f, 1e-5f);
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Right(), Vector3::Left() * 3, 1.0f), Vector3::Left() * 3));
}

// Quaternion ----------------------------------------------------------------

TEST(Quaternion, RotatesVectorsAsHandWorked) {
  // The axis is normalized first, so up times 5 turns like up, and a zero axis means no turn. In
  // the 60 degree row, forward gains sin 60 = 0.866 on x and keeps cos 60 = 0.5 on z.
  struct Case {
    Quaternion q;
    Vector3 in, expected;
  } cases[] = {
      // Positive yaw turns forward to the right; positive pitch looks down.
      {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
      {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Forward(), Vector3::Down()},
      {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Right(), Vector3::Up()},
      {Quaternion::AngleAxis(180, Vector3::Up()), Vector3(1, 2, 3), Vector3(-1, 2, -3)},
      {Quaternion::AngleAxis(-90, Vector3::Up() * 5), Vector3::Forward() * 2, Vector3::Left() * 2},
      {Quaternion::AngleAxis(120, Vector3(1, 1, 1)), Vector3::Right(), Vector3::Up()},  // cycles the axes
      {Quaternion::AngleAxis(30, Vector3::Zero()), Vector3(1, 2, 3), Vector3(1, 2, 3)},
      {Quaternion::AngleAxis(60, Vector3::Up()), Vector3::Forward(), Vector3(0.8660254f, 0, 0.5f)},
      {Quaternion::Identity(), Vector3(1, 2, 3), Vector3(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.q << " * " << c.in);
    EXPECT_TRUE(Near(c.q * c.in, c.expected));
  }

  // a * b turns by b first.
  Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
  Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
  // Pitch takes forward to down, which a yaw does not move. In the other order yaw takes it to
  // right, which a pitch about right does not move.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::Forward(), Vector3::Right()));
  Vector3 v(0.3f, -1.2f, 2.0f);
  // Combining two rotations and applying the result must equal applying them one after the other.
  EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  struct Case {
    Vector3 euler, in, expected;
  } cases[] = {
      // X first takes forward down, then the yaw leaves down alone. (Y first
      // would have given Right.)
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{90, 90, 0}, Vector3::Right(), Vector3::Back()},
      // Z first takes up to the left, then the yaw turns it forward.
      {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
      // Z first takes right to up, then the pitch turns it forward.
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
      {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler << " * " << c.in);
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.expected));
  }

  const Vector3 triples[] = {{10, 20, 30}, {-75, 200, 310}, {123, -45, 17}, {400, 0, -90}};
  for (const Vector3& e : triples) {
    SCOPED_TRACE(e);
    // The rightmost factor acts first, so this product is Z, then X, then Y, built from
    // single-axis turns that were checked above.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                          Quaternion::AngleAxis(e.z, Vector3::Forward());
    Quaternion q = Quaternion::Euler(e.x, e.y, e.z);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(q, composed)), 1.0f, 1e-6f);
    EXPECT_NEAR(Norm(q), 1.0f, 1e-6f);
  }
}

TEST(Quaternion, EulerRoundTripsToTheSameAngles) {
  // Canonical triples (x in [0, 90) or (270, 360)) read back unchanged.
  const Vector3 triples[] = {
      {0, 0, 0},       {10, 20, 30},   {45, 0, 0},      {0, 270, 0},    {0, 0, 180},     {80, 200, 350},
      {300, 45, 170},  {359, 1, 0.5f}, {89, 10, 20},    {271, 359, 90}, {30, 180, 270},  {0.001f, 0, 359.5f},
  };
  // Both checks are needed: the comparison on the circle would accept 360 for 0, and the range
  // check rejects it.
  for (const Vector3& e : triples) {
    SCOPED_TRACE(e);
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    EXPECT_TRUE(InRange360(back));
    EXPECT_TRUE(SameAngles(back, e, 2e-3f));
  }
}

TEST(Quaternion, EulerAnglesAreInRangeAndDescribeTheSameRotation) {
  // Whole turns drop out: 750 - 720 is 30. A pitch past vertical has an equal form with pitch 180
  // - x and half a turn added to the others, so (120, 30, 40) reads as (60, 210, 220).
  struct Case {
    Vector3 in, expected;
  } cases[] = {
      {{-30, -45, -10}, {330, 315, 350}},
      {{0, 750, -360}, {0, 30, 0}},
      {{-89.5f, 0, 0}, {270.5f, 0, 0}},
      {{-90.5f, 0, 0}, {270.5f, 180, 180}},  // over the top: facing back, upside down
      // Pitch past vertical reads back as the equivalent upright triple.
      {{120, 30, 40}, {60, 210, 220}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Vector3 back = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(InRange360(back));
    EXPECT_TRUE(SameAngles(back, c.expected));
  }

  // Straight up or down only y - z (or y + z) is defined; whatever comes
  // back must rebuild the same rotation.
  const Vector3 locked[] = {{90, 30, 20}, {270, 10, 80}, {-90, 200, 0}, {89.999f, 40, 15}, {90, 0, 0}};
  for (const Vector3& e : locked) {
    SCOPED_TRACE(e);
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.EulerAngles();
    EXPECT_TRUE(InRange360(back));
    // The angles that come back may differ from those put in, so they are judged by the rotation
    // they rebuild.
    Quaternion rebuilt = Quaternion::Euler(back);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(q, rebuilt)), 1.0f, 1e-6f) << back;
  }

  // Tiny negative angles must not read back as 360.
  EXPECT_TRUE(InRange360(Quaternion::Euler(-1e-6f, -1e-6f, -1e-6f).EulerAngles()));
  // A quaternion that drifted off unit length reads the same angles.
  Quaternion q = Quaternion::Euler(10, 20, 30);
  // 1% too long, as rounding over many products might leave it.
  Quaternion scaled(q.x * 1.01f, q.y * 1.01f, q.z * 1.01f, q.w * 1.01f);
  EXPECT_TRUE(SameAngles(scaled.EulerAngles(), Vector3(10, 20, 30)));
}

TEST(Quaternion, LookRotationBuildsTheAxes) {
  // Each row gives the two inputs and where the right, up and forward axes must end. Forward is
  // kept exactly, and up is bent to be square to it. Rows with up along forward, or with no up at
  // all, must still yield a full set of axes.
  struct Case {
    Vector3 forward, up;
    Vector3 right, upOut, forwardOut;
  } cases[] = {
      {Vector3::Forward(), Vector3::Up(), Vector3::Right(), Vector3::Up(), Vector3::Forward()},
      {Vector3::Right(), Vector3::Up(), Vector3::Back(), Vector3::Up(), Vector3::Right()},
      {{0, 0, -3}, Vector3::Up(), Vector3::Left(), Vector3::Up(), Vector3::Back()},
      // Up tilted towards the forward still gives an upright frame.
      {Vector3::Forward(), {0, 1, 1}, Vector3::Right(), Vector3::Up(), Vector3::Forward()},
      // Rolled: up given as right.
      {Vector3::Forward(), Vector3::Right(), Vector3::Down(), Vector3::Right(), Vector3::Forward()},
      {{1, 1, 0}, Vector3::Up(), Vector3::Back(), Vector3(-0.70710678f, 0.70710678f, 0),
       Vector3(0.70710678f, 0.70710678f, 0)},
      // Along up: the plain pitch onto the direction, no yaw or roll.
      {Vector3::Up(), Vector3::Up(), Vector3::Right(), Vector3::Back(), Vector3::Up()},
      {{0, -2, 0}, Vector3::Up(), Vector3::Right(), Vector3::Forward(), Vector3::Down()},
      {Vector3::Forward(), Vector3::Zero(), Vector3::Right(), Vector3::Up(), Vector3::Forward()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << c.forward << " up " << c.up);
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    // Unit length is checked too, since a wrong scale would otherwise show only as stretched axes.
    EXPECT_NEAR(Norm(q), 1.0f, 1e-6f);
    EXPECT_TRUE(Near(q * Vector3::Right(), c.right));
    EXPECT_TRUE(Near(q * Vector3::Up(), c.upOut));
    EXPECT_TRUE(Near(q * Vector3::Forward(), c.forwardOut));
  }

  Quaternion zero = Quaternion::LookRotation(Vector3::Zero());
  // Checked by component, because == would accept a rotation slightly off the identity.
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
  EXPECT_EQ(zero.w, 1.0f);

  // Looking back at a rotation's own forward and up gives that rotation.
  Quaternion some = Quaternion::Euler(35, 120, 0);
  EXPECT_EQ(Quaternion::LookRotation(some * Vector3::Forward(), some * Vector3::Up()), some);
  // Forward within a hair of up still gives a proper rotation onto forward.
  Vector3 nearlyUp = Vector3(0, 1, 3e-6f).Normalized();
  // So close to up, the sideways axis comes from a very short cross product and loses digits,
  // hence the wider tolerances.
  Quaternion steep = Quaternion::LookRotation(nearlyUp);
  EXPECT_NEAR(Norm(steep), 1.0f, 1e-5f);
  EXPECT_TRUE(Near(steep * Vector3::Forward(), nearlyUp, 1e-4f));
}

TEST(Quaternion, EqualityIsAboutTheRotation) {
  Quaternion q = Quaternion::Euler(20, 40, 60);
  // All four signs flipped gives the same rotation, so it must compare equal.
  Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_TRUE(q == negated);
  // Dot above 1 - 1e-6 counts as equal: about 0.16 degrees apart.
  EXPECT_TRUE(Quaternion::Identity() == Quaternion::AngleAxis(0.1f, Vector3::Up()));
  // The dot product is the cosine of half the angle. For 0.2 degrees it is about 1 - 1.5e-6, below
  // the limit; for 0.1 it is about 1 - 0.4e-6, above it.
  EXPECT_TRUE(Quaternion::Identity() != Quaternion::AngleAxis(0.2f, Vector3::Up()));
  EXPECT_TRUE(Quaternion::Identity() != Quaternion::AngleAxis(1.0f, Vector3::Up()));
}

TEST(Quaternion, AngleInverseAndNormalize) {
  // The angle is the smallest turn between the two, so it does not exceed 180: a turn of 270 is 90
  // the other way. Rotations that count as equal give 0, as the 0.1 degree row shows.
  struct Case {
    Quaternion a, b;
    float degrees;
  } cases[] = {
      {Quaternion::Identity(), Quaternion::AngleAxis(90, Vector3::Up()), 90},
      {Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up()), 90},  // the shorter way
      {Quaternion::AngleAxis(30, Vector3::Right()), Quaternion::AngleAxis(100, Vector3::Right()), 70},
      {Quaternion::Euler(10, 20, 30), Quaternion::Euler(10, 20, 30), 0},
      {Quaternion::Identity(), Quaternion::AngleAxis(0.1f, Vector3::Up()), 0},  // counts as equal
      {Quaternion::Identity(), Quaternion::AngleAxis(1, Vector3::Forward()), 1},
      {Quaternion::Identity(), Quaternion::AngleAxis(180, Vector3::Forward()), 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 2e-3f);
  }

  Quaternion q = Quaternion::Euler(25, -70, 140);
  Vector3 v(1, -2, 0.5f);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
  Quaternion doubled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  // A length of 2 makes the squared length 4. An inverse that flipped signs without dividing by
  // that would give w = 4 here.
  Quaternion product = doubled * Quaternion::Inverse(doubled);
  EXPECT_NEAR(product.w, 1.0f, 1e-6f);  // the inverse of a non-unit quaternion
  EXPECT_NEAR(Norm(Quaternion::Normalize(doubled)), 1.0f, 1e-6f);
  EXPECT_EQ(Quaternion::Normalize(doubled), q);
  Quaternion zero(0, 0, 0, 0);
  // With no length to divide by, the result is the identity and not NaN.
  EXPECT_EQ(Quaternion::Normalize(zero).w, 1.0f);

  float angle = 0;
  Vector3 axis;
  // Both results are written through references. The axis comes back with unit length: (0, 3, 4) /
  // 5.
  Quaternion::AngleAxis(75, Vector3(0, 3, 4)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3(0, 0.6f, 0.8f)));
}

TEST(Quaternion, LerpAndSlerpClampAndTakeTheShorterWay) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
  // The same rotation as b but with a negative dot product to a; blending straight towards it
  // would take the long way round.
  const Quaternion bNegated(-b.x, -b.y, -b.z, -b.w);

  // Slerp keeps a constant speed; the normalised lerp falls behind at t = 0.25.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 2e-3f);
  // The straight blend has x and w parts of 0.25 sin 45 and 0.75 + 0.25 cos 45. Their ratio 0.1907
  // gives a half angle of 10.799 degrees, so 21.598 in all, against 22.5 for a constant speed.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)), 21.598f, 2e-3f);
  // Values below 0 and above 1 are included to show that both blends clamp t.
  for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 0.8f, 1.0f, 2.0f}) {
    SCOPED_TRACE(t);
    float clamped = Mathf::Clamp01(t);
    Quaternion expected = Quaternion::AngleAxis(90 * clamped, Vector3::Up());
    EXPECT_EQ(Quaternion::Slerp(a, b, t), expected);
    EXPECT_EQ(Quaternion::Slerp(a, bNegated, t), expected);
    EXPECT_NEAR(Norm(Quaternion::Lerp(a, b, t)), 1.0f, 1e-6f);
    // Compared by what they do to a vector, so a result with all signs flipped would also be
    // accepted.
    EXPECT_TRUE(Near(Quaternion::Lerp(a, bNegated, t) * Vector3::Forward(),
                     Quaternion::Lerp(a, b, t) * Vector3::Forward()));
  }
  // At the halfway point the two kinds of blend agree by symmetry.
  EXPECT_EQ(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
  EXPECT_EQ(Quaternion::Lerp(a, bNegated, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
  // Unclamped slerp keeps turning: twice a quarter turn is a half turn.
  EXPECT_TRUE(Near(Quaternion::SlerpUnclamped(a, b, 2.0f) * Vector3::Forward(), Vector3::Back()));
  EXPECT_TRUE(Near(Quaternion::SlerpUnclamped(a, b, -1.0f) * Vector3::Forward(), Vector3::Left()));
  // Rotations a degree apart (too close for == to tell apart) still blend
  // by t, component by component.
  Quaternion close = Quaternion::AngleAxis(1.0f, Vector3::Right());
  Quaternion quarter = Quaternion::AngleAxis(0.25f, Vector3::Right());
  for (const Quaternion& blended : {Quaternion::Slerp(a, close, 0.25f), Quaternion::Lerp(a, close, 0.25f)}) {
    // The expected x is the sine of 0.125 degrees, about 0.0022, so a tolerance of 1e-6 is fine
    // enough to show a blend that ignored t.
    EXPECT_NEAR(blended.x, quarter.x, 1e-6f);
    EXPECT_NEAR(blended.w, quarter.w, 1e-6f);
    EXPECT_NEAR(Norm(blended), 1.0f, 1e-6f);
  }
}

TEST(Quaternion, RotateTowardsStopsAtTheTarget) {
  const Quaternion from = Quaternion::Identity();
  const Quaternion to = Quaternion::AngleAxis(90, Vector3::Up());
  // The step is in degrees; 30 of the 90 are used and 60 remain.
  Quaternion step = Quaternion::RotateTowards(from, to, 30);
  EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-2f);
  // A step longer than the way left stops at the target.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 100), to);
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 0), from);
  // Repeated steps arrive and stay.
  Quaternion q = from;
  // After three steps 75 degrees are done; the fourth covers the last 15 and the fifth must change
  // nothing.
  for (int i = 0; i < 5; ++i) q = Quaternion::RotateTowards(q, to, 25);
  EXPECT_EQ(q, to);
}

TEST(Quaternion, FromToRotationMapsOneDirectionOntoTheOther) {
  // For opposite directions the cross product is zero and gives no axis, so some perpendicular one
  // has to be chosen. The last row is almost opposite and the (1, 1e-4, 0) row almost equal, where
  // a short cross product could spoil the accuracy.
  struct Case {
    Vector3 from, to;
  } cases[] = {
      {Vector3::Forward(), Vector3::Right()}, {Vector3::Up(), {1, 1, 1}},     {Vector3::Right(), Vector3::Left()},
      {Vector3::Up(), Vector3::Down()},       {{0, 0, 2}, {0, 0, -1}},         {{1, 2, 3}, {-1, -2, -3}},
      {{1, 0, 0}, {1, 1e-4f, 0}},             {{3, -1, 2}, {3, -1, 2}},        {{1, 2, 3}, {-1, -2, -3.0001f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_NEAR(Norm(q), 1.0f, 1e-6f);
    // Lengths are taken out on both sides, since a rotation maps the direction and not the size.
    EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
  }
  // The smallest turn: forward onto right is a plain yaw.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()),
            Quaternion::AngleAxis(90, Vector3::Up()));
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

// Vector2 and Color ---------------------------------------------------------

TEST(Vector2, BasicsMatchVector3Rules) {
  // The limits are those of the three-part vector: a length of 1e-6 normalizes to zero, and
  // differences are equal up to 1e-5.
  EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
  EXPECT_TRUE(Vector2(1e-6f, 0).Normalized() == Vector2::Zero());
  EXPECT_EQ(Vector2(0, -2e-5f).Normalized().y, -1.0f);
  EXPECT_TRUE(Vector2::Zero() == Vector2(9.9e-6f, 0));
  EXPECT_TRUE(Vector2::Zero() != Vector2(1.01e-5f, 0));
  EXPECT_EQ(Vector2::Dot(Vector2(1, 2), Vector2(3, -4)), -5.0f);
  EXPECT_TRUE(Vector2::Lerp(Vector2(0, 0), Vector2(2, 4), 3.0f) == Vector2(2, 4));
  EXPECT_TRUE(Vector2::Lerp(Vector2(0, 0), Vector2(2, 4), 0.25f) == Vector2(0.5f, 1));
  EXPECT_FLOAT_EQ(Vector2::Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
  EXPECT_TRUE(Vector2::MoveTowards(Vector2(0, 0), Vector2(3, 4), 1) == Vector2(0.6f, 0.8f));
  EXPECT_TRUE(Vector2::MoveTowards(Vector2(0, 0), Vector2(3, 4), 6) == Vector2(3, 4));
  // (2, 4) plus (-1, -1) gives (1, 3), which covers scaling, negation and addition at once.
  EXPECT_TRUE(Vector2(1, 2) * 2.0f + -Vector2(1, 1) == Vector2(1, 3));
  // Index 2 is already out of range here, as there are just x and y.
  EXPECT_THROW((void)Vector2()[2], std::out_of_range);
}

TEST(Color, ArithmeticAndLerp) {
  // Black and white both have alpha 1, so alpha stays 1 while the other channels blend.
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 2.0f) == Color::White());
  // Clear has alpha 0, so here alpha is blended along with red.
  EXPECT_TRUE(Color::Lerp(Color::Clear(), Color::Red(), 0.5f) == Color(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(Color::Red() * Color::Gray() == Color(0.5f, 0, 0, 1));
  // Sums are not limited to 1: two opaque colors add to alpha 2.
  EXPECT_TRUE(Color::Red() + Color::Blue() == Color(1, 0, 1, 2));
  // The factor applies to alpha as well as to the three colors.
  EXPECT_TRUE(Color::White() * 0.5f == Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(Color::Green() != Color::Yellow());
  // Equality allows a difference of 5e-6 in a channel, and the next check shows that alpha, 1 when
  // left out, takes part.
  EXPECT_TRUE(Color(0.2f, 0.4f, 0.6f) == Color(0.2f, 0.4f, 0.6f + 5e-6f));
  EXPECT_TRUE(Color(0.2f, 0.4f, 0.6f) != Color(0.2f, 0.4f, 0.6f, 0.9f));
}

}  // namespace
