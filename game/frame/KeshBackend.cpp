/*
 * Stores and reads typed values through the shared preference store, checking number texts before
 * writing, and picks a whole number out of mixed text.
 */
#include "game/frame/KeshBackend.h"

#include "engine/core/NumberText.h"
#include "engine/storage/Prefs.h"

// These strings are built during static initialisation, whose order across source files is
// unspecified, so initialisers of statics elsewhere must not read them.
const std::string KeshBackend::ModeGameLauncher = "KeshLauncher";
const std::string KeshBackend::MusicId = "KeshMusic";
const std::string KeshBackend::SoundID = "KeshSound";
const std::string KeshBackend::Effectid = "KeshEffect";

namespace {

// Being noreturn, it lets SaveData dereference the parsed value right after the check.
[[noreturn]] void ThrowFormat(std::string_view id, std::string_view information, const char* expected) {
  throw KeshBackend::FormatError("cannot store '" + std::string(information) + "' under '" + std::string(id) +
                                 "': not " + expected);
}

}  // namespace

void KeshBackend::SaveData(std::string_view id, std::string_view information, DataType mode) {
  auto& store = engine::Prefs::Get();
  switch (mode) {
    case DataType::IntV: {
      const auto value = engine::NumberText::ParseInt32(information);
      if (!value) ThrowFormat(id, information, "a 32-bit whole number");
      store.SetInt(id, *value);
      return;
    }
    case DataType::floatV: {
      const auto value = engine::NumberText::ParseFloat(information);
      if (!value) ThrowFormat(id, information, "a number");
      store.SetFloat(id, *value);
      return;
    }
    case DataType::stringV:
      store.SetString(id, information);
      return;
  }
}

std::string KeshBackend::GetValueFromString(std::string_view id) { return engine::Prefs::Get().GetString(id); }

float KeshBackend::GetValueFromFloat(std::string_view id) { return engine::Prefs::Get().GetFloat(id); }

int32_t KeshBackend::GetValueFromInt(std::string_view id) { return engine::Prefs::Get().GetInt(id); }

// "Box 12 of 40" gives 12: 1, then 1 * 10 + 2, and the space ends the run. A minus sign is not
// read, so "-7" gives 7.
int32_t KeshBackend::ExtractNumberFromString(std::string_view input) {
  // Unsigned, so a long run of digits wraps instead of overflowing.
  uint32_t result = 0;
  // `result` alone cannot show that the run has begun: for "0a5" it is still 0 at the "a", yet the
  // answer must be 0, not 5.
  bool started = false;
  for (const char c : input) {
    if (c >= '0' && c <= '9') {
      result = result * 10u + static_cast<uint32_t>(c - '0');
      started = true;
    } else if (started) {
      break;
    }
  }
  // Values above the signed range turn negative: "3000000000" returns -1294967296.
  return static_cast<int32_t>(result);
}

int32_t KeshBackend::ExtractNumberFromString(const char* input) {
  // Must come first, since building a string_view from a null pointer is undefined behaviour.
  if (!input) throw std::invalid_argument("ExtractNumberFromString: no text given");
  return ExtractNumberFromString(std::string_view(input));
}
