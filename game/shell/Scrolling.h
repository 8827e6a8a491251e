#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/shell/TypeScroll.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Morvane::Helper {

// Turns the children of an interface element into a carousel: the middle
// child at full size, its two neighbours smaller at the edges, the rest
// hidden. Moved by the arrow buttons or, in gesture mode, by a horizontal
// swipe over the element.
class Scrolling : public engine::Component {
  ENGINE_COMPONENT(Scrolling)
 public:
  engine::Ref<engine::Button> Left;
  engine::Ref<engine::Button> Right;
  Morvane::Enum::TypeScroll Mode = Morvane::Enum::TypeScroll::buttons;
  // Index of the middle child.
  int32_t CenterChild = 0;
  // Horizontal offset of all slots, in interface units.
  float Offset = 79.8f;

  void ClickLeft();
  void ClickRight();

  // A press and its release on the carousel, in canvas units. Update feeds
  // them from the pointer in gesture mode; the release decides the swipe.
  void OnPointerDown(const engine::Vector2& position);
  void OnPointerUp(const engine::Vector2& position);

  bool IsPressed() const { return PointerDown; }
  bool IsLayingOut() const { return StartChecking; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Task Initialise();
  void LayOut();
  engine::GameObject* Container() const;
  int32_t ChildTotal() const;

  engine::Ref<engine::GameObject> ContentContainer;
  bool PointerDown = false;
  bool StartChecking = false;
  engine::Vector3 NormalScale{1, 1, 1};
  engine::Vector3 MineScale{0.7f, 0.7f, 0.7f};
  engine::Vector2 StartMove{0, 0};
};

}  // namespace Morvane::Helper
