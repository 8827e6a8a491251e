#pragma once

#include <vector>

#include "content/builder/Node.h"

namespace engine {
class MeshRenderer;
}

namespace content {

// The fixed shop: the parts the components are wired to, and the anchors.
struct RoomParts {
  // Wall pieces closing the two expansion areas.
  Node boxOne;
  Node boxTwo;
  Node door;
  Node computer;  // "InteractComputer"
  Node dumpster;
  std::vector<Node> dumpsterLids;
  // Surfaces the shop's colour tint paints.
  std::vector<engine::MeshRenderer*> tintable;

  Node playerStart;
  Node targetOutCash;
  std::vector<Node> smallBoxDrops;
  std::vector<Node> bigBoxDrops;
  std::vector<Node> insideDrops;

  // Checkout counter.
  Node counter;
  Node receiptAnchor;  // where the receipt screen faces the cashier
  Node flyOut;
  Node facePosition;
  Node cameraReference;
  Node payingZone;
  std::vector<Node> counterSlots;
  std::vector<Node> endSlots;

  // Customers.
  std::vector<Node> spawnPoints;
  std::vector<Node> waypoints;
  Node lookAtIdle;
};

// The building and its surroundings: a 14 × 12 m shop room with two closed
// expansion areas (east and north), the front door onto the pavement, the
// checkout counter, the computer desk, the dumpster with its trash zone,
// the street, lights, and the anchors deliveries and customers use.
//
// The ground lies at Ground: every placing path (a ghost, a piece set down
// from its big box at the aimed floor point, a moved piece, a delivery into
// the room, a restored record) then puts furniture on the floor. The room
// spans x −7..7 and z −6..6 and opens to the street at −z.
class Room {
 public:
  Room() = delete;

  // The height furniture ghosts stand at.
  static constexpr float Ground = 0.2420732f;
  static constexpr float WallHeight = 3.2f;
  // Where the dumpster stands outside, on the street side.
  static constexpr float DumpsterX = 5.0f, DumpsterZ = -8.6f;

  static RoomParts Build();
};

}  // namespace content
