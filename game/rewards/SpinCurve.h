#pragma once

#include <vector>

// The lucky wheel's speed over normalised time: straight lines between keys,
// level before the first and after the last.
struct SpinCurve {
  struct Key {
    float time = 0;
    float value = 0;
  };
  // In increasing time.
  std::vector<Key> keys;

  // 0 without keys.
  float Evaluate(float time) const;

  // Fast at first, then slowing to a crawl that never quite stops, so the
  // wheel always reaches its segment after the eight-second spin.
  static SpinCurve Default();
};
