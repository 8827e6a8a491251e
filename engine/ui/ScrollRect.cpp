/*
 * Keeps the scroll position as one clamped fraction per axis and derives the content's place from
 * it. Scroll and Drag divide a distance by the hidden length to get a change of fraction, then go
 * through SetNormalizedPosition, which stores it, moves the content and notifies last. Lengths are
 * compared in canvas units and converted to the parent's space only when the content is moved.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : Mathf::Clamp01(v); }
}  // namespace

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
  Vector2 p{Clamp01OrZero(value.x), Clamp01OrZero(value.y)};
  bool changed = p.x != position_.x || p.y != position_.y;
  position_ = p;
  // Runs even when the fraction is unchanged, so content resized since the last call is lined up
  // again.
  ApplyToContent();
  if (changed) onValueChanged.Invoke(position_);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({position_.x, value}); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, position_.y}); }

void ScrollRect::ApplyToContent() {
  RectTransform* c = content.Get();
  RectTransform* view = viewport ? viewport.Get() : GetComponent<RectTransform>();
  if (!c || !view || c == view) return;
  Rect contentRect = c->CanvasRect();
  Rect viewRect = view->CanvasRect();
  // Canvas units per unit of the content's parent space.
  Vector2 parentScale{1, 1};
  if (GameObject* parent = c->GetGameObject()->ParentObject()) parentScale = RectTransform::PlacementOf(*parent).scale;
  Vector2 anchored = c->AnchoredPosition();
  // At 0 the content's lower edge meets the view's lower edge, at 1 its upper
  // edge meets the view's upper edge (likewise left and right).
  auto place = [&](float contentMin, float contentSize, float viewMin, float viewSize, float t, float scale) {
    // With content 1000 high in a view of 400, t = 1 puts the lower edge 600 below the view's, so
    // the upper edges meet. Content shorter than the view works too: at 100 high it starts 300
    // above the view's lower edge.
    float wantedMin = viewMin - t * (contentSize - viewSize);
    // A zero scale cannot be divided by, so the content keeps its place on that axis.
    return scale != 0 ? (wantedMin - contentMin) / scale : 0.0f;
  };
  if (horizontal)
    anchored.x += place(contentRect.x, contentRect.width, viewRect.x, viewRect.width, position_.x, parentScale.x);
  if (vertical)
    anchored.y += place(contentRect.y, contentRect.height, viewRect.y, viewRect.height, position_.y, parentScale.y);
  c->SetAnchoredPosition(anchored);
}

void ScrollRect::Scroll(float wheelSteps) {
  RectTransform* c = content.Get();
  RectTransform* view = viewport ? viewport.Get() : GetComponent<RectTransform>();
  if (!c || !view || wheelSteps == 0) return;
  Vector2 hidden = c->CanvasRect().Size() - view->CanvasRect().Size();
  Vector2 p = position_;
  // With 600 units hidden and a sensitivity of 40, one step adds about 0.067, which moves the
  // content 40 units. The horizontal axis gets the wheel only when the vertical one is off or has
  // nothing hidden.
  if (vertical && hidden.y > 0) p.y += wheelSteps * scrollSensitivity / hidden.y;
  else if (horizontal && hidden.x > 0) p.x -= wheelSteps * scrollSensitivity / hidden.x;
  SetNormalizedPosition(p);
}

void ScrollRect::Drag(const Vector2& delta) {
  RectTransform* c = content.Get();
  RectTransform* view = viewport ? viewport.Get() : GetComponent<RectTransform>();
  if (!c || !view || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  const Vector2 hidden = c->CanvasRect().Size() - view->CanvasRect().Size();
  Vector2 p = position_;
  // The sign is negative because a larger fraction moves the content down: dragging up 60 with 600
  // hidden lowers the fraction by 0.1 and raises the content by 60. Unlike the wheel, a drag can
  // move both axes.
  if (vertical && hidden.y > 0) p.y -= delta.y / hidden.y;
  if (horizontal && hidden.x > 0) p.x -= delta.x / hidden.x;
  SetNormalizedPosition(p);
}

}  // namespace engine
