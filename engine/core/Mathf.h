/*
 * Single-precision math helpers for game code: rounding, clamping, interpolation, wrapping and
 * easing. They build on one another: angle functions reduce to a shortest difference and then
 * reuse the linear ones, and integer rounding goes through a saturating cast. Nothing is stored
 * between calls; smoothing keeps its velocity in a variable of the caller. The trigonometric
 * wrappers take or return radians, while the angle helpers work in degrees.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float (a denormal); used as "is this exactly nothing".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float f) { return std::fabs(f); }
inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
inline constexpr float Min(float a, float b) { return a < b ? a : b; }
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
inline constexpr int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline constexpr int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
// Zero counts as positive, so the result is never 0.
inline constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline float Sqrt(float f) { return std::sqrt(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float f) { return std::exp(f); }
inline float Log(float f) { return std::log(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), independent of the
// floating-point rounding mode.
inline float Round(float f) {
  float r = std::floor(f);
  float frac = f - r;  // exact for every finite float
  // Flooring first makes negatives follow the same rule: -2.5 floors to -3 with fraction 0.5, and
  // as -3 is odd it goes up to -2.
  if (frac > 0.5f || (frac == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
  return r;
}

namespace detail {
// Out-of-range and NaN inputs would be undefined behaviour in a plain cast.
inline int32_t SaturateToInt(float f) {
  if (std::isnan(f)) return 0;
  // The limit 2^31 is exact as a float while the largest int32_t is not, hence >= here. The lower
  // limit -2^31 is itself a valid result, hence the strict < below.
  if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (f < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}
}  // namespace detail

inline int32_t FloorToInt(float f) { return detail::SaturateToInt(std::floor(f)); }
inline int32_t CeilToInt(float f) { return detail::SaturateToInt(std::ceil(f)); }
inline int32_t RoundToInt(float f) { return detail::SaturateToInt(Round(f)); }

inline constexpr float Clamp(float value, float min, float max) {
  // NaN fails both comparisons and is returned as it is.
  return value < min ? min : (value > max ? max : value);
}
inline constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
  return value < min ? min : (value > max ? max : value);
}
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// With a = 10, b = 20 and t = 1.5 this gives 20, where the unclamped form gives 25.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, in [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
  // Also works with a above b: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Within a tolerance scaled to the operands' magnitude.
inline bool Approximately(float a, float b) {
  // The tolerance shrinks with the operands: about 0.001 near 1000, yet 0 and 1e-10 differ. The
  // Epsilon term lets two zeros pass the strict comparison.
  return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// t wrapped into [0, length].
inline float Repeat(float t, float length) {
  // Floor rather than truncation wraps negatives upward: -30 with length 360 gives -30 + 360 =
  // 330. The clamp catches rounding just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t = 7 and length = 5 the wrapped value is 7 of 10, giving 5 - 2 = 3 on the way back.
  return length - Abs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way round.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself avoids overshoot and rounding drift. A negative maxDelta moves
  // away from the target.
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at the equivalent of target nearest to current, so the result may leave 0 to 360: from
  // 350 towards 20 by 15 gives 365.
  return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped approach to target. velocity is state the caller keeps
// between frames. The step never carries the value past the target.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = Infinity) {
  // Keeps the division below finite when smoothTime is zero or negative.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) without calling it; at x = 1 it gives 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed. The target is then moved to match, so the real one is
  // kept for the overshoot test.
  float change = Clamp(current - target, -maxChange, maxChange);
  float originalTarget = target;
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // Both sides are true when a rising value passes the target, and both false when a falling one
  // reaches or passes it. Clearing velocity stops the next frame from carrying on beyond it.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed = Infinity) {
  // Re-expressing the target near current on every call makes the smoothing take the short way
  // round.
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine::Mathf
