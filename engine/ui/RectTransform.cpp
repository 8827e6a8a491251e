/*
 * Turns anchors, pivot and sizeDelta into sizes and positions by two routes. Size and
 * AnchorReference read the parent's rectangle through FrameOf, while PlacementOf recurses up to
 * the root and builds the result on the way back down, using PlaceIn for objects with a
 * RectTransform. Nothing is cached here, so a query follows the hierarchy as it stands. The
 * setters write only sizeDelta or the transform's local position.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// A canvas with no canvas above it.
const Canvas* RootCanvasOn(const GameObject& object) {
  const Canvas* canvas = object.GetComponent<Canvas>();
  if (!canvas) return nullptr;
  GameObject* parent = object.ParentObject();
  // A canvas nested under another gives null and is laid out like an ordinary element.
  return parent && Canvas::Of(*parent) ? nullptr : canvas;
}

struct Frame {
  Vector2 size;
  Vector2 pivot{0.5f, 0.5f};
};

// The rectangle that children of `object` anchor to.
Frame FrameOf(const GameObject& object) {
  // The order matters: an overlay root uses its reference resolution even if it has a
  // RectTransform, while another root prefers its RectTransform. A plain object gives a zero size,
  // so its children's anchors all fall on its origin.
  const Canvas* root = RootCanvasOn(object);
  if (root && root->IsOverlay()) return {root->referenceResolution, {0.5f, 0.5f}};
  if (const auto* rt = object.GetComponent<RectTransform>()) return {rt->Size(), rt->pivot};
  if (root) return {root->referenceResolution, {0.5f, 0.5f}};
  return {};
}

Vector2 LocalXY(const Transform& t) {
  Vector3 p = t.LocalPosition();
  return {p.x, p.y};
}

Vector2 ScaleXY(const Transform& t) {
  Vector3 s = t.LocalScale();
  return {s.x, s.y};
}

}  // namespace

Canvas* Canvas::Of(const GameObject& object) { return object.GetComponentInParent<Canvas>(); }

// Recurses through FrameOf until a root canvas or an object without a parent. With anchors 0 to 1
// in a parent 800 wide, a sizeDelta of -20 gives 780.
Vector2 RectTransform::Size() const {
  const GameObject& self = *GetGameObject();
  if (const Canvas* root = RootCanvasOn(self)) return root->IsOverlay() ? root->referenceResolution : sizeDelta;
  GameObject* parent = self.ParentObject();
  if (!parent) return sizeDelta;
  Vector2 span = Vector2::Scale(anchorMax - anchorMin, FrameOf(*parent).size);
  return span + sizeDelta;
}

// The anchor span does not depend on sizeDelta, so adding the missing difference is enough: going
// from 780 to 300 turns -20 into -500, and 800 - 500 is 300.
void RectTransform::SetSize(const Vector2& size) { sizeDelta = sizeDelta + (size - Size()); }

Rect RectTransform::LocalRect() const {
  Vector2 size = Size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  GameObject* parent = GetGameObject()->ParentObject();
  if (!parent || RootCanvasOn(*GetGameObject())) return {};
  Frame frame = FrameOf(*parent);
  // Local positions are measured from the parent's pivot, so its lower-left corner lies at minus
  // pivot times size. For a width of 800, pivot 0.5 and both anchors at 1, the reference is -400 +
  // 800 = 400.
  Vector2 parentMin = -Vector2::Scale(frame.pivot, frame.size);
  return parentMin + Vector2::Scale(Lerp2(anchorMin, anchorMax, pivot), frame.size);
}

Vector2 RectTransform::AnchoredPosition() const { return LocalXY(*GetTransform()) - AnchorReference(); }

void RectTransform::SetAnchoredPosition(const Vector2& position) {
  Transform* t = GetTransform();
  Vector2 p = AnchorReference() + position;
  t->SetLocalPosition({p.x, p.y, t->LocalPosition().z});
}

Rect RectTransform::Placement::CanvasRect() const {
  // A negative scale swaps the two corners; the Min and Max below put them back in order, so width
  // and height stay non-negative.
  Vector2 a = origin - Vector2::Scale(scale, Vector2::Scale(pivot, size));
  Vector2 b = a + Vector2::Scale(scale, size);
  return Rect::MinMax(Vector2::Min(a, b), Vector2::Max(a, b));
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
  const Transform& t = *GetTransform();
  Placement p;
  // The transform places the pivot for the reference layout; a grown parent
  // moves the anchor point, and the pivot with it.
  const Vector2 anchorPoint = Lerp2(anchorMin, anchorMax, pivot);
  // For a parent grown by 200 with pivot 0.5, a child anchored at 1 moves by 100 and one anchored
  // at 0.5 stays.
  const Vector2 shift = Vector2::Scale(anchorPoint - parent.pivot, parent.growth);
  p.origin = parent.origin + Vector2::Scale(parent.scale, LocalXY(t) + shift);
  p.scale = Vector2::Scale(parent.scale, ScaleXY(t));
  const Vector2 span = anchorMax - anchorMin;
  p.size = Vector2::Scale(span, parent.size) + sizeDelta;
  // Only the stretched share of the growth is passed on; when the anchors meet it is zero and the
  // children stay where they were relative to this pivot.
  p.growth = Vector2::Scale(span, parent.growth);
  p.pivot = pivot;
  return p;
}

RectTransform::Placement RectTransform::PlacementOf(const GameObject& object) {
  const auto* rt = object.GetComponent<RectTransform>();
  GameObject* parent = object.ParentObject();
  if (RootCanvasOn(object) || !parent) {
    // A root: its own rectangle with the lower-left corner at the origin.
    Frame frame = FrameOf(object);
    // Growth starts at zero, so placements found by this route describe the reference layout.
    return {Vector2::Scale(frame.pivot, frame.size), {1, 1}, frame.size, frame.pivot, {}};
  }
  Placement up = PlacementOf(*parent);
  if (rt) return rt->PlaceIn(up);
  const Transform& t = *object.GetTransform();
  return {up.origin + Vector2::Scale(up.scale, LocalXY(t)), Vector2::Scale(up.scale, ScaleXY(t)), {}, {0.5f, 0.5f}, {}};
}

}  // namespace engine
