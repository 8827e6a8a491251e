#pragma once

#include <vector>

#include "content/builder/Node.h"

namespace content {

// The shop's front entrance: two glass leaves hinged at the sides of the
// opening (x -1..1 in the front wall), both swinging into the shop. The
// left leaf turns by -90 degrees, the right one, whose name carries a "+",
// by +90. Each is used on its own; the one used last says whether the shop
// is open.
class ShopDoors {
 public:
  ShopDoors() = delete;

  static constexpr const char* LeftName = "DoorMain";
  static constexpr const char* RightName = "DoorSide+";
  static constexpr float OpeningHalfWidth = 1.0f;
  static constexpr float OpeningHeight = 2.4f;

  // Builds both leaves under `building`, in the wall at z = `wallZ`; the
  // left leaf comes first.
  static std::vector<Node> Build(const Node& building, float wallZ);
};

}  // namespace content
