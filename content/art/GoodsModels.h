#pragma once

#include "content/builder/Node.h"
#include "content/catalog/CatalogData.h"

namespace content {

// The model of one goods unit: a few coloured primitives about one unit
// tall, standing on its origin, with a box collider so a unit on the
// counter can be aimed at. Packed goods carry a printed label on their
// front (-z): their colour, their icon and their name. Boxes hold units at scale 0.2 and shelves at 0.8
// of their slot, so the slots size the goods.
class GoodsModels {
 public:
  GoodsModels() = delete;

  static constexpr float Height = 1.0f;

  static Node Build(const Node& parent, const CatalogEntry& entry);
};

}  // namespace content
