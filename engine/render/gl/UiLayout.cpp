/*
 * Flattens the object trees under the root canvases into one list of nodes in drawing order, then
 * answers questions about that list. Build() and BuildWorld() share BuildFor(), which drops the
 * earlier result, sorts the canvases and starts Visit() at each; Visit() adds a parent before its
 * children and hands down placement, clip and slider. Hit tests and the dialog search read the
 * list backwards, so what is drawn last wins. Nodes name their canvas by index, so the two lists
 * belong together and are refilled together.
 */
#include "engine/render/gl/UiLayout.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/ForControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/TouchStick.h"

namespace engine::gl {

namespace {

// Matches the exact type, so a component of a class derived from T is not found.
template <class T>
T* Find(const GameObject& object) {
  for (const auto& owned : object.Components()) {
    const Component& c = *owned;
    if (typeid(c) == typeid(T)) return static_cast<T*>(owned.get());
  }
  return nullptr;
}

// Rectangles that do not meet give an empty one, not a negative size: 0..10 and 20..30 have lo 20
// and an upper end of 10, which is raised to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  Vector2 lo = Vector2::Max(a.Min(), b.Min());
  Vector2 hi = Vector2::Max(lo, Vector2::Min(a.Max(), b.Max()));
  return Rect::MinMax(lo, hi);
}

// A canvas below another is reached by Visit() from the outer one; taken as a root too, its nodes
// would be listed twice.
bool IsRootCanvas(const GameObject& object) {
  for (GameObject* p = object.ParentObject(); p; p = p->ParentObject())
    if (Find<Canvas>(*p)) return false;
  return true;
}

}  // namespace

// The smaller ratio wins, so the whole reference fits. For 1920x1080 in a 1280x960 window the
// ratios are 0.667 and 0.889; the scale is 0.667 and the canvas becomes 1920x1440, a growth of 360
// in height.
CanvasView CanvasView::Fit(const Vector2& reference, float windowWidth, float windowHeight) {
  CanvasView v;
  v.reference = reference;
  v.size = reference;
  // With no usable size the view stays at scale 1, which also keeps ToCanvas() from dividing by
  // zero.
  if (reference.x <= 0 || reference.y <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;
  v.scale = std::min(windowWidth / reference.x, windowHeight / reference.y);
  // The fitted side matches exactly; the other one gets the spare length.
  v.size = {std::max(reference.x, windowWidth / v.scale), std::max(reference.y, windowHeight / v.scale)};
  return v;
}

bool UiNode::Contains(const Vector2& p) const { return rect.Contains(p) && (!clipped || clip.Contains(p)); }

bool UiNode::CatchesPresses() const {
  if (button || input || slider || stick || lookArea) return true;
  if (image && image->raycastTarget) return true;
  return text && text->raycastTarget && !hiddenPlaceholder;
}

// Made afresh for each root canvas and filled as the tree is walked. A viewport or placeholder is
// therefore recognised only if it is visited at or after the scroll view or field that names it.
struct UiLayout::Walk {
  size_t canvasIndex = 0;
  std::vector<GameObject*> viewports;     // scroll views' viewports met so far
  std::vector<const Graphic*> placeholders;  // hidden while their field has text
};

void UiLayout::Build(Engine& engine, float windowWidth, float windowHeight) {
  BuildFor(engine, false, windowWidth, windowHeight);
}

void UiLayout::BuildWorld(Engine& engine) { BuildFor(engine, true, 0, 0); }

void UiLayout::BuildFor(Engine& engine, bool world, float windowWidth, float windowHeight) {
  nodes_.clear();
  canvases_.clear();
  width_ = windowWidth;
  height_ = windowHeight;

  // In hierarchy order, from the index of live components rather than a
  // walk over every object of the shop.
  std::vector<Canvas*> roots;
  for (Component* c : engine.FindComponents(KindOf<Canvas>(), false))
    if (IsRootCanvas(*c->GetGameObject())) roots.push_back(static_cast<Canvas*>(c));
  // Stable, so canvases with equal sortingOrder keep the order they were found in.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  for (Canvas* canvas : roots) {
    if (!canvas->IsEnabled() || canvas->IsOverlay() == world) continue;
    GameObject& object = *canvas->GetGameObject();
    if (!object.ActiveInHierarchy()) continue;
    Walk walk;
    // Taken before the push below, so it is the index that this canvas is about to get.
    walk.canvasIndex = canvases_.size();
    RectTransform::Placement root = RectTransform::PlacementOf(object);
    CanvasView view;
    if (world) {
      // The scale stays 1 and the size is the canvas's own, so converting points only flips y.
      view.reference = view.size = root.size;
    } else {
      view = CanvasView::Fit(canvas->referenceResolution, windowWidth, windowHeight);
      // The root is stretched over the whole window instead of keeping its own placement. Its
      // origin is the pivot's point: a pivot of 0.5, 0.5 on 1920x1440 gives 960, 720, which puts
      // the lower left corner at 0, 0.
      root.size = view.size;
      root.origin = Vector2::Scale(root.pivot, view.size);
      root.growth = view.Growth();
    }
    canvases_.push_back({canvas, view});
    Visit(object, root, false, {}, walk);
  }
}

// Works in the order components, own node, children, slider overlay, and the order of nodes_
// follows from it. The two returns in the component loop come before the node is added, so they
// leave out the object together with everything below it.
void UiLayout::Visit(GameObject& object, const RectTransform::Placement& placement, bool clipped, const Rect& clip,
                     Walk& walk, const UiNode* slider) {
  UiNode node;
  node.object = &object;
  node.canvasIndex = walk.canvasIndex;
  node.rect = placement.CanvasRect();
  node.scale = placement.scale;
  node.clipped = clipped;
  node.clip = clip;
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    const std::type_info& type = typeid(*c);
    if (type == typeid(Canvas)) {
      if (!c->IsEnabled()) return;  // a switched-off canvas hides its subtree
    } else if (type == typeid(Image)) {
      if (c->IsEnabled()) node.image = static_cast<Image*>(c);
    } else if (type == typeid(Text)) {
      if (c->IsEnabled()) node.text = static_cast<Text*>(c);
    } else if (type == typeid(Button)) {
      if (c->IsEnabled()) node.button = static_cast<Button*>(c);
    } else if (type == typeid(InputField)) {
      if (c->IsEnabled()) node.input = static_cast<InputField*>(c);
    } else if (type == typeid(Slider)) {
      if (c->IsEnabled()) node.slider = static_cast<Slider*>(c);
    } else if (type == typeid(ScrollRect)) {
      if (c->IsEnabled()) node.scroll = static_cast<ScrollRect*>(c);
    } else if (type == typeid(Dialog)) {
      if (c->IsEnabled()) node.dialog = static_cast<Dialog*>(c);
    } else if (type == typeid(TouchStick)) {
      if (c->IsEnabled()) node.stick = static_cast<TouchStick*>(c);
    } else if (type == typeid(TouchLookArea)) {
      if (c->IsEnabled()) node.lookArea = static_cast<TouchLookArea*>(c);
    } else if (type == typeid(ForControls)) {
      if (c->IsEnabled() && !static_cast<ForControls*>(c)->ShownNow()) return;  // not for these controls
    }
  }
  // The slider is handed only to direct children, so a "Fill" deeper in the tree is treated as an
  // ordinary object.
  if (slider && (object.name == "Fill" || object.name == "Handle")) {
    node.partOf = slider->slider;
    node.sliderPart = object.name == "Fill" ? UiNode::SliderPart::Fill : UiNode::SliderPart::Handle;
    if (node.sliderPart == UiNode::SliderPart::Handle) {
      // The handle slides along the slider's rectangle and stays inside
      // it: at either end its edge meets the track's end.
      const Slider& s = *slider->slider;
      const bool vertical = s.direction == Slider::Direction::BottomToTop || s.direction == Slider::Direction::TopToBottom;
      const bool reversed = s.direction == Slider::Direction::RightToLeft || s.direction == Slider::Direction::TopToBottom;
      // The handle travels the track's length less its own. On a track at x 100 and 200 wide, a
      // handle 20 wide at value 0.25 sits at 100 + 180 * 0.25 = 145, or at 235 from right to left.
      // Canvas y points up, so top to bottom is the reversed direction. A handle longer than its
      // track stays at the track's start.
      const float t = reversed ? 1 - s.NormalizedValue() : s.NormalizedValue();
      const Rect& track = slider->rect;
      if (vertical)
        node.rect.y = track.y + std::max(0.0f, track.height - node.rect.height) * t;
      else
        node.rect.x = track.x + std::max(0.0f, track.width - node.rect.width) * t;
    }
  }
  for (const Graphic* hidden : walk.placeholders)
    if (hidden == node.image || hidden == node.text) node.hiddenPlaceholder = true;
  if (node.input && !node.input->GetText().empty())
    if (const Graphic* placeholder = node.input->placeholder.Get()) walk.placeholders.push_back(placeholder);
  if (node.scroll) {
    RectTransform* viewport = node.scroll->viewport.Get();
    // A scroll view without a viewport clips its children to its own rectangle.
    walk.viewports.push_back(viewport ? viewport->GetGameObject() : &object);
  }
  const bool hasWidget = node.image || node.text || node.button || node.input || node.slider || node.scroll ||
                         node.dialog || node.stick || node.lookArea;
  // Objects without a widget add no node, so NodeOf() gives null for them, but their children are
  // still laid out.
  if (hasWidget) nodes_.push_back(node);
  // Children see this node as their slider; kept by value, as nodes_ grows.
  const UiNode self = node;
  bool drivesParts = false;

  bool childClipped = clipped;
  Rect childClip = clip;
  // The clip takes effect from the children on; the viewport's own node keeps the outer clip.
  // Nested scroll views narrow it step by step.
  if (std::find(walk.viewports.begin(), walk.viewports.end(), &object) != walk.viewports.end()) {
    childClip = clipped ? Intersect(clip, node.rect) : node.rect;
    childClipped = true;
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    GameObject& child = *object.ChildObject(i);
    // Checking the child alone is enough, as the root was active in the hierarchy and each level
    // above has passed this test.
    if (!child.ActiveSelf()) continue;
    RectTransform::Placement p;
    if (const auto* rt = Find<RectTransform>(child)) {
      p = rt->PlaceIn(placement);
    } else {
      // Without a RectTransform only position and scale count: under a parent scale of 2, a local
      // x of 10 lands 20 units from the parent's origin.
      const Transform& t = *child.GetTransform();
      const Vector3 lp = t.LocalPosition(), ls = t.LocalScale();
      p.origin = placement.origin + Vector2::Scale(placement.scale, {lp.x, lp.y});
      p.scale = Vector2::Scale(placement.scale, {ls.x, ls.y});
    }
    // Inactive children were skipped above, so a slider whose parts are all switched off gets the
    // overlay as well.
    if (node.slider && (child.name == "Fill" || child.name == "Handle")) drivesParts = true;
    Visit(child, p, childClipped, childClip, walk, node.slider ? &self : nullptr);
  }

  // Added after the children so that it draws over them. It carries the slider, so HitTest() can
  // return it, while NodeOf() passes over it in favour of the object's main node.
  if (node.slider && !drivesParts) {
    UiNode overlay;
    overlay.object = &object;
    overlay.canvasIndex = node.canvasIndex;
    overlay.rect = node.rect;
    overlay.scale = node.scale;
    overlay.clipped = clipped;
    overlay.clip = clip;
    overlay.slider = node.slider;
    overlay.sliderOverlay = true;
    nodes_.push_back(overlay);
  }
}

// The pixel is converted anew for each node, as canvases may differ in scale and size. The result
// points into nodes_ and does not outlast the next build.
const UiNode* UiLayout::HitTest(const Vector2& pixel) const {
  for (size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& n = nodes_[i];
    if (!n.CatchesPresses()) continue;
    if (n.Contains(canvases_[n.canvasIndex].view.ToCanvas(pixel))) return &n;
  }
  return nullptr;
}

const UiNode* UiLayout::NodeOf(const GameObject& object) const {
  for (const UiNode& n : nodes_)
    if (n.object == &object && !n.sliderOverlay) return &n;
  return nullptr;
}

Dialog* UiLayout::TopDialog() const {
  for (size_t i = nodes_.size(); i-- > 0;)
    if (nodes_[i].dialog) return nodes_[i].dialog;
  return nullptr;
}

bool UiLayout::WantsMouseLook() const {
  if (TopDialog()) return false;
  return std::any_of(canvases_.begin(), canvases_.end(), [](const UiCanvas& c) { return c.canvas->mouseLook; });
}

}  // namespace engine::gl
