#pragma once

#include "content/builder/Node.h"
#include "content/catalog/CatalogData.h"
#include "engine/core/Vector3.h"

namespace content {

struct FurniturePiece {
  Node piece;  // the furniture template (KeshReference, and KeshShelf with its levels)
  Node ghost;  // its see-through placement ghost
};

// Furniture templates: shelf units (levels of slots with price tags, a
// highlight and the point a shopping customer stands at), fridges,
// freezers and plain pieces, each with its ghost.
//
// A piece stands on its origin. Furniture that comes out of a big box is
// scaled up when placed and when restored; its template is drawn smaller by
// that factor, so every piece shows at its true size.
class FurnitureModels {
 public:
  FurnitureModels() = delete;

  // The scale given to furniture that came out of a big box.
  static constexpr engine::Vector3 BigBoxScale{1.4f, 1.38f, 1.35f};
  // Slots scale goods so a unit (about one unit tall) stands 0.22 m high.
  static constexpr float SlotScale = 0.275f;

  static FurniturePiece Build(const Node& templates, const CatalogEntry& entry);

  // Slots of every level of a shelf kind (0 for pieces without levels).
  static int32_t SlotCount(FurnitureShape shape);
};

}  // namespace content
