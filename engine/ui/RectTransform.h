#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

// The rectangle of an interface element, kept beside its Transform.
//
// The Transform stays the one source of placement: the element's pivot sits
// at the transform's local position (x, y) in its parent's space, and the
// transform's local scale scales it, so code that moves or scales the
// transform moves or scales the widget. The anchored position is that same
// local position read relative to the anchors in the parent's rectangle.
//
// Units are interface units: on an overlay canvas, reference pixels with the
// origin at the canvas's lower-left corner and y up.
class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  // Anchors and pivot as fractions of the parent's rectangle and of this one.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  // Size beyond the span of the anchors (the plain size when they meet).
  Vector2 sizeDelta{100, 100};

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& position);
  // Own size in local units; stretches with the parent when the anchors differ.
  Vector2 Size() const;
  // Changes sizeDelta so that Size() becomes `size` with the present anchors.
  void SetSize(const Vector2& size);
  // Own rectangle in local units, relative to the pivot.
  Rect LocalRect() const;

  // Where an element lies on its canvas: the canvas position of its local
  // origin (its pivot), canvas units per local unit, and its local size.
  struct Placement {
    Vector2 origin;
    Vector2 scale{1, 1};
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};
    // How much larger than the reference layout this rectangle is laid out
    // (a window wider or taller than the reference): children keep their
    // distance to their anchors, so they move with the edges they hold to.
    Vector2 growth;
    // The rectangle in canvas units.
    Rect CanvasRect() const;
  };
  // The placement of a child with this rectangle inside `parent`: for
  // drawing and hit-testing a tree from the canvas down.
  Placement PlaceIn(const Placement& parent) const;
  // The placement of any object, found by walking up to its canvas. An
  // object without a RectTransform is a point with its transform's offset and
  // scale; a root canvas covers its reference resolution.
  static Placement PlacementOf(const GameObject& object);
  Rect CanvasRect() const { return PlacementOf(*GetGameObject()).CanvasRect(); }

 private:
  Vector2 AnchorReference() const;
};

}  // namespace engine
