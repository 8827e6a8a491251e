// Fingers on the window, as SDL's touch events bring them: the on-screen
// stick, the look area, taps on buttons and drags over lists, with the
// mouse and keys beside them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/ForControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/TouchStick.h"
#include "window/support/WindowEvents.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

// Window pixels per reference unit at the test window's size.
constexpr float PixelsPerUnit = SceneWindowTest::Width / 1920.0f;
// The stick's reach in reference units, not pixels; tests multiply by PixelsPerUnit before they
// place a finger.
constexpr float Radius = 120;

// A first-person screen as the shop has it: a look area under everything,
// the stick in the lower left inside a panel the game can put away, a
// keys legend for keyboard players and an action button.
class TouchTest : public SceneWindowTest {
 protected:
  // Builds the screen before any window exists; each test adds its own objects and then opens the
  // window. The look area goes in first, so that the stick and buttons added later lie over it and
  // get their fingers before it does.
  void SetUp() override {
    SceneWindowTest::SetUp();
    Input::SetTouchControls(true);
    look = AddRect(canvas, "TouchLook", {0.5f, 0.5f}, {1920, 1080}, {0, 0})->AddComponent<TouchLookArea>();
    look->GetGameObject()->AddComponent<ForControls>()->scheme = ForControls::Scheme::Touch;
    panelJoystick = AddRect(canvas, "PanelJoystick", {0.5f, 0.5f}, {1920, 1080}, {0, 0});
    // Anchored to the lower left corner, the area spans 30 to 450 units each way, so its middle,
    // where the stick rests, is at (240, 240).
    GameObject* area = AddRect(panelJoystick, "TouchStick", {0, 0}, {420, 420}, {30, 30});
    area->AddComponent<ForControls>()->scheme = ForControls::Scheme::Touch;
    stick = area->AddComponent<TouchStick>();
    stick->radius = Radius;
    Image* knob = AddImage(area, "Knob", {0.5f, 0.5f}, {150, 150}, {0, 0}, {1, 1, 1, 0.8f});
    // The knob is drawn over the very spot where fingers land; as no raycast target it leaves the
    // hit to the stick's area below.
    knob->raycastTarget = false;
    stick->knob = knob->GetGameObject()->GetComponent<RectTransform>();
    legend = AddImage(panelJoystick, "KeysLegend", {0, 0}, {420, 150}, {20, 20}, {0, 0, 0, 0.6f})->GetGameObject();
    legend->AddComponent<ForControls>()->scheme = ForControls::Scheme::Keys;
    button = AddButton(canvas, "BtnInteract", {500, -300}, "互动", &clicks);
  }

  bool Open() { return OpenWindow(ForTest({}, Width, Height)); }
  // SDL gives finger positions as fractions of the window, hence the size passed along with the
  // pixel. These helpers only queue events; the game sees them in the next Frame, and several
  // pushed before it arrive together.
  void Down(SDL_FingerID finger, const Vector2& at) { Push(FingerEvent(SDL_FINGERDOWN, finger, at, Width, Height)); }
  void Move(SDL_FingerID finger, const Vector2& at) { Push(FingerEvent(SDL_FINGERMOTION, finger, at, Width, Height)); }
  void Up(SDL_FingerID finger, const Vector2& at) { Push(FingerEvent(SDL_FINGERUP, finger, at, Width, Height)); }

  Vector2 StickMiddle() { return CentreOf(*stick->GetGameObject()); }
  // Lays the interface out afresh from the current state, so a change of controls or an object
  // switched off shows up here at once.
  bool Shown(const GameObject& object) {
    gl::UiLayout layout;
    layout.Build(*engine, Width, Height);
    return layout.NodeOf(object) != nullptr;
  }
  // In reference units with y up, measured from the middle of the stick because the knob is
  // anchored there.
  Vector2 Knob() { return stick->knob->AnchoredPosition(); }

  GameObject* panelJoystick = nullptr;
  GameObject* legend = nullptr;
  TouchLookArea* look = nullptr;
  TouchStick* stick = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

// A macro, since GTEST_SKIP returns from the function it stands in; inside a helper it would leave
// only the helper and the test would go on without a window.
#define OPEN_OR_SKIP() \
  if (!Open()) GTEST_SKIP() << "no OpenGL here: " << skipReason

TEST_F(TouchTest, TheStickWalksTheWayTheFingerIsFromItsMiddleAtMostFullyAndRestsWhenLifted) {
  OPEN_OR_SKIP();
  // Offsets in reference units, y up; the finger goes there in window pixels.
  struct Case {
    const char* what;
    Vector2 offset;
    float horizontal, vertical;
    Vector2 knob;
  } cases[] = {
      {"on the middle", {0, 0}, 0, 0, {0, 0}},
      {"inside the dead zone", {9, -9}, 0, 0, {9, -9}},
      {"half way up", {0, Radius / 2}, 0, 0.5f, {0, Radius / 2}},
      {"fully up", {0, Radius}, 0, 1, {0, Radius}},
      {"far past the rim to the left", {-3 * Radius, 0}, -1, 0, {-Radius, 0}},
      {"down and right past the rim", {2 * Radius, -2 * Radius}, 0.7071f, -0.7071f, {0.7071f * Radius, -0.7071f * Radius}},
  };
  const Vector2 middle = StickMiddle();
  Down(1, middle);
  Frame();
  for (const Case& c : cases) {
    // The offset's y is negated because window y grows downward, then scaled from reference units
    // to pixels.
    Move(1, middle + Vector2{c.offset.x, -c.offset.y} * PixelsPerUnit);
    Frame();
    // The strength is the distance over the radius: 60 of 120 units gives 0.5. Past the rim the
    // direction is kept and the length cut: (240, -240) is about 339 long and becomes 120, so each
    // axis reads 0.7071.
    EXPECT_NEAR(probe->horizontal, c.horizontal, 0.02f) << c.what;
    EXPECT_NEAR(probe->vertical, c.vertical, 0.02f) << c.what;
    // The knob follows the finger even in the dead zone, where (9, -9) moves it though the player
    // stands still.
    EXPECT_NEAR(Knob().x, c.knob.x, 2) << c.what;
    EXPECT_NEAR(Knob().y, c.knob.y, 2) << c.what;
  }
  Frame();
  EXPECT_NEAR(probe->horizontal, 0.7071f, 0.02f) << "a finger held still keeps walking";
  // With window y pointing down, this is the same lower right spot as the last case, so the finger
  // lifts without moving.
  Up(1, middle + Vector2{2 * Radius, 2 * Radius} * PixelsPerUnit);
  Frame();
  EXPECT_EQ(probe->horizontal, 0);
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(Knob(), (Vector2{0, 0})) << "the knob goes back to the middle";
}

TEST_F(TouchTest, AFingerDraggedOnTheLookAreaTurnsByEachFramesDragOnly) {
  OPEN_OR_SKIP();
  const Vector2 at{400, 150};
  Down(2, at);
  Frame();
  EXPECT_EQ(probe->lookX, 0) << "landing turns nothing";
  Move(2, at + Vector2{10, 0});
  Move(2, at + Vector2{30, -15});
  Frame();
  // Both moves fall into one frame and are measured from the landing, so the turn is 30 pixels and
  // not 10 + 30. It is converted to reference units, which makes the turn independent of the
  // window's size.
  EXPECT_NEAR(probe->lookX, 30 / PixelsPerUnit * look->scale, 1e-3f);
  EXPECT_NEAR(probe->lookY, 15 / PixelsPerUnit * look->scale, 1e-3f) << "a drag up the screen looks up";
  Frame();
  EXPECT_EQ(probe->lookX, 0) << "a finger held still turns nothing";
  EXPECT_EQ(probe->lookY, 0);
  // The finger was at (30, -15), so this goes 30 pixels back to the left. The lift comes in the
  // same frame and must not throw that movement away.
  Move(2, at + Vector2{0, -15});
  Up(2, at + Vector2{0, -15});
  Frame();
  EXPECT_NEAR(probe->lookX, -30 / PixelsPerUnit * look->scale, 1e-3f) << "the drag up to the lift counts";
  EXPECT_EQ(clicks, 0);
}

TEST_F(TouchTest, TwoFingersWalkAndLookAtOnceWhileAThirdTapsAButton) {
  OPEN_OR_SKIP();
  const Vector2 middle = StickMiddle(), at{400, 150};
  Down(1, middle);
  Down(2, at);
  Frame();
  for (int i = 1; i <= 5; ++i) {
    Move(1, middle + Vector2{0, -Radius * PixelsPerUnit});
    // Positions are absolute, so 6 * i moves the finger 6 pixels further each frame, and every
    // frame must report the same turn.
    Move(2, at + Vector2{6.0f * static_cast<float>(i), 0});
    Frame();
    EXPECT_EQ(probe->vertical, 1) << "frame " << i;
    EXPECT_NEAR(probe->lookX, 6 / PixelsPerUnit * look->scale, 1e-3f) << "frame " << i;
  }
  const Vector2 tap = CentreOf(*button->GetGameObject());
  Down(3, tap);
  Frame();
  Up(3, tap);
  Frame();
  EXPECT_EQ(clicks, 1) << "the tap pressed the button";
  EXPECT_EQ(probe->vertical, 1) << "the stick is still held";
  Up(1, middle);
  Up(2, at);
  Frame();
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(clicks, 1) << "lifting the stick and look fingers clicks nothing";
}

TEST_F(TouchTest, ATapClicksOnlyWhenItLiftsOnTheButtonItLandedOn) {
  int other = 0;
  Button* second = AddButton(canvas, "PickUp", {0, 300}, "拿起", &other);
  OPEN_OR_SKIP();
  const Vector2 a = CentreOf(*button->GetGameObject()), b = CentreOf(*second->GetGameObject());
  Down(4, a);
  Move(4, b);
  Up(4, b);
  Frame();
  // The sum covers both buttons: neither the one the finger left nor the one it lifted on may be
  // pressed.
  EXPECT_EQ(clicks + other, 0) << "sliding off a button cancels its press";
  Down(4, {400, 150});
  Move(4, b);
  Up(4, b);
  Frame();
  EXPECT_EQ(other, 0) << "a look drag that ends on a button presses nothing";

  // A real touch screen also sends the mouse SDL makes up from the finger.
  Down(5, b);
  SDL_Event made = MouseEvent(SDL_MOUSEBUTTONDOWN, b.x, b.y);
  // This id marks a mouse event that SDL made from a touch. The finger event already presses the
  // button, so counting this one as well would make two clicks of one tap.
  made.button.which = SDL_TOUCH_MOUSEID;
  Push(made);
  Frame();
  EXPECT_EQ(Input::PointerPosition(), gl::CanvasView::Fit({1920, 1080}, Width, Height).ToReference(b))
      << "a finger on the interface is the game's pointer";
  Up(5, b);
  made.type = SDL_MOUSEBUTTONUP;
  Push(made);
  Frame();
  EXPECT_EQ(other, 1) << "one tap is one click";
}

TEST_F(TouchTest, TheMouseAndKeysWorkBesideAFingerOnTheStick) {
  OPEN_OR_SKIP();
  const Vector2 middle = StickMiddle();
  Down(1, middle);
  Move(1, middle + Vector2{Radius * PixelsPerUnit, 0});
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  Frame();
  EXPECT_EQ(probe->vertical, 1);
  // Each axis is limited by itself: D and the stick together still give 1, while W gives a full 1
  // on the other axis at the same time.
  EXPECT_EQ(probe->horizontal, 1) << "the key and the stick the same way are not more than full";
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
  const Vector2 tap = CentreOf(*button->GetGameObject());
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, tap.x, tap.y));
  // Press and release arrive in one frame and must still make a click.
  Push(MouseEvent(SDL_MOUSEBUTTONUP, tap.x, tap.y));
  Frame();
  EXPECT_EQ(clicks, 1) << "a mouse click while a finger holds the stick";
  EXPECT_EQ(probe->horizontal, 1);
  // The finger has to let go first, so that the movement checked below comes from the mouse alone.
  Up(1, middle);
  Frame();

  // The mouse's left button works the stick while the pointer is free.
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, middle.x, middle.y));
  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  // Mouse motion is in whole pixels, so the pull can fall slightly short of the full radius; the
  // check below allows 0.03 for it.
  drag.motion.x = static_cast<Sint32>(middle.x);
  drag.motion.y = static_cast<Sint32>(middle.y + Radius * PixelsPerUnit);
  Push(drag);
  Frame();
  EXPECT_NEAR(probe->vertical, -1, 0.03f) << "the mouse pulls the stick back";
  Push(MouseEvent(SDL_MOUSEBUTTONUP, middle.x, middle.y + Radius * PixelsPerUnit));
  Frame();
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TouchTest, KeyboardPlayersSeeTheLegendUntilAFingerTouchesTheScreen) {
  // Read while SetUp's touch controls are still on; once they are off the stick is not laid out
  // and has no place to read.
  const Vector2 middle = StickMiddle();  // where it is once shown
  Input::SetTouchControls(false);
  OPEN_OR_SKIP();
  Frame();
  EXPECT_FALSE(Shown(*stick->GetGameObject())) << "no stick for keyboard players";
  EXPECT_FALSE(Shown(*look->GetGameObject()));
  EXPECT_TRUE(Shown(*legend));
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, middle.x, middle.y));
  Push(MouseEvent(SDL_MOUSEBUTTONUP, middle.x, middle.y));
  Frame();
  EXPECT_FALSE(Input::TouchControls()) << "a mouse click is no touch";

  // The first finger brings the stick up and already walks with it.
  const Vector2 up = middle + Vector2{0, -Radius * PixelsPerUnit};
  // Lands a full radius above the middle, so the landing alone, with no move after it, must push
  // the stick fully forward.
  Down(1, up);
  Frame();
  EXPECT_TRUE(Input::TouchControls());
  EXPECT_TRUE(Shown(*stick->GetGameObject()));
  EXPECT_FALSE(Shown(*legend)) << "the keys legend makes way";
  EXPECT_EQ(probe->vertical, 1);
  Up(1, up);
  Frame();
}

TEST_F(TouchTest, AStickPutAwayOrADialogOpeningLetsGoOfTheFingers) {
  int confirmed = 0;
  GameObject* panel = AddImage(canvas, "PanelPrices", {0.5f, 0.5f}, {1920, 1080}, {0, 0}, {0, 0, 0, 0.5f})->GetGameObject();
  panel->AddComponent<Dialog>()->confirm = AddButton(panel, "Confirm", {0, 0}, "确定", &confirmed);
  panel->SetActive(false);
  OPEN_OR_SKIP();
  const Vector2 middle = StickMiddle(), up = middle + Vector2{0, -Radius * PixelsPerUnit}, at{400, 150};
  Down(1, up);
  Frame();
  ASSERT_EQ(probe->vertical, 1);

  // At the counter the game puts the stick away: the finger walks no more,
  // and holds nothing when the stick comes back, until it lifts.
  panelJoystick->SetActive(false);
  Frame();
  Frame();
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(Knob(), (Vector2{0, 0}));
  panelJoystick->SetActive(true);
  // Even a fresh movement over the stick must not take hold of it; only a new landing does, as the
  // lift and touch below show.
  Move(1, up + Vector2{1, 0});
  Frame();
  EXPECT_EQ(probe->vertical, 0) << "the finger came down before the stick was there";
  Up(1, up);
  Down(1, up);
  Down(2, at);
  Frame();
  ASSERT_EQ(probe->vertical, 1);

  // A dialog takes the player's attention: nobody walks or turns behind it.
  panel->SetActive(true);
  Move(2, at + Vector2{20, 0});
  Frame();
  Move(2, at + Vector2{40, 0});
  Frame();
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(probe->lookX, 0);
  Up(1, up);
  Up(2, at);
  // Looked up only now, because the button has no place in the layout while its panel is inactive.
  const Vector2 ok = CentreOf(*panel->GetComponent<Dialog>()->confirm->GetGameObject());
  Down(3, ok);
  Up(3, ok);
  Frame();
  EXPECT_EQ(confirmed, 1) << "the dialog's buttons take taps";
}

TEST_F(TouchTest, AFingerDragsAListAndATapOnARowStillPressesIt) {
  Image* view = AddImage(canvas, "Catalog", {0.5f, 0.5f}, {600, 600}, {0, 0}, {0.9f, 0.9f, 0.9f, 1});
  auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
  // Content of 1800 units in a view of 600 leaves 1200 to scroll, hung from the top edge of the
  // view.
  GameObject* content = AddRect(view->GetGameObject(), "Content", {0.5f, 1}, {600, 1800}, {0, 0});
  scroll->content = content->GetComponent<RectTransform>();
  int rowClicks = 0;
  Button* row = AddButton(content, "Row", {0, 0}, "薯片", &rowClicks);
  // AddButton anchors to the parent's centre; moving both anchors to the top edge ties the row to
  // the start of the list. The pivot stays in the middle, so -150 puts the 120 high row 90 to 210
  // units below the top.
  row->GetGameObject()->GetComponent<RectTransform>()->anchorMin = {0.5f, 1};
  row->GetGameObject()->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
  row->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0, -150});
  scroll->ApplyToContent();
  OPEN_OR_SKIP();
  const Vector2 on = CentreOf(*row->GetGameObject());
  Down(1, on);
  Frame();
  Up(1, on + Vector2{3, 2});
  Frame();
  EXPECT_EQ(rowClicks, 1) << "a tap that wobbles a little is still a tap";

  Down(1, on);
  // Two moves in one frame; the list must follow the whole 100 pixels from the landing, including
  // the first 20.
  Move(1, on + Vector2{0, -20});
  Move(1, on + Vector2{0, -100});
  Frame();
  // The position is 1 at the top of the list and falls towards 0 at its end: 300 units of 1200
  // leave 1 - 0.25 = 0.75.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 100 / PixelsPerUnit / 1200, 1e-3f)
      << "the list follows the finger up by 300 of its 1200 hidden units";
  // The row has travelled with the finger and is still under it, so only the drag itself keeps
  // this lift from being a click.
  Up(1, on + Vector2{0, -100});
  Frame();
  EXPECT_EQ(rowClicks, 1) << "a drag over the list presses no row";
}

}  // namespace
