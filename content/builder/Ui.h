#pragma once

#include <string>

#include "content/builder/Node.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Dialog;
class Image;
class ScrollRect;
class Slider;
}  // namespace engine

namespace content {

// Where an element sits in its parent: `anchor` is a point of the parent's
// rectangle (0..1 from its lower left), `position` the offset of the
// element's pivot from it in reference pixels, `pivot` the element's own
// point that is placed there (the anchor point unless given).
struct UiRect {
  engine::Vector2 anchor{0.5f, 0.5f};
  engine::Vector2 position{0, 0};
  engine::Vector2 size{100, 100};
  engine::Vector2 pivot{-1, -1};

  static UiRect Center(engine::Vector2 position, engine::Vector2 size) { return {{0.5f, 0.5f}, position, size}; }
  static UiRect TopLeft(engine::Vector2 position, engine::Vector2 size) { return {{0, 1}, position, size}; }
  static UiRect TopRight(engine::Vector2 position, engine::Vector2 size) { return {{1, 1}, position, size}; }
  static UiRect Top(engine::Vector2 position, engine::Vector2 size) { return {{0.5f, 1}, position, size}; }
  static UiRect Bottom(engine::Vector2 position, engine::Vector2 size) { return {{0.5f, 0}, position, size}; }
  static UiRect BottomLeft(engine::Vector2 position, engine::Vector2 size) { return {{0, 0}, position, size}; }
  static UiRect BottomRight(engine::Vector2 position, engine::Vector2 size) { return {{1, 0}, position, size}; }
  static UiRect Left(engine::Vector2 position, engine::Vector2 size) { return {{0, 0.5f}, position, size}; }
  static UiRect Right(engine::Vector2 position, engine::Vector2 size) { return {{1, 0.5f}, position, size}; }
};

// Builds interface elements on the 1920×1080 reference layout. Every
// element gets a RectTransform; widgets come with the graphics they need
// (a button has its picture and a "Text" child for its label).
class Ui {
 public:
  Ui() = delete;

  static constexpr engine::Vector2 Reference{1920, 1080};

  // An overlay canvas covering the screen; higher orders draw on top.
  static Node Canvas(std::string name, int32_t sortingOrder = 0);
  // A flat canvas in the scene (labels on boxes and price tags): `size`
  // interface units, each `unitMetres` wide.
  static Node WorldCanvas(const Node& parent, std::string name, engine::Vector2 size, float unitMetres);

  // A bare element.
  static Node Element(const Node& parent, std::string name, const UiRect& rect);
  // An element filling its parent, `margin` units in from every edge.
  static Node Stretch(const Node& parent, std::string name, float margin = 0);

  // A coloured rectangle.
  static Node Panel(const Node& parent, std::string name, const UiRect& rect, const engine::Color& color);
  static Node FullPanel(const Node& parent, std::string name, const engine::Color& color, float margin = 0);
  static engine::Image* Fill(const Node& node, const engine::Color& color);

  static engine::Text* Label(const Node& parent, std::string name, std::string text, const UiRect& rect,
                             int32_t fontSize = 32, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                             const engine::Color& color = engine::Color::White());
  static engine::Image* Picture(const Node& parent, std::string name, const engine::Sprite& sprite,
                                const UiRect& rect);
  // A button with a "Text" child for its caption.
  static engine::Button* Button(const Node& parent, std::string name, std::string caption, const UiRect& rect,
                                const engine::Color& color, int32_t fontSize = 34);
  static engine::InputField* Input(const Node& parent, std::string name, const UiRect& rect,
                                   engine::InputField::ContentType type, std::string placeholder,
                                   int32_t characterLimit = 0, int32_t fontSize = 40);
  // A slider with a track, a fill and a caption above it.
  static engine::Slider* Slider(const Node& parent, std::string name, std::string caption, const UiRect& rect,
                                float minValue, float maxValue);
  // A scrolling list: a viewport over a "Content" element that grows
  // downwards from the top. Returns the view; `content` receives the content.
  static engine::ScrollRect* Scroll(const Node& parent, std::string name, const UiRect& rect, Node& content);

  // Makes a panel a dialog: while it is shown the window frees the pointer,
  // Enter presses `confirm`, Esc `close`, and number keys edit `field`.
  static engine::Dialog* Keys(const Node& panel, engine::Button* confirm, engine::Button* close,
                              engine::InputField* field = nullptr);

  // The node of a component's object.
  static Node Of(const engine::Component* component);
};

}  // namespace content
