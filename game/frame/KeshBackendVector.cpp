/*
 * Turns saved vector text into a Vector3 through WorldRecord, with the error log as reporter.
 */
#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/WorldRecord.h"

engine::Vector3 KeshBackend::StringToVector3(std::string_view s) {
  return WorldRecord::ParseVector(s, &engine::Log::Error);
}
