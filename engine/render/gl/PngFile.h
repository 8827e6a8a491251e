#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// Writes RGBA pixels (rows top to bottom) as a PNG. Throws with the reason
// when the file cannot be written.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::gl
