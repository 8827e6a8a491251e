// The world-record operations on arbitrary stored values and lines, and the
// vector text the records hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/WorldRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEnabled(false), true);
  (void)quiet;
  FuzzedDataProvider in(data, size);
  const std::string value = in.ConsumeRandomLengthString(4096);
  const std::string line = in.ConsumeRandomLengthString(512);
  const int32_t count = in.ConsumeIntegral<int32_t>();
  const engine::Vector3 position{in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
                                 in.ConsumeFloatingPoint<float>()};
  const std::string rest = in.ConsumeRemainingBytesAsString();

  KeshBackend::StringToVector3(line);
  WorldRecord::ParseVector(rest);
  for (const WorldRecord::Record& r : WorldRecord::ReadAll(value)) {
    // What the game writes it reads back as the same object.
    const auto again = WorldRecord::ParseLine(WorldRecord::FormatLine(r));
    if (!again || !WorldRecord::SameIdentity(r, *again)) std::abort();
  }
  if (const auto added = WorldRecord::Add(value, line)) {
    // Adding the same record twice keeps one.
    const auto twice = WorldRecord::Add(*added, line);
    if (!twice || *twice != *added) std::abort();
    WorldRecord::ReadAll(*added);
  }
  if (const auto record = WorldRecord::ParseLine(line)) {
    WorldRecord::SavePose(value, record->name, record->icon, record->title, record->count, position, record->rotation);
    WorldRecord::LowerCount(value, line, count);
    // Removing drops one record of the identity, and only one.
    auto alike = [&](std::string_view v) {
      size_t n = 0;
      for (const WorldRecord::Record& r : WorldRecord::ReadAll(v)) n += WorldRecord::SameIdentity(r, *record) ? 1 : 0;
      return n;
    };
    if (const auto removed = WorldRecord::Remove(value, line)) {
      const size_t before = alike(value);
      if (alike(*removed) != (before > 0 ? before - 1 : 0)) std::abort();
    }
  }
  {
    // A pose given as text stores what the vectors would.
    WorldRecord::Table byVectors, byText;
    byVectors.Load(value);
    byText.Load(value);
    WorldRecord::PoseText text;
    WorldRecord::FormatPose(text, position, position);
    for (const WorldRecord::Record& r : WorldRecord::ReadAll(value)) {
      byVectors.SavePose(r.name, r.icon, r.title, r.count, position, position);
      byText.SavePose(r.name, r.icon, r.title, r.count, text);
      if (byVectors.Value() != byText.Value()) std::abort();
    }
  }
  WorldRecord::Table table;
  table.Load(value);
  table.Add(line, 1);
  table.Add(line, 2);
  table.SavePose(rest, rest, line, count, position, position, nullptr, 2);
  table.LowerCount(line, count, nullptr, 1);
  table.Remove(line, 2);
  table.Remove(line);
  WorldRecord::ReadAll(table.Value());
  return 0;
}
