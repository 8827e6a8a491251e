#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::gl {

// Paints the picture of a sprite by name: `size` × `size` RGBA bytes, rows
// from the top. Returns false for names it does not know.
using SpriteSource = std::function<bool(const std::string& name, int size, std::vector<uint8_t>& rgba)>;

}  // namespace engine::gl
