// The carousel: arrows, swipes and the glide of its children to their slots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Scrolling.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Morvane::Enum::TypeScroll;
using Morvane::Helper::Scrolling;

constexpr float Dt = 1.0f / 60;
constexpr float Width = 1000;

// Builds a canvas with one strip of cards and two arrow buttons, then steps frames by hand.
// Positions are read from the strip's left edge, and the tests compare them with slots made from
// the strip's width and the carousel's own Offset.
class CarouselTest : public ::testing::Test {
 protected:
  engine::Engine game;
  GameObject* canvas = nullptr;
  GameObject* strip = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  Scrolling* carousel = nullptr;

  // Both anchors meet in one point, so the size delta is the full size of the rectangle and does
  // not depend on the parent's.
  static engine::RectTransform* Rect(GameObject* go, Vector2 anchor, Vector2 size) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->sizeDelta = size;
    return rect;
  }

  // The carousel's children start at full size, piled up at its left edge.
  void Make(int children, TypeScroll mode) {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    strip = GameObject::Create("Cards", canvas->GetTransform());
    // The strip stays inactive while it is filled, so the carousel first wakes with its arrows,
    // mode and children in place. Adding it to an active strip could start it before those fields
    // are set.
    strip->SetActive(false);
    Rect(strip, {0.5f, 0.5f}, {Width, 400});
    for (int i = 0; i < children; ++i) AddChild();
    left = GameObject::Create("Left", canvas->GetTransform())->AddComponent<engine::Button>();
    right = GameObject::Create("Right", canvas->GetTransform())->AddComponent<engine::Button>();
    carousel = strip->AddComponent<Scrolling>();
    carousel->Left = left;
    carousel->Right = right;
    carousel->Mode = mode;
    strip->SetActive(true);
    game.Frame(Dt);  // lays out at the end of this frame
  }

  void AddChild() {
    GameObject* card = GameObject::Create("Card" + std::to_string(strip->ChildCount()), strip->GetTransform());
    // The anchor at the left edge makes x count from there, so a card starts at 0. The y of 25 is
    // there to be noticed if the layout ever writes more than x.
    engine::RectTransform* rect = Rect(card, {0, 0.5f}, {300, 300});
    rect->SetAnchoredPosition({0, 25});
  }

  // The input is reset after each frame, as a running game would do between frames. A press that
  // is held lasts beyond this reset, which the held-press test depends on.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      game.Frame(Dt);
      engine::Input::ResetFrame();
    }
  }

  engine::Transform* Card(int i) { return strip->ChildObject(i)->GetTransform(); }
  float X(int i) { return strip->ChildObject(i)->GetComponent<engine::RectTransform>()->AnchoredPosition().x; }
  float Y(int i) { return strip->ChildObject(i)->GetComponent<engine::RectTransform>()->AnchoredPosition().y; }
  float S(int i) { return Card(i)->LocalScale().x; }
  bool LeftShown() { return left->GetGameObject()->ActiveSelf(); }
  bool RightShown() { return right->GetGameObject()->ActiveSelf(); }

  // A press and release through the pointer, in canvas units.
  void Swipe(Vector2 from, Vector2 to) {
    // Press and release fall into separate frames, as both within one frame would leave no moment
    // at which the pointer is down. The distance between the two positions is the swipe.
    engine::Input::SetPointerPosition(from);
    engine::Input::SetPointerPressed(true);
    Frames(1);
    engine::Input::SetPointerPosition(to);
    engine::Input::SetPointerPressed(false);
    Frames(1);
  }
  // Turns a distance from the strip's left edge into canvas units at half its height. A negative x
  // lies outside the strip.
  Vector2 At(float x) {
    const engine::Rect r = strip->GetComponent<engine::RectTransform>()->CanvasRect();
    return {r.x + x, r.y + r.height / 2};
  }
};

TEST_F(CarouselTest, OneChildHasNoArrowsAndSettlesInTheMiddle) {
  Make(1, TypeScroll::buttons);
  EXPECT_FALSE(LeftShown());
  EXPECT_FALSE(RightShown());
  Frames(120);
  // The middle slot is half the width plus the offset, and 120 frames give the card two seconds to
  // get there.
  EXPECT_NEAR(X(0), Width / 2 + carousel->Offset, 0.01f);
  EXPECT_FLOAT_EQ(Y(0), 25) << "only x is laid out";
  EXPECT_EQ(S(0), 1.0f);
}

TEST_F(CarouselTest, TwoChildrenMoveWithTheArrowsAndTheArrowsShowWhereAMoveIsPossible) {
  Make(2, TypeScroll::buttons);
  EXPECT_FALSE(LeftShown());
  EXPECT_TRUE(RightShown());
  ASSERT_TRUE(right->Click());
  EXPECT_EQ(carousel->CenterChild, 1);
  EXPECT_FALSE(RightShown());
  EXPECT_TRUE(LeftShown());
  // A direct call gets past the hidden arrow, so the carousel itself has to refuse a step beyond
  // the last child.
  carousel->ClickRight();
  EXPECT_EQ(carousel->CenterChild, 1) << "the last child stays";
  EXPECT_FALSE(RightShown());
  ASSERT_TRUE(left->Click());
  EXPECT_EQ(carousel->CenterChild, 0);
  EXPECT_FALSE(LeftShown());
  EXPECT_TRUE(RightShown());
}

TEST_F(CarouselTest, WithThreeTheLeftArrowShowsAtTheStartUntilPressedOnce) {
  Make(3, TypeScroll::buttons);
  EXPECT_TRUE(LeftShown());
  EXPECT_TRUE(RightShown());
  ASSERT_TRUE(left->Click());
  EXPECT_EQ(carousel->CenterChild, 0);
  EXPECT_FALSE(LeftShown());
  right->Click();
  right->Click();
  EXPECT_EQ(carousel->CenterChild, 2);
  EXPECT_FALSE(RightShown());
  EXPECT_TRUE(LeftShown());
}

TEST_F(CarouselTest, ChildrenGlideToTheirSlotsAndNeighboursEnterFromTheEdges) {
  Make(4, TypeScroll::buttons);
  const float offset = carousel->Offset;
  Frames(1);
  // The right neighbour's scale steps two units a second along the
  // diagonal towards 0.7, and it closes a sixth of its gap.
  EXPECT_NEAR(S(1), 1 - 2 * Dt / std::sqrt(3.0f), 1e-5f);
  // The card starts at 0 and its slot is at Width + offset. A frame closes 10 * 1/60 of the gap,
  // one sixth, so after the first frame it stands at (1000 + offset) / 6.
  EXPECT_NEAR(X(1), (Width + offset) * 10 * Dt, 1e-3f);
  EXPECT_EQ(S(2), 0.0f) << "beyond the neighbours: hidden";
  EXPECT_EQ(S(3), 0.0f);

  // Each frame leaves five sixths of the gap, so after three seconds the rest is far below the
  // tolerance. The scale moves at a constant rate and needs well under a second to go from 1 to
  // 0.7.
  Frames(180);
  EXPECT_NEAR(X(0), Width / 2 + offset, 0.01f);
  EXPECT_NEAR(X(1), Width + offset, 0.01f);
  EXPECT_FLOAT_EQ(S(0), 1);
  EXPECT_FLOAT_EQ(S(1), 0.7f);

  // The next card enters from the right, four offsets beyond its slot.
  carousel->ClickRight();
  carousel->ClickRight();
  Frames(1);
  EXPECT_FLOAT_EQ(S(3), 0.7f);
  // Entering at Width + 5 * offset with the slot at Width + offset leaves a gap of 4 * offset, of
  // which the first frame closes one sixth. Starting from the card's old place would give another
  // number.
  EXPECT_NEAR(X(3), Width + 5 * offset - 4 * offset * 10 * Dt, 1e-3f);
  // With card 2 in the middle, card 0 is two places away and so hidden, while card 1 becomes the
  // left neighbour with its slot at one offset.
  EXPECT_EQ(S(0), 0.0f);
  Frames(180);
  EXPECT_NEAR(X(1), offset, 0.01f);
  EXPECT_NEAR(X(2), Width / 2 + offset, 0.01f);
  EXPECT_NEAR(X(3), Width + offset, 0.01f);

  // Going back, the first card enters from the left.
  carousel->ClickLeft();
  Frames(1);
  EXPECT_FLOAT_EQ(S(0), 0.7f);
  // From the left the card starts at -offset and heads for +offset, a gap of 2 * offset, so one
  // frame brings it a third of an offset closer.
  EXPECT_NEAR(X(0), -offset + 2 * offset * 10 * Dt, 1e-3f);
}

TEST_F(CarouselTest, AHorizontalSwipeMovesOneChildAndAnythingElseDoesNothing) {
  Make(3, TypeScroll::gesture);
  // The fixture gives the strip no image, so the carousel has added this one. Its alpha of 0 keeps
  // it invisible while it still covers the area for the pointer.
  auto* picture = strip->GetComponent<engine::Image>();
  ASSERT_NE(picture, nullptr) << "the whole area takes presses";
  EXPECT_EQ(picture->color, engine::Color(1, 1, 1, 0));
  ASSERT_TRUE(right->Click());
  EXPECT_EQ(carousel->CenterChild, 0) << "the arrows are not bound in gesture mode";

  const struct {
    Vector2 from, to;
    int expected;
  } swipes[] = {
      {At(300), At(100), 1},                       // leftwards: the next child
      {At(100), At(100), 1},                       // released where pressed
      {At(500), {At(500).x, At(500).y + 80}, 1},   // straight up
      {At(100), At(300), 0},                       // rightwards: the previous child
      {At(-50), At(-400), 0},                      // pressed outside the carousel
  };
  // The swipes run one after another on the same carousel, so each expected value builds on the
  // one before: 0 goes to 1, stays there twice, returns to 0 and stays.
  for (const auto& s : swipes) {
    Swipe(s.from, s.to);
    EXPECT_EQ(carousel->CenterChild, s.expected) << s.from.x << " -> " << s.to.x;
  }
  // Calls the handlers without the input system. Going from 300 to 100 is a leftward move, so the
  // middle goes from 0 to 1.
  carousel->OnPointerDown({300, 0});
  carousel->OnPointerUp({100, 0});
  EXPECT_EQ(carousel->CenterChild, 1);
}

TEST_F(CarouselTest, AHeldPressFreezesTheLayout) {
  Make(2, TypeScroll::gesture);
  Frames(2);
  const float x = X(0);
  // Makes sure the card is still on its way. Once it had arrived, an unchanged x during the press
  // would prove nothing.
  ASSERT_LT(x, Width / 2) << "still gliding to the middle";
  engine::Input::SetPointerPosition(At(400));
  engine::Input::SetPointerPressed(true);
  Frames(10);
  ASSERT_TRUE(carousel->IsPressed());
  EXPECT_EQ(X(0), x);
  engine::Input::SetPointerPressed(false);
  Frames(1);
  EXPECT_FALSE(carousel->IsPressed());
  EXPECT_GT(X(0), x) << "released where pressed: no move, and the glide goes on";
  EXPECT_EQ(carousel->CenterChild, 0);
}

TEST_F(CarouselTest, ChildrenAddedLaterJoinAndTheMiddleSurvivesAReactivation) {
  Make(1, TypeScroll::buttons);
  Frames(5);
  // The card arrives after the carousel has started, so the children must be counted again during
  // layout and not just once at the start.
  AddChild();
  Frames(1);
  EXPECT_GT(S(1), 0.0f) << "the new child is the right neighbour";
  carousel->ClickRight();
  EXPECT_EQ(carousel->CenterChild, 1);

  // Switching the strip off and on runs its activation again. The middle child must be kept, and
  // the arrows set to match it instead of a fresh start at child 0.
  strip->SetActive(false);
  Frames(1);
  strip->SetActive(true);
  Frames(2);
  EXPECT_EQ(carousel->CenterChild, 1);
  EXPECT_TRUE(carousel->IsLayingOut());
  EXPECT_FALSE(RightShown()) << "reopened on the last child: only back is possible";
  EXPECT_TRUE(LeftShown());
  ASSERT_TRUE(left->Click());
  EXPECT_EQ(carousel->CenterChild, 0);
}

}  // namespace
