/*
 * Forwards time queries to the current engine; the fixed step is read from the class without one.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine::Time {

float DeltaTime() { return Engine::Current().DeltaTime(); }
float FixedDeltaTime() { return Engine::FixedStep; }
double Now() { return Engine::Current().Time(); }
uint64_t FrameCount() { return Engine::Current().FrameCount(); }

}  // namespace engine::Time
