/*
 * Composes interface widgets from nodes and engine components. Element and Stretch are the two
 * ways to place a rectangle, at a fixed size or tied to the parent's edges, and the widget
 * builders start from one of them before adding graphics and behaviour. Builders of plain areas
 * return a Node to hang children on, while widgets return their main component; Of leads from such
 * a component back to its node. Inside these methods names such as Button and Slider mean the
 * builders, so the component types are written with engine::.
 */
#include "content/builder/Ui.h"

#include "content/builder/Palette.h"
#include "content/builder/SliderReadout.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace content {

using engine::Vector2;

Node Ui::Canvas(std::string name, int32_t sortingOrder) {
  Node canvas = Node::Root(std::move(name));
  auto* c = canvas.Add<engine::Canvas>();
  c->sortingOrder = sortingOrder;
  canvas.Add<engine::RectTransform>();
  return canvas;
}

Node Ui::WorldCanvas(const Node& parent, std::string name, Vector2 size, float unitMetres) {
  Node canvas = parent.Child(std::move(name));
  auto* c = canvas.Add<engine::Canvas>();
  c->renderMode = engine::Canvas::RenderMode::WorldSpace;
  auto* rect = canvas.Add<engine::RectTransform>();
  rect->sizeDelta = size;
  // The scale turns interface units into metres: 200 by 100 units at 0.005 make a sign 1 m wide
  // and 0.5 m high, as long as the parent is not scaled itself.
  canvas.Scale(unitMetres);
  return canvas;
}

Node Ui::Element(const Node& parent, std::string name, const UiRect& r) {
  Node element = parent.Child(std::move(name));
  auto* rect = element.Add<engine::RectTransform>();
  // Both anchors fall on one point, so the element keeps its own size when the parent's size
  // changes.
  rect->anchorMin = rect->anchorMax = r.anchor;
  // A negative pivot.x marks the pivot as not given, and the anchor then serves as pivot.
  // UiRect::TopRight thus pins the element's own top right corner, and a position of {-10, -10}
  // moves it inwards from the parent's corner.
  rect->pivot = r.pivot.x < 0 ? r.anchor : r.pivot;
  rect->sizeDelta = r.size;
  rect->SetAnchoredPosition(r.position);
  return element;
}

Node Ui::Stretch(const Node& parent, std::string name, float margin) {
  Node element = parent.Child(std::move(name));
  auto* rect = element.Add<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 0.5f};
  // With the anchors on opposite corners, sizeDelta is the difference from the parent's size. A
  // margin of 6 gives -12, so in a parent 200 wide the element is 188 wide, with 6 left on each
  // side.
  rect->sizeDelta = {-2 * margin, -2 * margin};
  rect->SetAnchoredPosition({0, 0});
  return element;
}

engine::Image* Ui::Fill(const Node& node, const engine::Color& color) {
  auto* image = node.Add<engine::Image>();
  image->color = color;
  return image;
}

Node Ui::Panel(const Node& parent, std::string name, const UiRect& rect, const engine::Color& color) {
  Node panel = Element(parent, std::move(name), rect);
  Fill(panel, color);
  return panel;
}

Node Ui::FullPanel(const Node& parent, std::string name, const engine::Color& color, float margin) {
  Node panel = Stretch(parent, std::move(name), margin);
  Fill(panel, color);
  return panel;
}

engine::Text* Ui::Label(const Node& parent, std::string name, std::string text, const UiRect& rect, int32_t fontSize,
                        engine::TextAnchor alignment, const engine::Color& color) {
  Node label = Element(parent, std::move(name), rect);
  auto* t = label.Add<engine::Text>(std::move(text));
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  // Keeps the text from catching the pointer in place of the element under it.
  t->raycastTarget = false;
  return t;
}

engine::Image* Ui::Picture(const Node& parent, std::string name, const engine::Sprite& sprite, const UiRect& rect) {
  Node picture = Element(parent, std::move(name), rect);
  auto* image = picture.Add<engine::Image>();
  image->sprite = sprite;
  // The sprite keeps its proportions inside the rectangle and is not stretched to it.
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

engine::Button* Ui::Button(const Node& parent, std::string name, std::string caption, const UiRect& rect,
                           const engine::Color& color, int32_t fontSize) {
  Node button = Element(parent, std::move(name), rect);
  Fill(button, color);
  auto* b = button.Add<engine::Button>();
  // The caption is tied to the button's edges with an inset of 6, so it follows the button's size.
  Node text = Stretch(button, "Text", 6);
  auto* t = text.Add<engine::Text>(std::move(caption));
  t->fontSize = fontSize;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = Palette::Text;
  t->raycastTarget = false;
  return b;
}

engine::InputField* Ui::Input(const Node& parent, std::string name, const UiRect& rect,
                              engine::InputField::ContentType type, std::string placeholder, int32_t characterLimit,
                              int32_t fontSize) {
  Node field = Element(parent, std::move(name), rect);
  Fill(field, Palette::Field);
  auto* input = field.Add<engine::InputField>();
  input->contentType = type;
  input->characterLimit = characterLimit;

  // The hint and the typed text fill the same area with the same size and alignment, so the text
  // appears where the hint stood.
  Node hint = Stretch(field, "Placeholder", 12);
  auto* hintText = hint.Add<engine::Text>(std::move(placeholder));
  hintText->fontSize = fontSize;
  hintText->alignment = engine::TextAnchor::MiddleCenter;
  hintText->color = engine::Color(0.55f, 0.57f, 0.6f, 1);
  hintText->raycastTarget = false;

  Node value = Stretch(field, "Text", 12);
  auto* valueText = value.Add<engine::Text>();
  valueText->fontSize = fontSize;
  valueText->alignment = engine::TextAnchor::MiddleCenter;
  valueText->color = Palette::TextDark;
  valueText->raycastTarget = false;

  // The field learns of its two texts only here; being children is not what links them.
  input->textComponent = valueText;
  input->placeholder = hintText;
  return input;
}

engine::Slider* Ui::Slider(const Node& parent, std::string name, std::string caption, const UiRect& rect,
                           float minValue, float maxValue) {
  Node slider = Element(parent, std::move(name), rect);
  auto* s = slider.Add<engine::Slider>();
  s->SetMinValue(minValue);
  s->SetMaxValue(maxValue);
  // The caption's top edge lies 44 above the slider's and it is 40 high, which leaves a gap of 4.
  // The value shares this row: the caption is aligned left, the value right.
  Label(slider, "Caption", std::move(caption), UiRect::Top({0, 44}, {rect.size.x, 40}), 30,
        engine::TextAnchor::MiddleLeft, Palette::Text);
  auto* readout = Label(slider, "Value", "", UiRect::TopRight({0, 44}, {160, 40}), 30, engine::TextAnchor::MiddleRight,
                        Palette::Gold);
  // SliderReadout looks for a Text on its own object, so it has to go on the label's node and not
  // on the slider's. It replaces the empty text at its first late update.
  Of(readout).Add<SliderReadout>()->slider = s;
  Panel(slider, "Track", UiRect::Center({0, 0}, {rect.size.x, 14}), Palette::Track);
  auto* fill = Panel(slider, "Fill", UiRect::Center({0, 0}, {rect.size.x, 14}), Palette::Button)
                   .Get()
                   ->GetComponent<engine::Image>();
  // The fill has the track's full rectangle; as a horizontally filled image it can show a part of
  // its width without being resized.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  Panel(slider, "Handle", UiRect::Left({0, 0}, {36, 36}), Palette::CardLight);
  return s;
}

engine::ScrollRect* Ui::Scroll(const Node& parent, std::string name, const UiRect& rect, Node& content) {
  Node view = Panel(parent, std::move(name), rect, engine::Color(0, 0, 0, 0.15f));
  auto* scroll = view.Add<engine::ScrollRect>();
  Node viewport = Stretch(view, "Viewport", 0);
  // Anchor and pivot are both the top centre, so added height extends downwards and the first row
  // stays in place. The height starts at 0 and has to be grown by whoever fills the list, as
  // ListLayout does with fitHeight.
  content = Element(viewport, "Content", {{0.5f, 1}, {0, 0}, {rect.size.x, 0}, {0.5f, 1}});
  scroll->viewport = viewport->GetComponent<engine::RectTransform>();
  scroll->content = content->GetComponent<engine::RectTransform>();
  scroll->vertical = true;
  scroll->horizontal = false;
  return scroll;
}

engine::Dialog* Ui::Keys(const Node& panel, engine::Button* confirm, engine::Button* close, engine::InputField* field) {
  auto* dialog = panel.Add<engine::Dialog>();
  dialog->confirm = confirm;
  dialog->close = close;
  dialog->field = field;
  return dialog;
}

// Reads through the pointer at once, so the component must not be null.
Node Ui::Of(const engine::Component* component) { return Node(component->GetGameObject()); }

}  // namespace content
