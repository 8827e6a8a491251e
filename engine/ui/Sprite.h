#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

// A picture by name: icons are generated with unique names and drawn from
// an atlas texture once the window build has uploaded one.
struct Sprite {
  std::string name;
  // Natural size in interface units (what "native size" sets).
  Vector2 size{100, 100};
  std::optional<uint32_t> textureId;
  // Part of the texture, in texture coordinates 0..1.
  Rect uv{0, 0, 1, 1};

  bool IsEmpty() const { return name.empty() && !textureId; }
};

inline bool operator==(const Sprite& a, const Sprite& b) {
  return a.name == b.name && a.textureId == b.textureId && a.size == b.size && a.uv == b.uv;
}

}  // namespace engine
