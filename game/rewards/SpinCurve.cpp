/*
 * Finds the first key at or after the given time and interpolates from the one before it.
 */
#include "game/rewards/SpinCurve.h"

#include <cmath>

float SpinCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (!(time > keys.front().time)) return keys.front().value;  // NaN lands here too
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& from = keys[i - 1];
    const Key& to = keys[i];
    if (time > to.time) continue;
    const float span = to.time - from.time;
    if (!(span > 0)) return to.value;
    // On the default curve, time 0.2 gives 1 - 0.5 * (0.2 / 0.4) = 0.75.
    return from.value + (to.value - from.value) * ((time - from.time) / span);
  }
  return keys.back().value;
}

SpinCurve SpinCurve::Default() { return SpinCurve{{{0, 1}, {0.4f, 0.5f}, {0.8f, 0.1f}, {1, 0.04f}}}; }
