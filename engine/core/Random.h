#pragma once

#include <cstdint>

namespace engine::Random {

// One generator for the whole game, so a seeded headless run replays exactly.
void Seed(uint32_t seed);
// [minInclusive, maxExclusive); min when the two are equal or reversed.
int32_t Range(int32_t minInclusive, int32_t maxExclusive);
// [min, max], both ends included.
float Range(float min, float max);
// [0, 1], both ends included.
float Value();

}  // namespace engine::Random
