/*
 * Checks where interface elements end up in the window and which of them catches a press.
 * CanvasView turns a window size into a scale and a canvas size, UiLayout uses the objects in an
 * engine to build nodes with pixel rectangles in drawing order, and UiPainter breaks text into
 * lines. The layout is a snapshot: a change to a widget shows only after the next Build. Many
 * tests use a 1920x1080 window, where the scale is 1 and canvas units equal pixels, so the
 * expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/gl/CjkFont.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;
using engine::gl::CanvasView;
using engine::gl::UiLayout;

namespace {

TEST(CanvasView, ScalesTheReferenceToFitAndWidensTheCanvasToTheWindow) {
  struct Case {
    float w, h, scale, canvasW, canvasH;
  };
  // The scale is the smaller of width / 1920 and height / 1080, and the canvas is the window
  // divided by it. For 900x600 that is the smaller of 0.469 and 0.556, giving 900 / 0.46875 = 1920
  // by 600 / 0.46875 = 1280.
  const Case cases[] = {
      {1920, 1080, 1, 1920, 1080},
      {1280, 720, 2.0f / 3, 1920, 1080},
      {1920, 1200, 1, 1920, 1200},           // taller: more canvas above and below
      {2560, 1080, 1, 2560, 1080},           // wider: more canvas at the sides
      {900, 600, 900.0f / 1920, 1920, 1280},  // small and squarer
  };
  for (const Case& c : cases) {
    const CanvasView v = CanvasView::Fit({1920, 1080}, c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_NEAR(v.size.x, c.canvasW, 1e-2f);
    EXPECT_NEAR(v.size.y, c.canvasH, 1e-2f);
    const Vector2 topLeft = v.ToPixels({0, v.size.y});
    EXPECT_NEAR(topLeft.x, 0, 1e-3f) << "the canvas's edges are the window's";
    EXPECT_NEAR(topLeft.y, 0, 1e-3f) << "canvas y runs up, pixels down";
    const Vector2 bottomRight = v.ToPixels({v.size.x, 0});
    EXPECT_NEAR(bottomRight.x, c.w, 1e-2f);
    EXPECT_NEAR(bottomRight.y, c.h, 1e-2f);
    const Vector2 back = v.ToCanvas(v.ToPixels({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
    // Reference coordinates are not canvas coordinates once the canvas has grown: in the 900x600
    // window the middle is (960, 640) on the canvas but (960, 540) in the reference.
    const Vector2 middle = v.ToReference({c.w / 2, c.h / 2});
    EXPECT_NEAR(middle.x, 960, 1e-2f) << "the game reads the window's middle as the reference's middle";
    EXPECT_NEAR(middle.y, 540, 1e-2f);
  }
}

TEST(UiLayout, ElementsKeepToTheWindowEdgesTheirAnchorsName) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  GameObject* topRight = AddImage(canvas, "settings", {1, 1}, {150, 76}, {-20, -20}, Color::White())->GetGameObject();
  GameObject* bottomLeft = AddImage(canvas, "stick", {0, 0}, {260, 260}, {70, 70}, Color::White())->GetGameObject();
  GameObject* middle = AddImage(canvas, "dialog", {0.5f, 0.5f}, {1000, 560}, {0, 0}, Color::White())->GetGameObject();
  // A stretched shade with a child pinned to its top edge.
  GameObject* shade = AddImage(canvas, "shade", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.5f})->GetGameObject();
  auto* rect = shade->GetComponent<RectTransform>();
  // With the anchors in opposite corners the size is the parent's span plus sizeDelta, so a zero
  // delta fills the parent exactly.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  rect->SetAnchoredPosition({0, 0});
  GameObject* banner = AddImage(shade, "banner", {0.5f, 1}, {760, 66}, {0, -120}, Color::White())->GetGameObject();

  // The sizes cover windows of the reference's shape, a squarer one and a much wider one, so that
  // width and height each get to limit the scale.
  for (const Vector2 window : {Vector2{1280, 720}, Vector2{900, 600}, Vector2{1600, 500}, Vector2{1600, 900}}) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    // The 1600x500 window is limited by its height: 500 / 1080 = 0.463, so a margin of 20 units
    // comes to about 9.3 pixels.
    const float s = std::min(window.x / 1920, window.y / 1080);
    const Rect tr = PixelRectOf(engine, *topRight, static_cast<int>(window.x), static_cast<int>(window.y));
    EXPECT_NEAR(tr.x + tr.width, window.x - 20 * s, 0.5f);
    EXPECT_NEAR(tr.y, 20 * s, 0.5f);
    const Rect bl = PixelRectOf(engine, *bottomLeft, static_cast<int>(window.x), static_cast<int>(window.y));
    EXPECT_NEAR(bl.x, 70 * s, 0.5f);
    EXPECT_NEAR(bl.y + bl.height, window.y - 70 * s, 0.5f);
    const Rect m = PixelRectOf(engine, *middle, static_cast<int>(window.x), static_cast<int>(window.y));
    EXPECT_NEAR(m.x + m.width / 2, window.x / 2, 0.5f);
    EXPECT_NEAR(m.y + m.height / 2, window.y / 2, 0.5f);
    EXPECT_NEAR(m.width, 1000 * s, 0.5f) << "sizes scale uniformly";
    const Rect sh = PixelRectOf(engine, *shade, static_cast<int>(window.x), static_cast<int>(window.y));
    EXPECT_NEAR(sh.width, window.x, 0.5f) << "a stretched panel covers the window";
    EXPECT_NEAR(sh.height, window.y, 0.5f);
    // The banner's 120 units count from the shade's top edge, which lies on the window's top edge
    // only if the stretched parent was laid out first.
    const Rect b = PixelRectOf(engine, *banner, static_cast<int>(window.x), static_cast<int>(window.y));
    EXPECT_NEAR(b.y, 120 * s, 0.5f) << "inside a stretched parent too";
    EXPECT_NEAR(b.x + b.width / 2, window.x / 2, 0.5f);
  }
}

TEST(UiLayout, OrdersCanvasesBySortingOrderAndSkipsWhatIsNotShown) {
  Engine engine;
  GameObject* top = AddCanvas("Top");
  // This canvas is created first but sorts last, so the order of the names below cannot come from
  // the order of creation.
  top->GetComponent<Canvas>()->sortingOrder = 5;
  AddImage(top, "top image", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  GameObject* base = AddCanvas("Base");
  Image* first = AddImage(base, "first", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  Image* hiddenImage = AddImage(base, "inactive", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  hiddenImage->GetGameObject()->SetActive(false);
  Image* disabled = AddImage(base, "disabled image", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White());
  disabled->SetEnabled(false);
  GameObject* nested = AddRect(base, "nested canvas", {0.5f, 0.5f}, {100, 100}, {0, 0});
  // The object stays active and only its Canvas is switched off, which must be enough to leave out
  // the image beneath it.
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
  // Nodes run from back to front. The missing names each stand for one reason to be left out: an
  // inactive object, a disabled image, a disabled canvas above it, and a canvas in world space.
  EXPECT_EQ(names, (std::vector<std::string>{"first", "last", "top image"}));
  ASSERT_TRUE(layout.HitTest({960, 540}));
  EXPECT_EQ(layout.HitTest({960, 540})->object->name, "top image") << "the top canvas catches first";
  // The window's middle is (960, 540), so a centred 100x100 image starts at 960 - 50 = 910 and 540
  // - 50 = 490.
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
  // The row spans y 240 to 840 but the view only 440 to 640. So 700 lies on the row and outside
  // the clip, while 600 lies within both.
  EXPECT_FALSE(rowNode->Contains({960, 700})) << "outside the view the row cannot be hit";
  EXPECT_TRUE(rowNode->Contains({960, 600}));
  EXPECT_FALSE(layout.NodeOf(*hint->GetGameObject())->hiddenPlaceholder);

  field->SetText("12");
  // Whether a placeholder is hidden is worked out during Build, so the layout is built again after
  // the text changes and the node looked up afresh.
  layout.Build(engine, 1920, 1080);
  EXPECT_TRUE(layout.NodeOf(*hint->GetGameObject())->hiddenPlaceholder);
  // The field sits 400 units below the middle, so its centre is at 540 + 400 = 940 pixels from the
  // top, the same as 1080 - 140.
  const auto* hit = layout.HitTest({960, 1080 - 140});  // pixels count from the top
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "field") << "a hidden placeholder does not catch presses";
}

TEST(UiLayout, ASlidersHandleStaysOnItsTrackAtBothEnds) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  Image* track = AddImage(canvas, "LookX", {0.5f, 0.5f}, {800, 40}, {0, 0}, Color::White());
  auto* slider = track->GetGameObject()->AddComponent<Slider>();
  GameObject* handle = AddImage(track->GetGameObject(), "Handle", {0, 0.5f}, {36, 36}, {0, 0}, Color::White())->GetGameObject();
  for (const float value : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(value);
    slider->SetNormalizedValue(value);
    UiLayout layout;
    layout.Build(engine, 1920, 1080);
    const Rect t = layout.NodeOf(*track->GetGameObject())->rect, h = layout.NodeOf(*handle)->rect;
    EXPECT_GE(h.x, t.x - 0.01f);
    EXPECT_LE(h.x + h.width, t.x + t.width + 0.01f);
    // The knob travels the track's width less its own, 800 - 36 = 764. At 0.5 its left edge is 382
    // from the track's, and at 1 its right edge meets the track's end.
    EXPECT_NEAR(h.x - t.x, (t.width - h.width) * value, 0.01f) << "the knob shows the value along the track";
  }
}

using TextWrap = GlTest;

TEST_F(TextWrap, LinesBreakBetweenChineseCharactersButKeepNumbersWithTheirUnitAndPunctuation) {
  gl::FrameRenderer renderer;
  gl::UiPainter painter(renderer.Fonts());
  const std::string text = "价格不能超过市场价格的1.7倍，也不能低于它的1/1.7";
  // The text is announced and the fonts rebuilt before anything is laid out, so that line widths
  // are measured with its characters in the font.
  renderer.RequireText(text);
  renderer.Fonts().Rebuild();
  const std::vector<std::string> whole = {"1.7倍", "1/1.7"};
  bool wrapped = false;
  // Small steps in width move the break point through the text, so the numbers and the comma come
  // up at the end of a line at some width or other.
  for (float width = 60; width <= 700; width += 7) {
    SCOPED_TRACE(width);
    const auto laid = painter.LayOutText(text, 28, {0, 0, width, 1000}, TextAnchor::UpperLeft);
    std::string joined;
    for (const auto& line : laid.lines) {
      const std::string shown(line.begin, line.end);
      joined += shown;
      EXPECT_NE(shown.rfind("，", 0), 0u) << "a line starts with a comma: " << shown;
      // The extra 1 allows for rounding. The comma may hang on to 1.7倍 in an overlong line because
      // it may not start the next one.
      if (laid.lines.size() > 1 && line.width > width + 1) {
        // Only a piece that cannot be broken may be wider than the line.
        EXPECT_TRUE(shown == "1.7倍，" || shown == "1/1.7" || shown == "1.7倍") << shown;
      }
    }
    EXPECT_EQ(joined, text) << "nothing lost or repeated";
    wrapped = wrapped || laid.lines.size() > 1;
    for (const std::string& piece : whole) EXPECT_NE(joined.find(piece), std::string::npos);
    for (size_t i = 0; i + 1 < laid.lines.size(); ++i) {
      const std::string a(laid.lines[i].begin, laid.lines[i].end), b(laid.lines[i + 1].begin, laid.lines[i + 1].end);
      for (const std::string& piece : whole)
        for (size_t cut = 1; cut < piece.size(); ++cut)
          EXPECT_FALSE(a.size() >= cut && a.compare(a.size() - cut, cut, piece, 0, cut) == 0 &&
                       b.compare(0, piece.size() - cut, piece, cut, piece.size() - cut) == 0)
              << "\"" << piece << "\" broken between \"" << a << "\" and \"" << b << "\"";
    }
  }
  // Without this the checks between lines would pass untested if no width led to a break.
  EXPECT_TRUE(wrapped) << "narrow boxes wrap";
}

TEST(CjkFont, FindsAnInstalledChineseFont) {
  const auto font = gl::CjkFont::Find();
  // A machine without a suitable font fails here rather than skipping, and the assertion also
  // guards the use of font below.
  ASSERT_TRUE(font) << gl::CjkFont::MissingMessage();
  EXPECT_FALSE(font->path.empty());
  EXPECT_NE(gl::CjkFont::MissingMessage().find("fonts-wqy-microhei"), std::string::npos)
      << "the message says what to install";
}

}  // namespace
