#pragma once

#include "content/builder/Node.h"
#include "engine/core/Color.h"

namespace content {

// A person of primitives, standing on its origin and facing +z, jointed
// where a pose turns it: each leg at its hip, the torso (with head and
// arms) at the waist, each arm at its shoulder. Joints are empty objects;
// the shapes hang from them, so turning a joint turns what hangs below.
class Figure {
 public:
  Figure() = delete;

  struct Look {
    engine::Color shirt;
    engine::Color trousers;
    engine::Color skin;
    float height = 1.7f;
  };
  struct Joints {
    Node legLeft, legRight, torso, armLeft, armRight;
  };

  static Joints Build(const Node& body, const Look& look);
};

}  // namespace content
