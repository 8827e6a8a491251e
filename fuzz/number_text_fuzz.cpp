// Price and amount text: the number readers and the digits pulled out of
// free text.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/NumberText.h"
#include "game/frame/KeshBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  KeshBackend::ExtractNumberFromString(text);
  engine::NumberText::ParseInt32(text);
  engine::NumberText::ParseDouble(text);
  if (const auto f = engine::NumberText::ParseFloat(text); f && std::isfinite(*f)) {
    // The shortest form of a float reads back as the same float.
    const auto back = engine::NumberText::ParseFloat(engine::NumberText::ShortestFloat(*f));
    if (!back || (*back != *f && !(*back == 0 && *f == 0))) std::abort();
    engine::NumberText::Fixed2(*f);
  }
  return 0;
}
