#pragma once

#include <cstdint>

namespace engine::Time {

// Frame time of the running engine; inside a fixed step, the fixed step.
float DeltaTime();
float FixedDeltaTime();
// Game time in seconds at the start of this frame.
double Now();
uint64_t FrameCount();

}  // namespace engine::Time
