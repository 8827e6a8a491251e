#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/frame/DataType.h"

// The game's static helpers. Each group is defined in its own .cpp; add a
// group's declarations as a new section here and keep includes the group
// needs out of this header where a forward declaration will do.
class KeshBackend {
 public:
  KeshBackend() = delete;

  // ---- Storage (KeshBackend.cpp) ----------------------------------------
  // Reads and writes go through engine::Prefs::Get().

  // A text given as a number that does not read as one.
  class FormatError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  static const std::string ModeGameLauncher;
  static const std::string MusicId;
  static const std::string SoundID;
  static const std::string Effectid;

  // Stores the text under the key as the type the mode names. A number that
  // does not parse throws FormatError before the store is touched; a mode
  // outside the enumeration does nothing.
  static void SaveData(std::string_view id, std::string_view information, DataType mode);
  static std::string GetValueFromString(std::string_view id);
  static float GetValueFromFloat(std::string_view id);
  static int32_t GetValueFromInt(std::string_view id);

  // The first run of ASCII digits as a number, in wrapping 32-bit arithmetic;
  // 0 when there are none.
  static int32_t ExtractNumberFromString(std::string_view input);
  // A null pointer is a caller error and throws std::invalid_argument.
  static int32_t ExtractNumberFromString(const char* input);
};
