#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzzer's bytes as pieces of text split at each zero byte (as the
// system hands over arguments, or pieces of a saved shop): n zeros give
// n + 1 pieces.
inline std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  return pieces;
}
