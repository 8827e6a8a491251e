#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace content {

// Lays out the shown children of an interface element in rows of
// `columns` cells from the top down, and grows the element to hold them,
// so lists that code fills at run time (catalog entries, basket lines,
// banners) neither overlap nor run out of their scroll view. Hidden
// children (templates) take no cell.
class ListLayout : public engine::Component {
  ENGINE_COMPONENT(ListLayout)
 public:
  int32_t columns = 1;
  engine::Vector2 cell{400, 100};
  engine::Vector2 spacing{16, 16};
  float padding = 16;
  // Grow the element's height to the rows (for a scroll view's content).
  bool fitHeight = true;

  void Arrange();

 protected:
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }

 private:
  int32_t lastRows_ = -1;
};

}  // namespace content
