/*
 * Keeps the child at CenterChild in the middle of the element with its neighbours beside it.
 * OnEnable starts Initialise, which waits for the end of the frame, resets the arrows and sets
 * ContentContainer; Update lays nothing out until that is set. Arrow clicks and swipes both end in
 * ClickLeft or ClickRight, which change the index and the arrows, and LayOut then moves the
 * children over the following frames.
 */
#include "game/shell/Scrolling.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Morvane::Helper {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Morvane::Enum::TypeScroll;

namespace {

// A press released closer than this to where it began is no swipe.
constexpr float SameSpotSquared = 9.99999944e-11f;

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->GetGameObject()->SetActive(shown);
}

// Interface elements are placed by anchored position, other objects by local position. SetX has to
// make the same choice, or Glide would mix two coordinate systems.
float XOf(engine::Transform* t) {
  if (auto* rect = t->GetGameObject()->GetComponent<engine::RectTransform>()) return rect->AnchoredPosition().x;
  return t->LocalPosition().x;
}

void SetX(engine::Transform* t, float x) {
  if (auto* rect = t->GetGameObject()->GetComponent<engine::RectTransform>()) {
    Vector2 anchored = rect->AnchoredPosition();
    anchored.x = x;
    rect->SetAnchoredPosition(anchored);
    return;
  }
  Vector3 local = t->LocalPosition();
  local.x = x;
  t->SetLocalPosition(local);
}

// Scale steps straight at its target; x closes a share of the gap.
void Glide(engine::Transform* t, const Vector3& scale, float x, float dt) {
  t->SetLocalScale(Vector3::MoveTowards(t->LocalScale(), scale, 2 * dt));
  const float at = XOf(t);
  // A frame of 0.02 s closes a fifth of the gap, so 100 units become 80. The cap at 1 makes a
  // frame of 0.1 s or longer land on the target instead of passing it.
  SetX(t, at + (x - at) * std::min(10 * dt, 1.0f));
}

}  // namespace

GameObject* Scrolling::Container() const { return ContentContainer.Get(); }

int32_t Scrolling::ChildTotal() const { return GetGameObject()->ChildCount(); }

void Scrolling::OnEnable() { StartTask(Initialise()); }

engine::Task Scrolling::Initialise() {
  const engine::Ref<Scrolling> me(this);
  co_await engine::EndOfFrame{};
  if (!me) co_return;
  // Initialise runs at every enabling, so old listeners go first, or one click would move the
  // carousel twice.
  for (const auto* arrow : {&Left, &Right}) {
    if (!*arrow) continue;
    (*arrow)->GetGameObject()->SetActive(true);
    (*arrow)->onClick.RemoveAllListeners();
  }
  const int32_t count = ChildTotal();
  if (count == 1) {
    SetShown(Left, false);
    SetShown(Right, false);
  } else if (count == 2) {
    SetShown(Left, false);
  }
  // A re-activation keeps the middle child: the arrows must match it, or a
  // carousel reopened on its last child could never be moved back.
  if (count >= 2 && CenterChild >= count - 1) SetShown(Right, false);
  if (count >= 2 && CenterChild > 0) SetShown(Left, true);
  ContentContainer = GetGameObject();
  if (Mode == TypeScroll::buttons) {
    if (Left)
      Left->onClick.AddListener([me] {
        if (me) me->ClickLeft();
      });
    if (Right)
      Right->onClick.AddListener([me] {
        if (me) me->ClickRight();
      });
  } else if (Mode == TypeScroll::gesture) {
    // An invisible picture over the whole area takes the presses.
    auto* image = GetComponent<engine::Image>();
    if (!image) image = GetGameObject()->AddComponent<engine::Image>();
    image->color = engine::Color(1, 1, 1, 0);
    image->raycastTarget = true;
  }
}

void Scrolling::ClickLeft() {
  if (CenterChild >= 1) {
    SetShown(Right, true);
    --CenterChild;
    // Going from 2 to 1 returns here and keeps the left arrow; going from 1 to 0 falls through and
    // hides it.
    if (CenterChild > 0) return;
  }
  SetShown(Left, false);
}

void Scrolling::ClickRight() {
  const int32_t count = ChildTotal();
  if (CenterChild < count - 1) {
    SetShown(Left, true);
    ++CenterChild;
  }
  // With 3 children, the step from 0 to 1 keeps the right arrow and the step from 1 to 2 hides it.
  if (CenterChild > count - 2) SetShown(Right, false);
}

void Scrolling::OnPointerDown(const Vector2& position) {
  if (Mode != TypeScroll::gesture) return;
  PointerDown = true;
  StartMove = position;
}

void Scrolling::OnPointerUp(const Vector2& position) {
  if (Mode != TypeScroll::gesture) return;
  // Cleared before the distance test, so that a plain tap also lets Update lay out again.
  PointerDown = false;
  if ((position - StartMove).SqrMagnitude() < SameSpotSquared) return;
  // Dragging left, say from x 300 to 200, brings in the next child; a purely vertical drag moves
  // nothing.
  if (StartMove.x > position.x)
    ClickRight();
  else if (StartMove.x < position.x)
    ClickLeft();
}

void Scrolling::Update() {
  GameObject* container = Container();
  if (Mode == TypeScroll::gesture && container) {
    // A press counts when it lands on the carousel; its release anywhere.
    if (engine::Input::PointerDown() && !PointerDown) {
      auto* rect = GetComponent<engine::RectTransform>();
      const Vector2 at = engine::Input::PointerPosition();
      if (rect && rect->CanvasRect().Contains(at)) OnPointerDown(at);
    }
    if (engine::Input::PointerUp() && PointerDown) OnPointerUp(engine::Input::PointerPosition());
  }

  // The count is read every frame, so children added later join in.
  const int32_t count = ChildTotal();
  if (!StartChecking && container && count >= 1) {
    CenterChild = 0;
    StartChecking = true;
  }
  if (StartChecking && count >= 1 && !PointerDown) LayOut();
}

void Scrolling::LayOut() {
  GameObject* self = GetGameObject();
  const int32_t count = self->ChildCount();
  auto* rect = GetComponent<engine::RectTransform>();
  const float width = rect ? rect->Size().x : 0;
  const float dt = engine::Time::DeltaTime();

  // Scale zero hides the children more than one slot away and marks them as newcomers for the
  // tests below.
  for (int32_t i = 0; i < count; ++i)
    if (i < CenterChild - 1 || i > CenterChild + 1) self->ChildObject(i)->GetTransform()->SetLocalScale(Vector3::Zero());

  if (CenterChild - 1 >= 0 && CenterChild - 1 < count) {
    engine::Transform* left = self->ChildObject(CenterChild - 1)->GetTransform();
    // A child below neighbour scale was hidden: it starts outside at -Offset and slides in to
    // Offset. One leaving the middle shrinks from 1 to 0.7 and so does not jump.
    if (left->LocalScale().x < MineScale.x) {
      left->SetLocalScale(MineScale);
      SetX(left, -Offset);
    }
    Glide(left, MineScale, Offset, dt);
  }
  if (CenterChild + 1 >= 0 && CenterChild + 1 < count) {
    engine::Transform* right = self->ChildObject(CenterChild + 1)->GetTransform();
    if (right->LocalScale().x < MineScale.x) {
      right->SetLocalScale(MineScale);
      // With a width of 600 and an Offset of 79.8, a newcomer starts at 999 and glides to 679.8.
      // The middle child rests at 379.8, halfway between its neighbours.
      SetX(right, width + 5 * Offset);
    }
    Glide(right, MineScale, width + Offset, dt);
  }
  if (CenterChild >= 0 && CenterChild < count)
    Glide(self->ChildObject(CenterChild)->GetTransform(), NormalScale, width / 2 + Offset, dt);
}

}  // namespace Morvane::Helper
