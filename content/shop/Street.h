#pragma once

#include "content/builder/Node.h"

namespace content {

// What the shop's door and windows look out on: the kerb and a crossing,
// the far pavement with trees and street lamps, a row of houses with shops
// at their feet across the road, a car or two parked at the kerb, and the
// neighbours' blocks beyond the lawns. All of it is fixed scenery to look
// at, with no colliders: it changes neither where customers walk nor where
// the player can go.
class Street {
 public:
  Street() = delete;

  // Under `world`, whose origin is on the ground in front of the shop.
  static void Build(const Node& world);
};

}  // namespace content
