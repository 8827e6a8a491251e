#include "content/builder/ListLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace content {

void ListLayout::Arrange() {
  const int32_t perRow = std::max<int32_t>(1, columns);
  engine::Transform* self = GetTransform();
  int32_t k = 0;
  for (engine::Transform* child : self->Children()) {
    engine::GameObject* go = child->GetGameObject();
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!go->ActiveSelf() || !rect) continue;
    const int32_t col = k % perRow, row = k / perRow;
    // The child's own pivot stays (its children are placed from it); its
    // rectangle is centred in the cell.
    const engine::Vector2 size = rect->Size();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    const float x = (static_cast<float>(col) - static_cast<float>(perRow - 1) * 0.5f) * (cell.x + spacing.x);
    const float y = -padding - static_cast<float>(row) * (cell.y + spacing.y) - cell.y * 0.5f;
    rect->SetAnchoredPosition({x + (rect->pivot.x - 0.5f) * size.x, y + (rect->pivot.y - 0.5f) * size.y});
    ++k;
  }
  const int32_t rows = (k + perRow - 1) / perRow;
  if (!fitHeight || rows == lastRows_) return;
  lastRows_ = rows;
  if (auto* own = GetComponent<engine::RectTransform>()) {
    const float height = rows == 0 ? 0 : 2 * padding + static_cast<float>(rows) * cell.y +
                                              static_cast<float>(rows - 1) * spacing.y;
    own->sizeDelta = {own->sizeDelta.x, height};
    // The view keeps its scroll position; the content moves to match its new height.
    if (auto* scroll = GetGameObject()->GetComponentInParent<engine::ScrollRect>()) scroll->ApplyToContent();
  }
}

}  // namespace content
