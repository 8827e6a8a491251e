/*
 * Checks how SDL events turn into game input: clicks, walking axes, mouse look, shortcut keys,
 * typing, dragging, scrolling, dialogs, loss of focus and quitting. A test puts its interface on
 * the fixture's canvas, opens the window, pushes events and runs a frame so that they take effect.
 * Results are then read from click counters, from the widgets, from the probe that records the
 * axes and counts updates, or from the window itself. Input state carries over from frame to
 * frame, so a key pushed down stays held until its release is pushed or the focus is lost.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "window/support/WindowEvents.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

// The window under test, fed through SDL's own event queue.
class WindowInputTest : public SceneWindowTest {
 protected:
  // Returns false when the window cannot be opened, which OPEN_OR_SKIP turns into a skipped test.
  // Pausing on focus loss is off unless asked for, because a paused window stops the updates that
  // the other tests rely on.
  bool Open(std::vector<platform::KeyBinding> shortcuts = {}, bool pauseOnFocusLoss = false) {
    platform::WindowOptions o = ForTest({}, Width, Height);
    o.pauseOnFocusLoss = pauseOnFocusLoss;
    o.input.shortcuts = std::move(shortcuts);
    return OpenWindow(o);
  }
  // Takes window pixels. Press and release arrive in the same frame, so the click only counts if
  // the queue is worked through in order.
  void Click(const Vector2& at) {
    Push(MouseEvent(SDL_MOUSEBUTTONDOWN, at.x, at.y));
    Push(MouseEvent(SDL_MOUSEBUTTONUP, at.x, at.y));
    Frame();
  }
  // Suits keys that act when pressed. A key that matters while held, such as a movement key, has
  // to be pushed down and up separately with frames between.
  void Key(SDL_Scancode sc) {
    Push(KeyEvent(SDL_KEYDOWN, sc));
    Push(KeyEvent(SDL_KEYUP, sc));
    Frame();
  }
};

// A macro rather than a method because GTEST_SKIP returns from the function it stands in, which
// has to be the test body. The variadic form also puts back together a braced shortcut list, whose
// commas would otherwise split it into several macro arguments.
#define OPEN_OR_SKIP(...) \
  if (!Open(__VA_ARGS__)) GTEST_SKIP() << "no OpenGL here: " << skipReason

TEST_F(WindowInputTest, AClickReachesOnlyAShownInteractableUncoveredButton) {
  struct Case {
    const char* what;
    bool hidden, interactable, covered, clicks;
  };
  const Case cases[] = {
      {"shown and interactable", false, true, false, true},
      {"hidden", true, true, false, false},
      {"not interactable", false, false, false, false},
      {"under a panel drawn after it", false, true, true, false},
  };
  for (const Case& c : cases) {
    // gtest has already run SetUp once and runs TearDown once more after the body, so tearing down
    // first keeps the two in balance. The canvas is a new one after this, and widgets from the
    // last case must not be used again.
    TearDown();  // a fresh engine and window for each case
    SetUp();
    int clicks = 0;
    Button* button = AddButton(canvas, "BtnInteract", {0, 0}, "拿起", &clicks);
    // Taken while the button is still shown, since a layout holds no node for an inactive object.
    const Vector2 at = CentreOf(*button->GetGameObject());
    if (c.hidden) button->GetGameObject()->SetActive(false);
    button->interactable = c.interactable;
    // Added after the button, the centred panel is drawn over it. Being half transparent does not
    // let the press through.
    if (c.covered) AddImage(canvas, "PanelComputer", {0.5f, 0.5f}, {1000, 800}, {0, 0}, {0, 0, 0, 0.5f});
    OPEN_OR_SKIP();
    Click(at);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
  }
}

TEST_F(WindowInputTest, AClickNeedsThePressAndReleaseOnTheSameButton) {
  int first = 0, second = 0;
  Button* a = AddButton(canvas, "A", {-400, 0}, "一", &first);
  Button* b = AddButton(canvas, "B", {400, 0}, "二", &second);
  OPEN_OR_SKIP();
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, CentreOf(*a->GetGameObject()).x, CentreOf(*a->GetGameObject()).y));
  Push(MouseEvent(SDL_MOUSEBUTTONUP, CentreOf(*b->GetGameObject()).x, CentreOf(*b->GetGameObject()).y));
  Frame();
  // The sum shows that neither button was clicked: not the one pressed, nor the one under the
  // release.
  EXPECT_EQ(first + second, 0) << "dragging off a button cancels the click";
  Click(CentreOf(*b->GetGameObject()) + Vector2{45, 18});  // near the edge, still inside
  EXPECT_EQ(second, 1);
  Click({5, 5});
  EXPECT_EQ(first + second, 1) << "empty space clicks nothing";
}

TEST_F(WindowInputTest, MovementKeysSetTheWalkingAxesWhileHeld) {
  OPEN_OR_SKIP();
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Frame();
  EXPECT_EQ(probe->vertical, 1);
  EXPECT_EQ(probe->horizontal, 0);
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
  Frame();
  EXPECT_EQ(probe->vertical, 1);
  EXPECT_EQ(probe->horizontal, -1);
  // The old keys are released in the same frame that presses the arrows, so both axes must flip
  // from (1, -1) to (-1, 1) without a neutral frame between.
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A));
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  Frame();
  EXPECT_EQ(probe->vertical, -1) << "arrows walk too";
  EXPECT_EQ(probe->horizontal, 1);
  // Down is still held here, so S is a second key for the same direction and the axis must stay at
  // -1 rather than reach -2.
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_S));
  Frame();
  EXPECT_EQ(probe->vertical, -1) << "two keys the same way do not add up";
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_S));
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_DOWN));
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT));
  Frame();
  EXPECT_EQ(probe->vertical, 0);
  EXPECT_EQ(probe->horizontal, 0);
}

TEST_F(WindowInputTest, MouseLooksOnlyWhileCapturedAsOneFramesTurn) {
  OPEN_OR_SKIP();
  // The position stays at the window's middle while only the relative part varies: the pointer
  // reads the first, the camera turn the second.
  auto motion = [&](int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Width / 2;
    e.motion.y = Height / 2;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
  };
  motion(40, -20);
  Frame();
  EXPECT_EQ(probe->lookX, 0) << "a free pointer works the interface, not the camera";
  EXPECT_EQ(Input::PointerPosition(), (Vector2{960, 540})) << "the pointer in reference units";

  Key(SDL_SCANCODE_TAB);
  EXPECT_TRUE(window->Input().PointerCaptured());
  const float scale = window->Input().Settings().mouseLookScale;
  motion(30, -10);
  motion(10, -10);
  Frame();
  // Motions within a frame add up: 30 + 10 = 40 to the right, and -10 - 10 = -20 in SDL's downward
  // y becomes 20 upward, each times the look scale.
  EXPECT_FLOAT_EQ(probe->lookX, 40 * scale);
  EXPECT_FLOAT_EQ(probe->lookY, 20 * scale) << "moving the mouse up looks up";
  Frame();
  EXPECT_EQ(probe->lookX, 0) << "turn amounts last one frame";

  Key(SDL_SCANCODE_TAB);
  EXPECT_FALSE(window->Input().PointerCaptured());
  // Tab has just released the pointer, so only the held button can account for the capture here.
  // It lasts as long as the button is down, whereas Tab switches it over until the next Tab.
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  Frame();
  EXPECT_TRUE(window->Input().PointerCaptured()) << "holding the right button captures";
  Push(MouseEvent(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
  Frame();
  EXPECT_FALSE(window->Input().PointerCaptured());
}

TEST_F(WindowInputTest, ShortcutsClickTheFirstShownButtonOfTheirKey) {
  int interact = 0, pickUp = 0, drop = 0;
  Button* btnInteract = AddButton(canvas, "BtnInteract", {-500, -300}, "互动", &interact);
  AddButton(canvas, "PickUp", {0, -300}, "拿起", &pickUp);
  Button* dropBtn = AddButton(canvas, "DropBtn", {500, -300}, "放下", &drop);
  btnInteract->GetGameObject()->SetActive(false);
  dropBtn->interactable = false;
  // Two entries share the key e, and their order in the list is their priority: BtnInteract is
  // tried first and PickUp only when that one is not shown.
  OPEN_OR_SKIP({{'e', "BtnInteract"}, {'e', "PickUp"}, {'g', "DropBtn"}});

  Key(SDL_SCANCODE_E);
  EXPECT_EQ(pickUp, 1) << "the hidden first choice is passed over";
  EXPECT_EQ(interact, 0);
  btnInteract->GetGameObject()->SetActive(true);
  Key(SDL_SCANCODE_E);
  EXPECT_EQ(interact, 1) << "once shown, the first choice wins";
  EXPECT_EQ(pickUp, 1);
  Key(SDL_SCANCODE_G);
  EXPECT_EQ(drop, 0) << "a non-interactable button ignores its key as it ignores a click";

  // Covers the whole reference screen. The sum of 2 below is the one click each button got
  // earlier, so this press added none.
  AddImage(canvas, "PanelPrices", {0.5f, 0.5f}, {1920, 1080}, {0, 0}, {1, 1, 1, 1});
  Key(SDL_SCANCODE_E);
  EXPECT_EQ(interact + pickUp, 2) << "a panel over the buttons blocks their keys as it blocks the mouse";
}

TEST_F(WindowInputTest, AnInputFieldTakesTypingUntilEnter) {
  Image* box = AddImage(canvas, "PriceInput", {0.5f, 0.5f}, {500, 100}, {0, 0}, {1, 1, 1, 1});
  auto* field = box->GetGameObject()->AddComponent<InputField>();
  field->contentType = InputField::ContentType::DecimalNumber;
  field->textComponent = AddLabel(box->GetGameObject(), "", 40, Color::Black());
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
  OPEN_OR_SKIP();

  Click(CentreOf(*box->GetGameObject()));
  ASSERT_TRUE(field->IsFocused());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event was zeroed and the copy stops one byte short of the buffer, so the text is always
  // terminated.
  std::strncpy(text.text.text, "12.5x", sizeof text.text.text - 1);
  Push(text);
  // Sent in the same frame as the text, while the field has the focus, so the walking axis must
  // not see it.
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Frame();
  EXPECT_EQ(field->GetText(), "12.5") << "the field's filter applies to typing";
  EXPECT_EQ(field->textComponent->text, "12.5");
  EXPECT_EQ(probe->vertical, 0) << "keys typed into a field do not walk";
  // Handled in the Backspace frame below, so W is not left held for the rest of the test.
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  Key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(field->GetText(), "12.");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(field->IsFocused());
  // The listener gets the text as it stands, with the trailing point, and a single time for the
  // one edit.
  EXPECT_EQ(ended, std::vector<std::string>{"12."});

  Click(CentreOf(*box->GetGameObject()));
  ASSERT_TRUE(field->IsFocused());
  Click({5, 5});
  EXPECT_FALSE(field->IsFocused()) << "clicking elsewhere ends the edit";
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(WindowInputTest, SlidersFollowTheDragAndScrollViewsTheWheel) {
  Image* track = AddImage(canvas, "LookX", {0.5f, 0.5f}, {800, 60}, {0, 300}, {0.3f, 0.3f, 0.3f, 1});
  auto* slider = track->GetGameObject()->AddComponent<Slider>();
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  Image* view = AddImage(canvas, "Catalog", {0.5f, 0.5f}, {600, 400}, {0, -150}, {0.9f, 0.9f, 0.9f, 1});
  auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
  GameObject* content = AddRect(view->GetGameObject(), "Content", {0.5f, 1}, {600, 1600}, {0, 0});
  scroll->content = content->GetComponent<RectTransform>();
  AddImage(content, "Row", {0.5f, 1}, {560, 100}, {0, -20}, {0.5f, 0.7f, 0.9f, 1});
  scroll->ApplyToContent();
  OPEN_OR_SKIP();

  const Rect r = PixelRectOf(*engine, *track->GetGameObject(), Width, Height);
  const float y = r.y + r.height / 2;
  // The press alone already moves the value to the point under the pointer, 0.75 of the way along,
  // before any drag.
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, r.x + r.width * 0.75f, y));
  Frame();
  EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<Sint32>(r.x + r.width * 0.25f);
  move.motion.y = static_cast<Sint32>(y);
  Push(move);
  Frame();
  EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
  move.motion.x = static_cast<Sint32>(r.x - 50);
  Push(move);
  Push(MouseEvent(SDL_MOUSEBUTTONUP, r.x - 50, y));
  Frame();
  EXPECT_EQ(slider->Value(), 0) << "dragging past the end stops at the end";
  // One change for each new value: 0.75, 0.25 and 0. The release at the same spot adds none.
  EXPECT_EQ(values.size(), 3u);

  const Vector2 over = CentreOf(*view->GetGameObject());
  SDL_Event hover{};
  hover.type = SDL_MOUSEMOTION;
  hover.motion.x = static_cast<Sint32>(over.x);
  hover.motion.y = static_cast<Sint32>(over.y);
  // The wheel event below sets no position of its own, so the pointer must first be moved over the
  // view that is to scroll.
  Push(hover);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(wheel);
  Frame();
  // Position 1 is the top of the list. The content is 1600 high and the view 400, which leaves
  // 1200 to scroll, and each of the two steps moves by scrollSensitivity: a value of 60 would give
  // 1 - 120 / 1200 = 0.9.
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1 - 2 * scroll->scrollSensitivity / 1200)
      << "two steps down a list 1200 units longer than its view";
}

TEST_F(WindowInputTest, EscapeAsksBeforeQuittingAndHoldsTheGameMeanwhile) {
  OPEN_OR_SKIP();
  Frame();
  // Read before the Esc press, whose helper runs a frame itself, so the frame that opens the
  // question must not update the game either.
  const int before = probe->updates;
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(window->ConfirmingQuit());
  Frame();
  EXPECT_EQ(probe->updates, before) << "the game waits behind the question";
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(window->ConfirmingQuit()) << "Esc again carries on";
  Frame();
  EXPECT_GT(probe->updates, before);
  EXPECT_FALSE(window->QuitRequested());

  Key(SDL_SCANCODE_ESCAPE);
  // The button's place comes from the same layout code for the same window size, so the test holds
  // when the dialog is rearranged. The release alone is enough here, unlike on canvas buttons,
  // which need the press too.
  const auto dialog = gl::QuitDialogLayout::In(Width, Height);
  Push(MouseEvent(SDL_MOUSEBUTTONUP, dialog.quit.x + 10, dialog.quit.y + 10));
  // Step is called directly because its result matters: false tells the caller to stop running
  // frames.
  EXPECT_FALSE(window->Step(1.0f / 60));
  EXPECT_TRUE(window->QuitRequested());
}

TEST_F(WindowInputTest, LosingTheFocusPausesTheGameAndLetsGoOfTheKeys) {
  OPEN_OR_SKIP({}, true);
  auto focus = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // Window events name the window they belong to, so the id has to be that of the window under
    // test.
    e.window.windowID = window->Window().Id();
    Push(e);
  };
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Frame();
  ASSERT_EQ(probe->vertical, 1);
  const int before = probe->updates;
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  Frame();
  EXPECT_TRUE(window->Paused());
  EXPECT_EQ(probe->updates, before) << "no game time passes in the background";
  // No release for D follows, nor one for W, so the zero axes at the end show that the focus
  // change itself cleared the one and that the other was not taken up.
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  Frame();
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_FALSE(window->Paused());
  // Exactly one update: the frame that handles the regained focus already runs the game, and none
  // of the paused frames is made up for.
  EXPECT_EQ(probe->updates, before + 1);
  EXPECT_EQ(probe->vertical, 0) << "the key let go while away does not keep walking";
  EXPECT_EQ(probe->horizontal, 0) << "keys pressed in the background do not count";
}

TEST_F(WindowInputTest, ClosingTheWindowQuitsAtOnce) {
  OPEN_OR_SKIP();
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  // Unlike Esc, the window's own close request asks no question, so the very next step reports the
  // end.
  EXPECT_FALSE(window->Step(1.0f / 60));
}

}  // namespace

namespace {

// A first-person screen with a dialog on it: a price entry with its
// field, confirm and close buttons, hidden until opened.
struct PriceDialog {
  GameObject* panel = nullptr;
  InputField* field = nullptr;
  // The buttons are given the addresses of these counters, so the struct must stay in place for as
  // long as they can be clicked.
  int confirmed = 0, closed = 0;
};

// Builds the panel, names its buttons and field to the Dialog component and leaves it hidden, so
// that activating the panel is all it takes to open it. The buttons only count their clicks;
// closing the panel is left to the test. Must run before the window opens if look mode is to hold
// from the first frame.
PriceDialog* AddPriceDialog(GameObject* canvas, PriceDialog& d) {
  canvas->GetComponent<Canvas>()->mouseLook = true;
  d.panel = AddImage(canvas, "PanelPrices", {0.5f, 0.5f}, {1920, 1080}, {0, 0}, {0, 0, 0, 0.5f})->GetGameObject();
  Image* box = AddImage(d.panel, "PriceInput", {0.5f, 0.5f}, {400, 100}, {0, 200}, {1, 1, 1, 1});
  d.field = box->GetGameObject()->AddComponent<InputField>();
  d.field->contentType = InputField::ContentType::DecimalNumber;
  d.field->textComponent = AddLabel(box->GetGameObject(), "", 40, Color::Black());
  Button* confirm = AddButton(d.panel, "Confirm", {-300, -200}, "确定", &d.confirmed);
  Button* close = AddButton(d.panel, "Close", {300, -200}, "关闭", &d.closed);
  auto* dialog = d.panel->AddComponent<Dialog>();
  dialog->confirm = confirm;
  dialog->close = close;
  dialog->field = d.field;
  d.panel->SetActive(false);
  return &d;
}

TEST_F(WindowInputTest, ADialogFreesThePointerTakesEnterEscAndDigitsAndGivesLookModeBack) {
  PriceDialog d;
  AddPriceDialog(canvas, d);
  OPEN_OR_SKIP();
  Frame();
  EXPECT_TRUE(window->Input().PointerCaptured()) << "a first-person screen starts in look mode";

  // Set before the panel opens, so it is the suggested text that opening selects as a whole.
  d.field->SetText("2.5");
  d.panel->SetActive(true);
  Frame();
  EXPECT_FALSE(window->Input().PointerCaptured()) << "the open dialog frees the pointer";
  EXPECT_TRUE(d.field->IsFocused()) << "its field is ready for the keys";
  EXPECT_TRUE(d.field->AllSelected());
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Frame();
  EXPECT_EQ(probe->vertical, 0) << "nobody walks off while a dialog is up";
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));

  // Typing as a keyboard does with a field taking text: the key and its text.
  for (const char* typed : {"3", ".", "2"}) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, typed, sizeof text.text.text - 1);
    Push(text);
    Frame();
  }
  // The 3 replaces the selected 2.5, after which the selection is gone and the point and the 2 are
  // appended.
  EXPECT_EQ(d.field->GetText(), "3.2") << "the first key replaces the suggested price";
  Key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(d.field->GetText(), "3.");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(d.confirmed, 1) << "Enter confirms the dialog";
  EXPECT_FALSE(window->ConfirmingQuit());

  // Number keys reach the field also once it has stopped taking text.
  Key(SDL_SCANCODE_4);
  Key(SDL_SCANCODE_KP_5);
  // Enter has ended the typing and no text events are sent here, so the digits come from the key
  // presses themselves, row and keypad alike: 3. becomes 3.4, then 3.45.
  EXPECT_EQ(d.field->GetText(), "3.45");
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(d.closed, 1) << "Esc closes the dialog";
  EXPECT_FALSE(window->ConfirmingQuit()) << "closing a dialog is not quitting";

  // The close button merely counted its click, so the panel is still up and has to be hidden by
  // hand before look mode can return.
  d.panel->SetActive(false);
  Frame();
  EXPECT_TRUE(window->Input().PointerCaptured()) << "look mode is back once the dialog closes";
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Frame();
  EXPECT_EQ(probe->vertical, 1);
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  Frame();
}

TEST_F(WindowInputTest, ADialogWithoutACloseKeepsEscForQuittingAndAClickInLookModeSaysHowToGetThePointer) {
  PriceDialog d;
  AddPriceDialog(canvas, d);
  d.panel->GetComponent<Dialog>()->close = nullptr;  // kept open until confirmed
  OPEN_OR_SKIP();
  Frame();
  ASSERT_TRUE(window->Input().PointerCaptured());
  Push(MouseEvent(SDL_MOUSEBUTTONDOWN, Width / 2.0f, Height / 2.0f));
  Push(MouseEvent(SDL_MOUSEBUTTONUP, Width / 2.0f, Height / 2.0f));
  Frame();
  EXPECT_TRUE(window->Input().PointerHintDue()) << "a click the hidden pointer cannot make is answered";
  // Tab does what the hint asks for, so freeing the pointer also takes the hint away.
  Key(SDL_SCANCODE_TAB);
  EXPECT_FALSE(window->Input().PointerCaptured());
  EXPECT_FALSE(window->Input().PointerHintDue());

  d.panel->SetActive(true);
  Frame();
  Key(SDL_SCANCODE_TAB);
  EXPECT_FALSE(window->Input().PointerCaptured()) << "Tab cannot take the pointer from an open dialog";
  Key(SDL_SCANCODE_ESCAPE);  // ends the typing
  // Two presses are needed because the freshly opened field has the focus and uses up the first.
  // In the test before, Enter had already ended the typing, so a single Esc reached the close
  // button.
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(window->ConfirmingQuit()) << "with nothing to close, Esc asks to quit";
}

}  // namespace
