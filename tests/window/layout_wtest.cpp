#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/gl/CjkFont.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;
using engine::gl::CanvasView;
using engine::gl::UiLayout;

namespace {

TEST(CanvasView, FitsTheReferenceUniformlyAndCentres) {
  struct Case {
    float w, h, scale, offsetX, offsetY;
  };
  const Case cases[] = {
      {1920, 1080, 1, 0, 0},
      {1280, 720, 2.0f / 3, 0, 0},
      {1920, 1200, 1, 0, 60},   // taller: bars above and below
      {2560, 1080, 1, 320, 0},  // wider: bars at the sides
  };
  for (const Case& c : cases) {
    const CanvasView v = CanvasView::Fit({1920, 1080}, c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.offset.x, c.offsetX);
    EXPECT_FLOAT_EQ(v.offset.y, c.offsetY);
    const Vector2 topLeft = v.ToPixels({0, 1080});
    EXPECT_FLOAT_EQ(topLeft.x, c.offsetX);
    EXPECT_FLOAT_EQ(topLeft.y, c.offsetY) << "canvas y runs up, pixels down";
    const Vector2 back = v.ToCanvas(v.ToPixels({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
  }
}

TEST(UiLayout, OrdersCanvasesBySortingOrderAndSkipsWhatIsNotShown) {
  Engine engine;
  GameObject* top = AddCanvas("Top");
  top->GetComponent<Canvas>()->sortingOrder = 5;
  AddImage(top, "top image", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  GameObject* base = AddCanvas("Base");
  Image* first = AddImage(base, "first", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  Image* hiddenImage = AddImage(base, "inactive", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  hiddenImage->GetGameObject()->SetActive(false);
  Image* disabled = AddImage(base, "disabled image", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  disabled->SetEnabled(false);
  GameObject* nested = AddRect(base, "nested canvas", {0.5f, 0.5f}, {100, 100}, {0, 0});
  nested->AddComponent<Canvas>()->SetEnabled(false);
  AddImage(nested, "under switched-off canvas", {0.5f, 0.5f}, {10, 10}, {0, 0}, Color::White());
  AddImage(base, "last", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  GameObject* world = AddCanvas("World label");
  world->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  AddImage(world, "price tag", {0.5f, 0.5f}, {10, 10}, {0, 0}, Color::White());

  UiLayout layout;
  layout.Build(engine, 1920, 1080);
  std::vector<std::string> names;
  for (const auto& n : layout.Nodes()) names.push_back(n.object->name);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "last", "top image"}));
  ASSERT_TRUE(layout.HitTest({960, 540}));
  EXPECT_EQ(layout.HitTest({960, 540})->object->name, "top image") << "the top canvas catches first";
  EXPECT_EQ(layout.NodeOf(*first->GetGameObject())->rect, (Rect{910, 490, 100, 100}));
}

TEST(UiLayout, ScrollViewsClipTheirContentAndPlaceholdersHideBehindText) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  Image* view = AddImage(canvas, "view", {0.5f, 0.5f}, {400, 200}, {0, 0}, Color::White());
  view->GetGameObject()->AddComponent<ScrollRect>();
  Image* row = AddImage(view->GetGameObject(), "row", {0.5f, 0.5f}, {380, 600}, {0, 0}, Color::White());

  Image* box = AddImage(canvas, "field", {0.5f, 0.5f}, {300, 80}, {0, -400}, Color::White());
  auto* field = box->GetGameObject()->AddComponent<InputField>();
  Text* hint = AddLabel(box->GetGameObject(), "输入价格", 30);
  field->placeholder = hint;

  UiLayout layout;
  layout.Build(engine, 1920, 1080);
  const auto* rowNode = layout.NodeOf(*row->GetGameObject());
  ASSERT_TRUE(rowNode);
  EXPECT_TRUE(rowNode->clipped);
  EXPECT_EQ(rowNode->clip, (Rect{760, 440, 400, 200}));
  EXPECT_FALSE(rowNode->Contains({960, 700})) << "outside the view the row cannot be hit";
  EXPECT_TRUE(rowNode->Contains({960, 600}));
  EXPECT_FALSE(layout.NodeOf(*hint->GetGameObject())->hiddenPlaceholder);

  field->SetText("12");
  layout.Build(engine, 1920, 1080);
  EXPECT_TRUE(layout.NodeOf(*hint->GetGameObject())->hiddenPlaceholder);
  const auto* hit = layout.HitTest({960, 1080 - 140});  // pixels count from the top
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "field") << "a hidden placeholder does not catch presses";
}

TEST(CjkFont, FindsAnInstalledChineseFont) {
  const auto font = gl::CjkFont::Find();
  ASSERT_TRUE(font) << gl::CjkFont::MissingMessage();
  EXPECT_FALSE(font->path.empty());
  EXPECT_NE(gl::CjkFont::MissingMessage().find("fonts-wqy-microhei"), std::string::npos)
      << "the message says what to install";
}

}  // namespace
