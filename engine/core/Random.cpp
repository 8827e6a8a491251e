/*
 * Draws integers and floats from one shared mt19937, so results depend on both the seed and the
 * order of calls.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine::Random {

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}
}  // namespace

void Seed(uint32_t seed) { Generator().seed(seed); }

int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Own arithmetic instead of std::uniform_int_distribution, whose results
  // differ between standard libraries.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // The high half of the 64-bit product scales the draw to [0, span): with span 6, a draw of
  // 2147483648 gives 3.
  const uint64_t draw = (static_cast<uint64_t>(Generator()()) * span) >> 32;
  return static_cast<int32_t>(minInclusive + static_cast<int64_t>(draw));
}

float Value() { return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0); }

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine::Random
