/*
 * Exercises the UI widgets without drawing: a test builds a small object tree, drives a widget
 * through its public calls and compares the widget's state with what its listeners recorded. The
 * journals, counters and change lists are locals captured by reference, so they show the order and
 * number of notifications as well as their values. An Engine is constructed before the first
 * object of a test, and tables whose rows must not share objects build a new one per row. Expected
 * coordinates are in canvas units, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::Button;
using engine::Engine;
using engine::GameObject;
using engine::InputField;
using engine::Ref;
using engine::Slider;
using engine::Vector2;
using engine::Vector3;
using Journal = std::vector<std::string>;

namespace {

// Target of authored listeners: counts the calls it receives.
class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter)
 public:
  // Listeners raise it by different steps, 1 or 10, so the total tells which listener reached
  // which counter.
  int hits = 0;
};

// Returns the root object, so that callers can parent widgets to it. The Canvas above a widget is
// part of what makes it count as shown.
GameObject* MakeCanvas() {
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  return root;
}

// --------------------------------------------------------------- buttons

TEST(Button, ClickActsOnlyWhenActiveEnabledAndInteractable) {
  // The last field is the expected result of Click. Each row after the first switches off a single
  // condition and leaves the others on, so a failing row names the condition that was ignored.
  struct Case {
    const char* what;
    bool parentActive, selfActive, enabled, interactable, acts;
  };
  const Case cases[] = {
      {"shown and interactable", true, true, true, true, true},
      {"not interactable", true, true, true, false, false},
      {"component disabled", true, true, false, true, false},
      {"own object hidden", true, false, true, true, false},
      {"parent hidden", false, true, true, true, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    // The panel sits between canvas and button, so the parent can be hidden while the button's own
    // flag stays on.
    GameObject* panel = GameObject::Create("panel", MakeCanvas()->GetTransform());
    GameObject* go = GameObject::Create("button", panel->GetTransform());
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    panel->SetActive(c.parentActive);
    go->SetActive(c.selfActive);
    button->SetEnabled(c.enabled);
    button->interactable = c.interactable;

    EXPECT_EQ(button->Click(), c.acts) << c.what;
    EXPECT_EQ(clicks, c.acts ? 1 : 0) << c.what;
    // Invoke adds one call whatever the state: a row that acts goes from 1 to 2, a blocked one
    // from 0 to 1.
    button->Invoke();
    EXPECT_EQ(clicks, c.acts ? 2 : 1) << c.what << ": Invoke skips the check";
  }
}

TEST(Button, RemoveAllListenersKeepsAuthoredOnesWhichRunFirst) {
  Engine engine;
  GameObject* go = GameObject::Create("button");
  auto* button = go->AddComponent<Button>();
  auto* target = go->AddComponent<Counter>();
  Journal journal;
  button->onClick.AddListener([&] { journal.push_back("code 1"); });
  // Added second yet expected first: authored listeners run before code listeners, whatever the
  // order in which the two kinds were added. Code listeners keep their own order among themselves.
  button->onClick.AddAuthoredListener(target, [&](Counter& c) {
    ++c.hits;
    journal.push_back("authored");
  });
  button->onClick.AddListener([&] { journal.push_back("code 2"); });

  button->Click();
  EXPECT_EQ(journal, (Journal{"authored", "code 1", "code 2"}));

  journal.clear();
  // This empties the code list alone. The authored listener runs again on the next click, which
  // brings hits to 2.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { journal.push_back("rebound"); });
  button->Click();
  EXPECT_EQ(journal, (Journal{"authored", "rebound"}));
  EXPECT_EQ(target->hits, 2);
  EXPECT_EQ(button->onClick.AuthoredCount(), 1);
  EXPECT_EQ(button->onClick.CodeCount(), 1);
}

TEST(Button, RebindingInsideAListenerTakesEffectFromTheNextClick) {
  Engine engine;
  auto* button = GameObject::Create("drop")->AddComponent<Button>();
  Journal journal;
  // The listener clears the list it is being called from and adds a replacement. The click in
  // progress must still reach the other old listener and must not reach the new one, so it cannot
  // walk the live list while that list changes.
  button->onClick.AddListener([&] {
    journal.push_back("first");
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { journal.push_back("second"); });
  });
  button->onClick.AddListener([&] { journal.push_back("first, other"); });

  button->Click();
  EXPECT_EQ(journal, (Journal{"first", "first, other"})) << "this click runs the list it started with";
  // Both old listeners are gone by now, so the second click adds a single entry.
  button->Click();
  EXPECT_EQ(journal, (Journal{"first", "first, other", "second"}));
}

TEST(Button, RemoveListenerTakesOutOnlyThatCodeListener) {
  Engine engine;
  auto* button = GameObject::Create("b")->AddComponent<Button>();
  Journal journal;
  auto a = button->onClick.AddListener([&] { journal.push_back("a"); });
  button->onClick.AddListener([&] { journal.push_back("b"); });
  EXPECT_TRUE(button->onClick.RemoveListener(a));
  // The handle is spent after the first removal: a second try reports false and leaves listener b
  // in place.
  EXPECT_FALSE(button->onClick.RemoveListener(a));
  button->Click();
  EXPECT_EQ(journal, (Journal{"b"}));
}

TEST(Button, ACopyCallsItsOwnTargetsAndHasNoCodeListeners) {
  Engine engine;
  GameObject* outsider = GameObject::Create("outsider");
  auto* outsideCounter = outsider->AddComponent<Counter>();

  GameObject* prefab = GameObject::Create("entry");
  // This counter sits on a child of the template, so a copy gets one of its own. The outsider is a
  // separate root that copying the template does not touch.
  auto* insideCounter = GameObject::Create("label", prefab->GetTransform())->AddComponent<Counter>();
  auto* button = prefab->AddComponent<Button>();
  button->onClick.AddAuthoredListener(Ref<Counter>(insideCounter), [](Counter& c) { ++c.hits; });
  button->onClick.AddAuthoredListener(outsideCounter, [](Counter& c) { c.hits += 10; });
  int codeCalls = 0;
  button->onClick.AddListener([&] { ++codeCalls; });

  GameObject* copy = engine::Instantiate(prefab);
  auto* copyButton = copy->GetComponent<Button>();
  auto* copyCounter = copy->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Counter>();
  // If the copy shared the child with the template, the hit counts below could not tell the two
  // apart, so the test stops here in that case.
  ASSERT_NE(copyCounter, insideCounter);
  EXPECT_EQ(copyButton->onClick.AuthoredCount(), 2);
  EXPECT_EQ(copyButton->onClick.CodeCount(), 0);

  copyButton->Click();
  EXPECT_EQ(copyCounter->hits, 1) << "the target inside the template is remapped to the copy";
  EXPECT_EQ(insideCounter->hits, 0);
  EXPECT_EQ(outsideCounter->hits, 10) << "a target outside the template stays";
  EXPECT_EQ(codeCalls, 0);

  button->Click();
  EXPECT_EQ(insideCounter->hits, 1);
  EXPECT_EQ(codeCalls, 1) << "the original keeps its code listener";
}

TEST(Button, AuthoredListenerOfADestroyedTargetIsSkipped) {
  Engine engine;
  auto* button = GameObject::Create("b")->AddComponent<Button>();
  GameObject* targetObject = GameObject::Create("target");
  int calls = 0;
  button->onClick.AddAuthoredListener(targetObject->AddComponent<Counter>(), [&](Counter&) { ++calls; });
  engine::Destroy(targetObject);
  // A frame runs between Destroy and the click, so the click meets a target whose destruction has
  // already been processed.
  engine.Frame(1.0f / 60);
  button->Click();
  EXPECT_EQ(calls, 0);
}

TEST(Layout, ShownNeedsAnActiveChainUnderAnEnabledCanvas) {
  Engine engine;
  GameObject* canvasObject = MakeCanvas();
  GameObject* panel = GameObject::Create("panel", canvasObject->GetTransform());
  auto* text = GameObject::Create("label", panel->GetTransform())->AddComponent<engine::Text>("hi");
  GameObject* loose = GameObject::Create("loose");

  EXPECT_TRUE(engine::ui::IsShown(*text));
  EXPECT_FALSE(engine::ui::IsShown(*loose)) << "no canvas above";
  panel->SetActive(false);
  EXPECT_FALSE(engine::ui::IsShown(*text));
  // Each switch is put back before the next one is tried, so that every false result has a single
  // cause.
  panel->SetActive(true);
  canvasObject->GetComponent<engine::Canvas>()->SetEnabled(false);
  EXPECT_FALSE(engine::ui::IsShown(*text));
  canvasObject->GetComponent<engine::Canvas>()->SetEnabled(true);
  text->SetEnabled(false);
  EXPECT_FALSE(engine::ui::IsShown(*text)) << "a disabled widget is not drawn";
  // Disabling the component hides that widget alone. Its object is still active under an enabled
  // canvas, so asking about the object gives true.
  EXPECT_TRUE(engine::ui::IsShown(*text->GetGameObject()));
}

TEST(Text, TheKeyBeforeACaptionIsShownOnlyWhereThereAreKeys) {
  Engine engine;
  // The prefix comes off only with touch controls on and only when the text really starts with it.
  // For example, the prefix of E and a space does not match Esc, whose second character is an s,
  // so that caption stays whole.
  struct Case {
    const char* text;
    const char* keyPrefix;
    bool touch;
    const char* shown;
  } cases[] = {
      {"E 拆箱", "E ", false, "E 拆箱"},
      {"E 拆箱", "E ", true, "拆箱"},
      {"空格 放置", "空格 ", true, "放置"},
      {"E 拆箱", "", true, "E 拆箱"},        // no key marked: all of it
      {"拆箱", "E ", true, "拆箱"},          // rewritten since, without its key
      {"E", "E ", true, "E"},                // shorter than the key
      {"Esc 关闭", "E ", true, "Esc 关闭"},  // another key: not cut into
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.keyPrefix + (c.touch ? " / touch" : " / keys"));
    // The setting is made on Input, not on the text, so each row sets it, false included, instead
    // of inheriting the value of the row before.
    engine::Input::SetTouchControls(c.touch);
    engine::Text text(c.text);
    text.keyPrefix = c.keyPrefix;
    EXPECT_EQ(text.Shown(), c.shown);
    EXPECT_EQ(text.text, c.text) << "what is shown is chosen, the text stays";
  }
}

// --------------------------------------------------------------- input field

TEST(InputField, SetTextFiresValueChangedOnlyWhenTheTextChanges) {
  Engine engine;
  auto* field = GameObject::Create("price")->AddComponent<InputField>();
  auto* label = GameObject::Create("label")->AddComponent<engine::Text>();
  field->textComponent = label;
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });

  // The first 12 fires and the repeated one does not. The silent 7 is stored all the same, so the
  // SetText that follows finds no difference and stays quiet too. Clearing the field is a change
  // like any other and passes an empty string.
  field->SetText("12");
  field->SetText("12");
  field->SetTextWithoutNotify("7");
  field->SetText("7");
  field->SetText("");
  EXPECT_EQ(changes, (std::vector<std::string>{"12", ""}));
  EXPECT_EQ(field->GetText(), "");
  field->SetText("3");
  EXPECT_EQ(label->text, "3") << "the label follows the text";
}

TEST(InputField, ContentTypeAndLimitFilterEveryText) {
  // The limit counts characters, not bytes: 3 keeps three Chinese characters, although each takes
  // several bytes in UTF-8. A limit of 0 leaves the length open.
  struct Case {
    InputField::ContentType type;
    int32_t limit;
    const char* input;
    const char* kept;
  };
  using T = InputField::ContentType;
  // Refused characters are dropped one by one and the rest is kept. A minus counts only at the
  // start, so 1-2 becomes 12. A decimal keeps its first point and loses later ones, so 1.2.3
  // becomes 1.23. Standard text loses its line break.
  const Case cases[] = {
      {T::IntegerNumber, 0, "-12a3", "-123"},
      {T::IntegerNumber, 0, "1-2", "12"},
      {T::IntegerNumber, 0, "2.5", "25"},
      {T::DecimalNumber, 0, "2.5", "2.5"},
      {T::DecimalNumber, 0, "1.2.3", "1.23"},
      {T::DecimalNumber, 0, "-0.5", "-0.5"},
      {T::DecimalNumber, 3, "123.45", "123"},
      {T::Standard, 0, "超市\n一号", "超市一号"},
      {T::Standard, 3, "超市一号", "超市一"},
  };
  for (const Case& c : cases) {
    Engine engine;
    auto* field = GameObject::Create("f")->AddComponent<InputField>();
    // Type and limit have to be in place first, because the text is filtered as SetText takes it.
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->SetText(c.input);
    EXPECT_EQ(field->GetText(), c.kept) << c.input;
  }
}

TEST(InputField, TypingAppendsThroughTheFilterAndBackspaceRemovesACharacter) {
  Engine engine;
  auto* field = GameObject::Create("f")->AddComponent<InputField>();
  int changes = 0;
  field->onValueChanged.AddListener([&](std::string) { ++changes; });
  field->contentType = InputField::ContentType::DecimalNumber;
  field->Type("4");
  field->Type(".");
  field->Type(".");  // a second point is refused: no change
  field->Type("5");
  EXPECT_EQ(field->GetText(), "4.5");
  // The field went through 4, then 4. and then 4.5. The unfinished 4. has to be accepted, or no
  // fraction could be typed key by key.
  EXPECT_EQ(changes, 3);

  // The decimal filter would drop the characters of the name, so the type is switched before the
  // text is set.
  field->contentType = InputField::ContentType::Standard;
  field->SetText("名字");
  field->Backspace();
  EXPECT_EQ(field->GetText(), "名") << "a whole character, not one byte";

  std::string ended;
  field->onEndEdit.AddListener([&](std::string t) { ended = t; });
  // The edit is opened before it is ended. EndEdit then drops the focus and hands the current text
  // to onEndEdit.
  ASSERT_TRUE(field->Focus());
  field->EndEdit();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, "名");
}

// --------------------------------------------------------------- slider

TEST(Slider, SetValueClampsAndFiresOnlyOnChange) {
  Engine engine;
  auto* slider = GameObject::Create("s")->AddComponent<Slider>();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  // The range starts as 0 to 1. Values are clamped first and compared afterwards: 3 is stored as
  // 1, so 7 lands on the same 1 and is not reported, while -2 gives 0.
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(3);  // clamps to 1
  slider->SetValue(7);  // still 1: no change
  slider->SetValue(-2);
  // This moves the slider off 0 without a notification. Otherwise the next call would land on the
  // value already held and record nothing.
  slider->SetValueWithoutNotify(0.25f);
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // reads as the minimum
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1, 0, 0}));
  EXPECT_EQ(slider->Value(), 0);
}

TEST(Slider, RangeAndWholeNumbersReclampTheValue) {
  Engine engine;
  auto* slider = GameObject::Create("s")->AddComponent<Slider>();
  // The maximum is raised before the value is set; under the starting maximum of 1, 7.6 would be
  // cut to 1.
  slider->SetMaxValue(10);
  slider->SetValue(7.6f);
  std::vector<float> changes;
  // Listening starts after the setup, so the list holds only what the range and rounding calls
  // cause.
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  // Turning on whole numbers rounds 7.6 to 8, and the new maximum pulls 8 down to 5. Both notify,
  // because a setting that moves the value counts as a change of the value.
  slider->SetWholeNumbers(true);
  slider->SetMaxValue(5);
  slider->SetMinValue(1);  // 5 stays 5
  EXPECT_EQ(changes, (std::vector<float>{8, 5}));
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
  // Half of the range 1 to 5 is 1 + 0.5 * 4 = 3, so the minimum takes part in the conversion.
  slider->SetNormalizedValue(0.5f);
  EXPECT_EQ(slider->Value(), 3);
}

// --------------------------------------------------------------- image, scroll view

TEST(Image, FillAmountIsClampedToTheUnitRange) {
  Engine engine;
  auto* image = GameObject::Create("bar")->AddComponent<engine::Image>();
  // Not a number needs its own row, since it compares false with both bounds and could pass
  // through a plain clamp; it has to read as 0. Infinity is merely above the range and gives 1.
  const std::pair<float, float> cases[] = {
      {0.25f, 0.25f}, {-1, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 1}};
  for (auto [in, out] : cases) {
    image->SetFillAmount(in);
    EXPECT_EQ(image->FillAmount(), out) << in;
  }
}

TEST(ScrollRect, NormalizedPositionIsClampedAndMovesTheContent) {
  Engine engine;
  GameObject* view = GameObject::Create("view", MakeCanvas()->GetTransform());
  auto* viewRect = view->AddComponent<engine::RectTransform>();
  viewRect->sizeDelta = {300, 400};
  GameObject* contentObject = GameObject::Create("content", view->GetTransform());
  auto* content = contentObject->AddComponent<engine::RectTransform>();
  // The content is 600 taller than the view, so the positions 0 and 1 stand for different places.
  content->sizeDelta = {300, 1000};
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  std::vector<float> changes;
  scroll->onValueChanged.AddListener([&](Vector2 p) { changes.push_back(p.y); });

  scroll->SetVerticalNormalizedPosition(2);
  EXPECT_EQ(scroll->VerticalNormalizedPosition(), 1);
  // A rectangle's y is its lower edge and Max().y its upper one, so this compares the tops, and
  // the check for 0 compares the bottoms.
  EXPECT_NEAR(content->CanvasRect().Max().y, viewRect->CanvasRect().Max().y, 1e-3) << "1 shows the top";
  scroll->SetVerticalNormalizedPosition(-0.5f);
  EXPECT_EQ(scroll->VerticalNormalizedPosition(), 0);
  EXPECT_NEAR(content->CanvasRect().y, viewRect->CanvasRect().y, 1e-3) << "0 shows the bottom";
  // Halfway, 300 of the surplus lies beyond each end of the view, so the two centres meet.
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->CanvasRect().Center().y, viewRect->CanvasRect().Center().y, 1e-3);
  EXPECT_EQ(changes, (std::vector<float>{0, 0.5f})) << "already at the top at first: no change for 2";
}

// --------------------------------------------------------------- rectangles

TEST(RectTransform, AnchoredPositionAndTransformDescribeTheSamePlace) {
  Engine engine;
  GameObject* canvas = MakeCanvas();
  GameObject* strip = GameObject::Create("carousel", canvas->GetTransform());
  auto* stripRect = strip->AddComponent<engine::RectTransform>();
  stripRect->sizeDelta = {800, 200};
  GameObject* item = GameObject::Create("item", strip->GetTransform());
  auto* itemRect = item->AddComponent<engine::RectTransform>();
  itemRect->anchorMin = itemRect->anchorMax = {0, 0.5f};  // left edge, middle
  itemRect->sizeDelta = {100, 50};

  // Local positions count from the strip's centre, which puts its left edge at -400. An anchored x
  // of 400 is therefore local 0, and 10 carries over unchanged because the anchor is at
  // mid-height.
  itemRect->SetAnchoredPosition({400, 10});
  EXPECT_EQ(item->GetTransform()->LocalPosition(), Vector3(0, 10, 0)) << "400 from the left of an 800-wide strip";
  // The same conversion backwards: local -300 lies 100 to the right of the edge at -400.
  item->GetTransform()->SetLocalPosition({-300, 0, 0});
  EXPECT_EQ(itemRect->AnchoredPosition(), Vector2(100, 0));

  // On a 1920x1080 canvas the strip is centred; the item's pivot is at its centre.
  engine::Rect r = itemRect->CanvasRect();
  // From the canvas centre at 960, -300 leads to the item's pivot and -50 to its left edge, which
  // gives 610. Vertically, 540 less half of the height of 50 gives 515.
  EXPECT_NEAR(r.x, 960 - 300 - 50, 1e-3);
  EXPECT_NEAR(r.y, 540 - 25, 1e-3);
  item->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_NEAR(itemRect->CanvasRect().width, 50, 1e-3) << "the transform's scale scales the widget";

  // Stretching anchors follow the parent's size.
  GameObject* fill = GameObject::Create("fill", strip->GetTransform());
  auto* fillRect = fill->AddComponent<engine::RectTransform>();
  fillRect->anchorMin = {0, 0};
  fillRect->anchorMax = {1, 1};
  // With the anchors at the parent's corners, sizeDelta is added to the parent's size: 800 - 20 =
  // 780 wide and 200 + 0 = 200 high.
  fillRect->sizeDelta = {-20, 0};
  EXPECT_EQ(fillRect->Size(), Vector2(780, 200));
  // SetSize works the sum backwards: 100 - 800 = -700 and 100 - 200 = -100. The stored value is
  // thus a difference from the parent, not a size.
  fillRect->SetSize({100, 100});
  EXPECT_EQ(fillRect->sizeDelta, Vector2(-700, -100));
}

}  // namespace
