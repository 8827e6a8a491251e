// WindowInput: what presses of the mouse and of fingers reach, and what
// the touch stick and look area make of them.

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <SDL2/SDL.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/TouchStick.h"

namespace engine::platform {

namespace {

template <class T>
T* FindEnabled(const GameObject& object) {
  for (const auto& owned : object.Components()) {
    const Component& c = *owned;
    if (typeid(c) == typeid(T) && c.IsEnabled()) return static_cast<T*>(owned.get());
  }
  return nullptr;
}

// What a press on an object reaches: the nearest widget on it or above it
// that handles presses, as an event bubbles up the interface tree.
struct Handler {
  Button* button = nullptr;
  InputField* field = nullptr;
  Slider* slider = nullptr;
  TouchStick* stick = nullptr;
  TouchLookArea* look = nullptr;
};

Handler HandlerFor(const gl::UiNode* hit) {
  Handler h;
  if (!hit) return h;
  for (GameObject* go = hit->object; go; go = go->ParentObject()) {
    if ((h.button = FindEnabled<Button>(*go))) return h;
    if ((h.field = FindEnabled<InputField>(*go))) return h;
    if ((h.slider = FindEnabled<Slider>(*go))) return h;
    if ((h.stick = FindEnabled<TouchStick>(*go))) return h;
    if ((h.look = FindEnabled<TouchLookArea>(*go))) return h;
  }
  return h;
}

ScrollRect* ScrollFor(const gl::UiNode* hit) {
  if (!hit) return nullptr;
  for (GameObject* go = hit->object; go; go = go->ParentObject())
    if (ScrollRect* s = FindEnabled<ScrollRect>(*go)) return s;
  return nullptr;
}

constexpr int64_t MouseDevice = SDL_MOUSE_TOUCHID;

// A finger that moves this far (window pixels) from where it landed on a
// list drags the list instead of pressing the button it landed on.
constexpr float ScrollSlop = 12;

}  // namespace

WindowInput::Contact* WindowInput::FindContact(int64_t device, int64_t finger) {
  for (Contact& c : contacts_)
    if (c.device == device && c.finger == finger && !c.lifted) return &c;
  return nullptr;
}

gl::UiPointer WindowInput::Pointer() const {
  Button* pressed = nullptr;
  for (const Contact& c : contacts_)
    if (c.device == MouseDevice) pressed = c.pressed.Get();
  return {pointer_, pointerInside_ && !captured_, pressed};
}

void WindowInput::PointAt(const Vector2& pixel) {
  Input::SetPointerPosition(gl::CanvasView::Fit({1920, 1080}, static_cast<float>(width_), static_cast<float>(height_))
                                .ToReference(pixel));
}

void WindowInput::PointerMoved(const Vector2& pixel) {
  pointer_ = pixel;
  pointerInside_ = true;
  PointAt(pixel);
  if (Contact* mouse = FindContact(MouseDevice, 0)) Drag(*mouse, pixel);
}

void WindowInput::PointerPressed(const SDL_Event& e, bool down) {
  const Vector2 pixel{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
  PointerMoved(pixel);
  if (down)
    Press(MouseDevice, 0, pixel);
  else
    Lift(MouseDevice, 0, pixel);
}

void WindowInput::DragSlider(Slider& slider, const Vector2& pixel) {
  if (!slider.interactable) return;
  const gl::UiNode* node = LayOut().NodeOf(*slider.GetGameObject());
  if (!node) return;
  const Vector2 p = layout_.ViewOf(*node).ToCanvas(pixel);
  const Rect& r = node->rect;
  float t = 0;
  switch (slider.direction) {
    case Slider::Direction::LeftToRight: t = (p.x - r.x) / std::max(r.width, 1e-4f); break;
    case Slider::Direction::RightToLeft: t = 1 - (p.x - r.x) / std::max(r.width, 1e-4f); break;
    case Slider::Direction::BottomToTop: t = (p.y - r.y) / std::max(r.height, 1e-4f); break;
    case Slider::Direction::TopToBottom: t = 1 - (p.y - r.y) / std::max(r.height, 1e-4f); break;
  }
  slider.SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void WindowInput::Press(int64_t device, int64_t finger, const Vector2& pixel) {
  const bool mouse = device == MouseDevice;
  if (FindContact(device, finger)) Lift(device, finger, pixel);  // a lift SDL never sent
  Contact c;
  c.device = device;
  c.finger = finger;
  c.landed = c.at = pixel;
  const gl::UiLayout& layout = LayOut();
  const gl::UiNode* hit = layout.HitTest(pixel);
  const Handler h = HandlerFor(hit);
  if (FocusedField() && h.field != FocusedField()) EndEditing();
  if (h.stick) {
    c.stick = h.stick;
  } else if (h.look) {
    c.look = h.look;
  } else {
    // The mouse is always the game's pointer; the first finger that is not
    // walking or looking is one too (a swipe over the carousel).
    c.pointer = mouse || std::none_of(contacts_.begin(), contacts_.end(), [](const Contact& o) { return o.pointer; });
    if (!mouse) c.scroll = ScrollFor(hit);
    if (h.button) {
      c.pressed = h.button;
    } else if (h.field) {
      if (h.field != FocusedField()) Focus(*h.field, false);
    } else if (h.slider && h.slider->interactable) {
      c.dragging = h.slider;
    }
  }
  if (c.pointer && !mouse) PointAt(pixel);
  if (c.pointer) Input::SetPointerPressed(true);
  contacts_.push_back(c);
  Drag(contacts_.back(), pixel);
}

void WindowInput::Drag(Contact& c, const Vector2& pixel) {
  const Vector2 from = c.at;
  c.at = pixel;
  if (c.pointer && c.device != MouseDevice) PointAt(pixel);
  if (Slider* slider = c.dragging.Get()) DragSlider(*slider, pixel);
  if (c.scroll && !c.scrolling && Vector2::Distance(c.landed, pixel) > ScrollSlop) {
    c.scrolling = true;
    c.pressed.Reset();  // a drag over a list is no press of its button
  }
  if (!c.scrolling && !c.stick && !c.look) return;
  const Component* control = c.stick ? static_cast<Component*>(c.stick.Get())
                             : c.look ? static_cast<Component*>(c.look.Get())
                                      : static_cast<Component*>(c.scroll.Get());
  const gl::UiNode* node = control ? LayOut().NodeOf(*control->GetGameObject()) : nullptr;
  if (!node) return;
  const gl::CanvasView& view = layout_.ViewOf(*node);
  const Vector2 moved = view.ToCanvas(pixel) - view.ToCanvas(from);
  if (TouchStick* stick = c.stick.Get()) {
    const Vector2 offset = view.ToCanvas(pixel) - node->rect.Center();
    stick->Hold({offset.x / std::max(node->scale.x, 1e-6f), offset.y / std::max(node->scale.y, 1e-6f)});
  } else if (c.look) {
    c.turned = c.turned + moved;
  } else if (ScrollRect* scroll = c.scroll.Get()) {
    scroll->Drag(moved);
  }
}

void WindowInput::Lift(int64_t device, int64_t finger, const Vector2& pixel) {
  Contact* found = FindContact(device, finger);
  if (!found) return;
  Drag(*found, pixel);
  const Contact c = *found;
  // A look finger's last drag still turns this frame.
  if (c.look && c.turned.SqrMagnitude() > 0)
    found->lifted = true;
  else
    contacts_.erase(contacts_.begin() + (found - contacts_.data()));
  if (TouchStick* stick = c.stick.Get()) stick->Release();
  if (c.pointer) Input::SetPointerPressed(false);
  // A click is a press and a release on the same button.
  if (Button* pressed = c.pressed.Get(); pressed && HandlerFor(LayOut().HitTest(pixel)).button == pressed)
    pressed->Click();
}

void WindowInput::DropContacts(bool mouseOnly) {
  std::vector<Contact> kept;
  for (const Contact& c : contacts_) {
    if (mouseOnly && c.device != MouseDevice) {
      kept.push_back(c);
      continue;
    }
    if (TouchStick* stick = c.stick.Get()) stick->Release();
    if (c.pointer) Input::SetPointerPressed(false);
  }
  contacts_ = std::move(kept);
}

void WindowInput::DropHiddenControls() {
  if (std::none_of(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.stick || c.look; })) return;
  const gl::UiLayout& shown = LayOut();
  for (Contact& c : contacts_) {
    // Hidden meanwhile (the stick at the counter): the finger holds nothing
    // until it lifts.
    if (TouchStick* stick = c.stick.Get(); stick && !shown.NodeOf(*stick->GetGameObject())) {
      stick->Release();
      c.stick.Reset();
    }
    if (TouchLookArea* look = c.look.Get(); look && !shown.NodeOf(*look->GetGameObject())) c.look.Reset();
  }
}

float WindowInput::TouchAxis(const std::string& name) const {
  float sum = 0;
  for (const Contact& c : contacts_) {
    if (const TouchStick* stick = c.stick.Get()) {
      if (stick->axisX == name) sum += stick->Deflection().x;
      if (stick->axisY == name) sum += stick->Deflection().y;
    }
    if (const TouchLookArea* look = c.look.Get()) {
      if (look->axisX == name) sum += c.turned.x * look->scale;
      if (look->axisY == name) sum += c.turned.y * look->scale;
    }
  }
  return sum;
}

bool WindowInput::HandleFinger(const SDL_Event& e) {
  // Fingers SDL makes up from the mouse: the mouse is handled as itself.
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
  const Vector2 pixel{e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
  switch (e.type) {
    case SDL_FINGERDOWN:
      // Someone plays by touch: show them the stick and the look area.
      Input::SetTouchControls(true);
      Press(e.tfinger.touchId, e.tfinger.fingerId, pixel);
      return true;
    case SDL_FINGERMOTION:
      if (Contact* c = FindContact(e.tfinger.touchId, e.tfinger.fingerId)) Drag(*c, pixel);
      return true;
    case SDL_FINGERUP:
      Lift(e.tfinger.touchId, e.tfinger.fingerId, pixel);
      return true;
    default:
      return false;
  }
}

void WindowInput::Wheel(float steps) {
  Input::AddWheelDelta(steps);
  if (captured_ || !pointerInside_) return;
  if (ScrollRect* scroll = ScrollFor(LayOut().HitTest(pointer_))) scroll->Scroll(steps);
}

bool WindowInput::ClickButtonNamed(const std::string& objectName) {
  const gl::UiLayout& layout = LayOut();
  for (const gl::UiNode& node : layout.Nodes()) {
    if (!node.button || node.object->name != objectName) continue;
    // Only a button the mouse could reach: one not covered by a panel.
    const gl::CanvasView& view = layout.ViewOf(node);
    const Rect visible = node.clipped ? Rect::MinMax(Vector2::Max(node.rect.Min(), node.clip.Min()),
                                                     Vector2::Min(node.rect.Max(), node.clip.Max()))
                                      : node.rect;
    if (visible.width < 0 || visible.height < 0) continue;
    const Vector2 centre = view.ToPixels(visible.Center());
    if (HandlerFor(layout.HitTest(centre)).button != node.button) continue;
    node.button->Click();
    return true;
  }
  return false;
}

}  // namespace engine::platform
