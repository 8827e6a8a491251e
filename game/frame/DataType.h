#pragma once

#include <cstdint>

// How KeshBackend::SaveData stores its text.
enum class DataType : int32_t {
  stringV = 0,
  floatV = 1,
  IntV = 2,
};
