/*
 * Builds small scenes and interface layouts, draws them off a gl::FrameRenderer into a Picture,
 * and checks single pixels, pixel counts, draw statistics and baked glyphs. A test makes its
 * Engine first, then sets options and adds objects, and then calls Render, which draws the state
 * as it is at that moment; some tests change a value and render again with the same renderer.
 * Quality, render scale and touch controls are set through static calls, not on the engine or
 * renderer object. Expected interface positions follow from a 1920 × 1080 layout scaled to the
 * target, with pixel y growing downwards. The two instantiations at the end run the tests on both
 * APIs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/UiFonts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

using Render3D = GlApiTest;

const Color Sky{0.2f, 0.3f, 0.5f, 1};

// Compares red, green and blue separately and ignores alpha. At the default tolerance 0.50 matches
// 0.55 but not 0.57.
bool Near(const Color& a, const Color& b, float tolerance = 0.06f) {
  return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

TEST_P(Render3D, MaterialColourEmissionAndTransparencyShowAtTheCentre) {
  struct Case {
    const char* what;
    bool emission;
    bool ghostInFront;
    bool keyword;
  };
  const Case cases[] = {
      {"plain red", false, false, false},
      {"green emission with the keyword", true, false, true},
      {"emission colour without the keyword", true, false, false},
      {"a see-through blue ghost in front", false, true, false},
  };
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High})
  for (const Case& c : cases) {
    // A new engine for each case keeps the cube and ghost of one case out of the next.
    Engine engine;
    RenderSettings::SetQuality(q);
    AddCamera({0, 0, -4}, Sky);
    MeshRenderer* cube = AddMesh(MeshKind::Cube, {0, 0, 0}, {0.7f, 0.1f, 0.1f, 1}, {2, 2, 2});
    if (c.emission) {
      // The colour alone must change nothing: the third case sets it without the keyword and
      // expects the green to stay below 0.15.
      cube->GetMaterial()->SetColor(Material::EmissionColorProperty, {0, 0.8f, 0, 1});
      if (c.keyword) cube->GetMaterial()->EnableKeyword(Material::EmissionKeyword);
    }
    if (c.ghostInFront) {
      // The ghost spans z -2.1 to -1.9, between the camera at -4 and the cube's front face at -1,
      // so the view ray through the centre meets the ghost first and then the cube.
      MeshRenderer* ghost = AddMesh(MeshKind::Cube, {0, 0, -2}, {0, 0, 1, 0.5f}, {0.8f, 0.8f, 0.2f});
      ghost->GetMaterial()->renderMode = Material::RenderMode::Transparent;
    }
    gl::FrameRenderer renderer;
    const Color centre = Render(engine, renderer, 320, 180).At(160, 90);
    SCOPED_TRACE(std::string(c.what) + (q == RenderQuality::Low ? ", low" : ", high"));
    // No light in the scene: the default light plus ambient shade it.
    EXPECT_GT(centre.r, 0.2f);
    // The cube's own green is 0.1 and the emission adds 0.8, so the two limits lie well apart
    // whatever the shading does to the base colour.
    if (c.emission && c.keyword)
      EXPECT_GT(centre.g, 0.7f);
    else
      EXPECT_LT(centre.g, 0.15f);
    if (c.ghostInFront) {
      EXPECT_GT(centre.b, 0.35f) << "the ghost tints what is behind it";
      EXPECT_GT(centre.r, 0.1f) << "and lets it show through";
    } else {
      EXPECT_LT(centre.b, 0.15f);
    }
  }
}

TEST_P(Render3D, QuadsShowOnlyTheirFrontFace) {
  // A quad faces -Z; the camera looks along +Z at it, then from behind.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High})
  for (bool fromBehind : {false, true}) {
    Engine engine;
    RenderSettings::SetQuality(q);
    GameObject* cam = AddCamera({0, 0, fromBehind ? 3.0f : -3.0f}, Sky);
    // From z = 3 the camera has to be turned round to look at the quad. Without the turn it would
    // face away and see sky even if the back were drawn.
    if (fromBehind) cam->GetTransform()->SetRotation(Quaternion::Euler(0, 180, 0));
    AddMesh(MeshKind::Quad, {0, 0, 0}, {1, 1, 0, 1}, {3, 3, 1});
    gl::FrameRenderer renderer;
    const Color centre = Render(engine, renderer, 160, 90).At(80, 45);
    // Yellow has no blue, so a centre that matches Sky means nothing covered it. The front is
    // judged by the sum of red and green, which leaves room for shading.
    if (fromBehind)
      EXPECT_TRUE(Near(centre, Sky)) << "the back of a quad is not drawn";
    else
      EXPECT_GT(centre.r + centre.g, 0.8f) << "the front of a quad is drawn";
  }
}

TEST_P(Render3D, OutlineLayerDrawsAnEdgeAroundTheObject) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    SCOPED_TRACE(q == RenderQuality::Low ? "low" : "high");
    // Indexed by layer == 21: slot 0 counts for layer 0, the control, and slot 1 for layer 21.
    int outlinePixels[2] = {};
    for (int layer : {0, 21}) {
      Engine engine;
      RenderSettings::SetQuality(q);
      AddCamera({0, 0, -6}, Sky);
      MeshRenderer* cube = AddMesh(MeshKind::Cube, {0, 0, 0}, {0.3f, 0.3f, 0.3f, 1});
      cube->GetGameObject()->SetLayer(layer);
      gl::FrameRenderer renderer;
      // Magenta occurs neither in the grey cube nor in the sky, so a pixel close to it can only
      // come from the outline.
      renderer.Scene().outlineColor = {1, 0, 1, 1};
      const Picture p = Render(engine, renderer, 320, 180);
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          if (Near(p.At(x, y), {1, 0, 1, 1}, 0.1f)) ++outlinePixels[layer == 21];
      // The tolerance is wide to allow for shading but still rejects the outline colour, whose red
      // is 0.7 away from the cube's. An outline that filled the object would fail here.
      EXPECT_TRUE(Near(p.At(160, 90), {0.3f, 0.3f, 0.3f, 1}, 0.3f)) << "the object itself is drawn as usual";
    }
    EXPECT_EQ(outlinePixels[0], 0);
    EXPECT_GT(outlinePixels[1], 100) << "a visible rim on layer 21";
  }
}

TEST_P(Render3D, BatchesByMeshAndSkipsWhatIsHiddenOrOutOfView) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
  Engine engine;
  RenderSettings::SetQuality(q);
  AddCamera({0, 0, -30});
  AddSun();
  // A 10 × 10 grid with x and y from -5 to 4. The red channel differs from cube to cube, so
  // batching by colour would show up as extra draw calls.
  for (int i = 0; i < 100; ++i)
    AddMesh(MeshKind::Cube, {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 0},
            {i / 100.0f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 40; ++i) AddMesh(MeshKind::Sphere, {static_cast<float>(i) - 20, 7, 2}, {0.9f, 0.9f, 0.2f, 1});
  // The capsule and the cylinder stand in the middle of the view and use meshes nothing else uses.
  // If either were drawn, it would raise both the renderer count and the number of draw calls.
  MeshRenderer* disabled = AddMesh(MeshKind::Capsule, {0, 0, -5}, Color::White());
  disabled->SetEnabled(false);
  GameObject* parent = GameObject::Create("hidden parent");
  MeshRenderer* child = AddMesh(MeshKind::Cylinder, {0, 0, -5}, Color::White());
  child->GetTransform()->SetParent(parent->GetTransform());
  // The cylinder itself stays enabled; it is hidden only through its inactive parent.
  parent->SetActive(false);
  AddMesh(MeshKind::Cube, {0, 0, -100}, Color::White());  // behind the camera

  gl::FrameRenderer renderer;
  Render(engine, renderer, 320, 180);
  const gl::SceneDrawStats& s = renderer.Stats().scene;
  // 100 cubes, 40 spheres and the cube behind the camera make 141. Disabled and inactive objects
  // are not counted at all, whereas an object out of view is counted and then culled, which leaves
  // 140 instances in two meshes.
  EXPECT_EQ(s.renderers, 141);
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.instances, 140);
  // (On high, what lies as far off as these casts no shadow into the view.)
  EXPECT_EQ(s.drawCalls, 2) << "one instanced draw per mesh, whatever the colours";
  }
}

TEST_P(Render3D, RenderScaleSetsTheSizeOfTheThreeDView) {
  Engine engine;
  AddCamera({0, 0, -4}, Color::Black());
  // A flat white block whose left edge runs down the middle of the view.
  MeshRenderer* block = AddMesh(MeshKind::Cube, {5, 0, 0}, Color::Black(), {10, 10, 1});
  // A black base with white emission reads as white whatever the light, so grey pixels can come
  // only from the edge.
  block->GetMaterial()->SetColor(Material::EmissionColorProperty, Color::White());
  block->GetMaterial()->EnableKeyword(Material::EmissionKeyword);
  gl::FrameRenderer renderer;
  // Counts in-between greys in the 24 columns around the middle, where the block's edge runs. The
  // result is a sum over the rows, so 180 means one soft pixel per row.
  auto blurredAlongTheEdge = [](const Picture& p) {
    int soft = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = p.width / 2 - 12; x < p.width / 2 + 12; ++x)
        if (float v = p.At(x, y).r; v > 0.1f && v < 0.9f) ++soft;
    return soft;
  };

  // A quarter of each side: 320 × 180 becomes 80 × 45, so one scene pixel is stretched over 4 × 4
  // target pixels.
  RenderSettings::SetRenderScale(0.25f);
  const Picture low = Render(engine, renderer, 320, 180);
  EXPECT_EQ(renderer.Stats().sceneWidth, 80);
  EXPECT_EQ(renderer.Stats().sceneHeight, 45);
  // The same renderer draws again at full scale, so it must also cope with the scene size changing
  // between frames.
  RenderSettings::SetRenderScale(1);
  const Picture full = Render(engine, renderer, 320, 180);
  EXPECT_EQ(renderer.Stats().sceneWidth, 320);
  EXPECT_EQ(low.width, 320) << "stretched to the whole target";
  EXPECT_TRUE(Near(low.At(300, 90), Color::White()));
  EXPECT_TRUE(Near(low.At(20, 90), Color::Black()));
  EXPECT_LE(blurredAlongTheEdge(full), 180) << "about one pixel of edge per row";
  EXPECT_GT(blurredAlongTheEdge(low), 2 * 180) << "a quarter of the pixels, stretched: a soft edge";
}

using RenderUi = GlApiTest;

TEST_P(RenderUi, LaterSiblingsDrawOnTopAndHiddenCanvasesNotAtAll) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  AddImage(canvas, "under", {0.5f, 0.5f}, {800, 600}, {-200, 0}, {1, 0, 0, 1});
  AddImage(canvas, "over", {0.5f, 0.5f}, {800, 600}, {200, 0}, {0, 0, 1, 1});
  GameObject* other = AddCanvas("Hidden canvas");
  // This image would cover the whole layout in green, so any leak of the hidden canvas changes the
  // sampled points.
  AddImage(other, "never", {0.5f, 0.5f}, {1920, 1080}, {0, 0}, {0, 1, 0, 1});
  other->GetComponent<Canvas>()->SetEnabled(false);

  gl::FrameRenderer renderer;
  const Picture p = Render(engine, renderer, 640, 360);
  // At a third of the layout size "under" spans x 120 to 387 and "over" 253 to 520. 320 lies in
  // the overlap, 230 only in the first and 410 only in the second.
  EXPECT_TRUE(Near(p.At(320, 180), {0, 0, 1, 1})) << "the overlap shows the later sibling";
  EXPECT_TRUE(Near(p.At(230, 180), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(p.At(410, 180), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(p.At(20, 20), {0, 0, 0, 1})) << "no camera: black, and nothing of the hidden canvas";
}

TEST_P(RenderUi, TextShowsOverItsPanelAndUnderAPanelLaidOverIt) {
  // Panels are drawn apart from text and icons, in fewer draws: none of
  // that may lift text over a panel that comes after it.
  Engine engine;
  GameObject* canvas = AddCanvas();
  GameObject* panel = AddImage(canvas, "panel", {0.5f, 0.5f}, {900, 300}, {-300, 0}, {0.5f, 0.5f, 0.5f, 1})->GetGameObject();
  AddLabel(panel, "WWWWW", 150, Color::Black());
  AddImage(canvas, "cover", {0.5f, 0.5f}, {300, 300}, {-150, 0}, {1, 0, 0, 1});
  GameObject* second = AddImage(canvas, "second", {0.5f, 0.5f}, {500, 300}, {550, 0}, {0.5f, 0.5f, 0.5f, 1})->GetGameObject();
  AddLabel(second, "MMM", 150, Color::White());

  gl::FrameRenderer renderer;
  const Picture p = Render(engine, renderer, 640, 360);  // a third of the reference
  // Counts the pixels that pass the test in columns x0 up to but not including x1. The rows 132 to
  // 227 stay just inside the panels, which reach from 130 to 230, so blended borders do not count.
  auto count = [&](int x0, int x1, auto test) {
    int n = 0;
    for (int y = 132; y < 228; ++y)
      for (int x = x0; x < x1; ++x) n += test(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // In pixels the first panel spans x 70 to 370, the cover 220 to 320 and the second panel 420 to
  // 587. The ranges sampled here and below lie a few pixels inside the uncovered left part, the
  // cover and the second panel.
  EXPECT_GT(count(75, 215, [](const Color& c) { return c.r < 0.2f; }), 200) << "dark letters on the grey panel";
  EXPECT_EQ(count(222, 318, [](const Color& c) { return !Near(c, {1, 0, 0, 1}); }), 0)
      << "the later panel hides the letters under it";
  EXPECT_GT(count(425, 582, [](const Color& c) { return c.r > 0.8f; }), 200) << "light letters on the second panel";
  EXPECT_GT(count(425, 582, [](const Color& c) { return Near(c, {0.5f, 0.5f, 0.5f, 1}); }), 2000)
      << "and the panel round them";
}

TEST_P(RenderUi, LetterboxesTheReferenceLayoutIntoAWideWindow) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  AddImage(canvas, "full", {0.5f, 0.5f}, {1920, 1080}, {0, 0}, {1, 1, 1, 1});
  gl::FrameRenderer renderer;
  // 800 × 300 fits 1920 × 1080 at a scale of 300/1080: 533 pixels wide, centred.
  const Picture p = Render(engine, renderer, 800, 300);
  // The layout reaches from about x 133 to 667, so 140 is just inside it while 120 and 680 fall on
  // the bars.
  EXPECT_TRUE(Near(p.At(400, 150), Color::White()));
  EXPECT_TRUE(Near(p.At(140, 150), Color::White()));
  EXPECT_TRUE(Near(p.At(120, 150), Color::Black())) << "bars beside the layout";
  EXPECT_TRUE(Near(p.At(680, 150), Color::Black()));
}

TEST_P(RenderUi, FillAmountShowsThatPartOfAnImage) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    // Lit at points in the upper left, upper right, top and bottom (the
    // last two left of the middle).
    bool left, right, top, bottom;
  };
  // Horizontal from origin 0 at one half lights x 140 to 320: the left point at 170 and both
  // points at 250 are lit, the right one at 470 is dark. Origin 1 fills from the opposite side and
  // reverses all four.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.5f, true, false, true, true},
      {Image::FillMethod::Horizontal, 1, 0.5f, false, true, false, false},
      {Image::FillMethod::Vertical, 0, 0.5f, false, false, false, true},
      {Image::FillMethod::Vertical, 1, 0.5f, true, true, true, false},
      // Radial from the bottom, clockwise: a quarter covers the lower left.
      {Image::FillMethod::Radial360, 0, 0.25f, true, false, false, false},
      {Image::FillMethod::Radial360, 0, 0.75f, true, false, true, false},
      {Image::FillMethod::Radial360, 0, 0.0f, false, false, false, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    GameObject* canvas = AddCanvas();
    Image* image = AddImage(canvas, "bar", {0.5f, 0.5f}, {1080, 1080}, {0, 0}, {1, 1, 1, 1});
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    gl::FrameRenderer renderer;
    // At 640 × 360 the square fills the height: x from 140 to 500.
    const Picture p = Render(engine, renderer, 640, 360);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                    << " amount " << c.amount);
    // Points a little off the middle of each side; the radial quarter tests
    // sample between the axes.
    const bool radial = c.method == Image::FillMethod::Radial360;
    // The image is white on black, so one channel is enough to tell lit from dark.
    auto lit = [&](int x, int y) { return p.At(x, y).r > 0.5f; };
    // For radial fills left, right and top stand for the lower left, lower right and upper left
    // quarters, and bottom is not read. At 0.75 the sweep has passed the lower left, upper left
    // and upper right, so the lower right is the quarter still dark.
    if (radial) {
      EXPECT_EQ(lit(230, 270), c.left) << "lower left";
      EXPECT_EQ(lit(410, 270), c.right) << "lower right";
      EXPECT_EQ(lit(230, 90), c.top) << "upper left";
    } else {
      EXPECT_EQ(lit(170, 100), c.left);
      EXPECT_EQ(lit(470, 100), c.right);
      EXPECT_EQ(lit(250, 30), c.top);
      EXPECT_EQ(lit(250, 330), c.bottom);
    }
  }
}

TEST_P(RenderUi, SlidersShowTheirValueWithTheirFillAndHandleChildren) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  GameObject* element = AddRect(canvas, "LookX", {0.5f, 0.5f}, {1200, 60}, {0, 0});
  auto* slider = element->AddComponent<Slider>();
  AddImage(element, "Track", {0.5f, 0.5f}, {1200, 20}, {0, 0}, {0.2f, 0.2f, 0.2f, 1});
  // The test never hands the fill or the handle to the slider and sets neither a fill amount nor a
  // handle position after this; both must follow from SetValue by the time the frame is drawn.
  Image* fill = AddImage(element, "Fill", {0.5f, 0.5f}, {1200, 20}, {0, 0}, {0, 0, 1, 1});
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  AddImage(element, "Handle", {0, 0.5f}, {60, 60}, {0, 0}, {1, 0, 0, 1});
  gl::FrameRenderer renderer;
  // At 640 × 360 the slider spans x 120 to 520, y 170 to 190.
  for (float value : {0.25f, 0.75f}) {
    slider->SetValue(value);
    const Picture p = Render(engine, renderer, 640, 360);
    // The slider is 400 pixels wide from x 120: 0.25 puts the edge at 220 and 0.75 at 420.
    const float edge = 120 + 400 * value;
    SCOPED_TRACE(value);
    // The handle is 20 pixels wide, 10 to each side of the edge, so samples 20 pixels away see the
    // fill and the track and not the handle.
    EXPECT_TRUE(Near(p.At(static_cast<int>(edge) - 20, 180), {0, 0, 1, 1})) << "filled up to the value";
    EXPECT_TRUE(Near(p.At(static_cast<int>(edge) + 20, 180), {0.2f, 0.2f, 0.2f, 1})) << "the track beyond it";
    // Row 172 lies above the track, which covers only about y 177 to 183, but within the handle's
    // 170 to 190. Red here can therefore only be the handle.
    EXPECT_TRUE(Near(p.At(static_cast<int>(edge), 172), {1, 0, 0, 1})) << "the handle sits at the value";
    // For 0.25 this point is x 120, the slider's left end, where the handle's anchor is; a handle
    // that had not moved from there would be found.
    EXPECT_FALSE(Near(p.At(static_cast<int>(edge) - 100, 172), {1, 0, 0, 1}));
  }
}

TEST_P(RenderUi, IconsForSpritesDifferByNameAndKeepTheirLetter) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  Image* apple = AddImage(canvas, "apple", {0.5f, 0.5f}, {400, 400}, {-400, 0}, Color::White());
  apple->sprite.name = "icon_apple";
  Image* milk = AddImage(canvas, "milk", {0.5f, 0.5f}, {400, 400}, {400, 0}, Color::White());
  milk->sprite.name = "牛奶";
  gl::FrameRenderer renderer;
  const Picture p = Render(engine, renderer, 640, 360);
  const Color a = gl::UiPainter::IconColor("icon_apple"), m = gl::UiPainter::IconColor("牛奶");
  EXPECT_FALSE(Near(a, m, 0.05f)) << "two names, two colours";
  // Near an icon's corner: its colour; in its middle the letter adds white.
  EXPECT_TRUE(Near(p.At(320 - 133 - 50, 180 + 50), a, 0.08f));
  EXPECT_TRUE(Near(p.At(320 + 133 + 50, 180 + 50), m, 0.08f));
  const Rect milkMiddle{320 + 133 - 30, 180 - 30, 60, 60};
  EXPECT_GT(p.CountDifferent(milkMiddle, m, 0.2f), 50) << "the first character is drawn";
  // The letter comes from the start of the whole name, with the "icon_" part not skipped, and is
  // made upper case.
  EXPECT_EQ(gl::UiPainter::IconLetter("icon_apple"), static_cast<uint32_t>('I'));
  // 0x725B is the whole character 牛, not the first byte of its UTF-8 form.
  EXPECT_EQ(gl::UiPainter::IconLetter("牛奶"), 0x725Bu);
  EXPECT_TRUE(renderer.Fonts().HasGlyph(0x725B)) << "icon letters are baked like any text";
}

TEST_P(RenderUi, AButtonsKeyIsDrawnBeforeItsCaptionOnlyWhereThereAreKeys) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  // 960 reference units apart: 640 whole pixels at 1280 × 720.
  GameObject* keyed = AddButton(canvas, "keyed", {-480, 0}, "E 互动", nullptr)->GetGameObject();
  // The prefix repeats the first two characters of the caption "E 互动", which is how the renderer
  // can tell the key from the words that follow.
  keyed->GetComponentInChildren<Text>()->keyPrefix = "E ";
  GameObject* plain = AddButton(canvas, "plain", {480, 0}, "互动", nullptr)->GetGameObject();
  gl::FrameRenderer renderer;
  const Rect a = PixelRectOf(engine, *keyed, 1280, 720), b = PixelRectOf(engine, *plain, 1280, 720);
  // The comparison below uses a fixed offset of 640 pixels, so the distance must be exact or each
  // pixel would be held against the wrong one.
  ASSERT_EQ(b.x - a.x, 640.0f);
  // Pixels of the keyed button that differ from the same place on the plain one.
  const auto differing = [&](const Picture& p) {
    int n = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(a.y + a.height); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x + a.width); ++x)
        n += Near(p.At(x, y), p.At(x + 640, y), 0.1f) ? 0 : 1;
    return n;
  };
  const Picture withKeys = Render(engine, renderer, 1280, 720);
  EXPECT_GT(differing(withKeys), 30) << "the key drawn before the caption";
  Input::SetTouchControls(true);
  const Picture onTouch = Render(engine, renderer, 1280, 720);
  // Zero also requires the caption to be centred anew without its key. A gap left where the key
  // was would shift the text and show as differences.
  EXPECT_EQ(differing(onTouch), 0) << "on a touch screen the caption alone, as on a button without a key";
  // Two buttons without any text would also match each other, so this makes sure there are pixels
  // other than the green.
  EXPECT_GT(onTouch.CountDifferent(a, {0.2f, 0.6f, 0.3f, 1}, 0.2f), 30) << "the caption is drawn";
}

TEST_P(RenderUi, NewCharactersInTheSceneAreBakedBeforeTheyAreDrawn) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  Text* label = AddLabel(canvas, "价格", 60);
  gl::FrameRenderer renderer;
  Render(engine, renderer, 320, 180);
  ASSERT_TRUE(renderer.Fonts().HasCjkFont()) << "the CI machine has fonts-wqy-microhei";
  // The first frame may rebuild for its own characters, so later counts are compared with this
  // value and not with zero.
  const int rebuilds = renderer.Stats().glyphRebuilds;
  EXPECT_TRUE(renderer.Fonts().HasGlyph(0x4EF7));   // 价
  EXPECT_FALSE(renderer.Fonts().HasGlyph(0x9E21)) << "only the scene's own characters are baked";  // 鸡

  Render(engine, renderer, 320, 180);
  EXPECT_EQ(renderer.Stats().glyphRebuilds, rebuilds) << "nothing new, no rebuild";

  // The text is assigned directly, with no call to tell the renderer. It must find the new
  // characters itself at the next Render and bake both of them in one rebuild.
  label->text = "鸡蛋";
  Render(engine, renderer, 320, 180);
  EXPECT_EQ(renderer.Stats().glyphRebuilds, rebuilds + 1);
  EXPECT_TRUE(renderer.Fonts().HasGlyph(0x9E21));
  EXPECT_TRUE(renderer.Fonts().HasGlyph(0x4EF7)) << "earlier characters stay";

  // Text on a hidden panel is baked ahead, before it is first shown.
  GameObject* hidden = AddImage(canvas, "later", {0.5f, 0.5f}, {100, 100}, {0, 0}, Color::White())->GetGameObject();
  AddLabel(hidden, "收银台", 30);
  hidden->SetActive(false);
  // Baking ahead may take some frames, so up to 40 are allowed, on a tiny target to keep them
  // cheap. The panel stays inactive throughout, so the glyph cannot come from drawing it.
  for (int i = 0; i < 40; ++i) Render(engine, renderer, 64, 36);
  EXPECT_TRUE(renderer.Fonts().HasGlyph(0x6536));  // 收
}

TEST_P(RenderUi, SpritesFromTheSourceComeFromTheAtlasOthersAreGeneratedIcons) {
  Engine engine;
  GameObject* canvas = AddCanvas();
  Image* known = AddImage(canvas, "known", {0.5f, 0.5f}, {400, 400}, {-400, 0}, Color::White());
  known->sprite.name = "icon_cola";
  Image* unknown = AddImage(canvas, "unknown", {0.5f, 0.5f}, {400, 400}, {400, 0}, Color::White());
  unknown->sprite.name = "icon_mystery";
  gl::FrameRenderer renderer;
  int painted = 0;
  // The source fills size × size RGBA pixels, top row first, and returns true; false makes the
  // renderer fall back to a generated icon. The lambda captures painted by reference, so that
  // variable must stay alive while the renderer may call it.
  renderer.SetSpriteSource([&](const std::string& name, int size, std::vector<uint8_t>& rgba) {
    if (name != "icon_cola") return false;
    ++painted;
    rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      // i / 4 is the pixel index, and dividing by the size gives its row. With a size of 64, i =
      // 8192 is pixel 2048 in row 32, the first row of the red lower half.
      const size_t row = i / 4 / static_cast<size_t>(size);
      rgba[i] = 255;                                   // red
      rgba[i + 2] = row < static_cast<size_t>(size) / 2 ? 255 : 0;  // magenta on top
      rgba[i + 3] = 255;
    }
    return true;
  });
  Picture p = Render(engine, renderer, 640, 360);
  // The second frame is there for the count below: a source asked again on every frame would bring
  // painted to 2.
  p = Render(engine, renderer, 640, 360);
  EXPECT_EQ(painted, 1) << "each sprite is painted once";
  // The sprite is centred at (187, 180) and spans y 113 to 247, so rows 150 and 210 fall in its
  // upper and lower halves.
  EXPECT_TRUE(Near(p.At(187, 150), {1, 0, 1, 1})) << "the upper half, right way up";
  EXPECT_TRUE(Near(p.At(187, 210), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(p.At(453 + 50, 180 + 50), gl::UiPainter::IconColor("icon_mystery"), 0.08f));
}

TEST_P(RenderUi, WorldCanvasesStandInTheSceneBehindWhatIsInFrontOfThem) {
  for (bool blocked : {false, true}) {
    Engine engine;
    AddCamera({0, 0, -3}, Sky);
    // A 400 × 200 unit label, each unit 5 mm: 2 × 1 m, facing the camera.
    GameObject* tag = GameObject::Create("PriceTag");
    auto* c = tag->AddComponent<Canvas>();
    c->renderMode = Canvas::RenderMode::WorldSpace;
    tag->AddComponent<RectTransform>()->sizeDelta = {400, 200};
    tag->GetTransform()->SetLocalScale({0.005f, 0.005f, 0.005f});
    AddImage(tag, "Plate", {0.5f, 0.5f}, {400, 200}, {0, 0}, {1, 1, 1, 1});
    AddImage(tag, "Mark", {0, 1}, {100, 100}, {0, 0}, {1, 0, 0, 1});  // upper left corner
    // The wall stands between the camera at z -3 and the label at 0, and is larger than the label,
    // so it covers it completely.
    if (blocked) AddMesh(MeshKind::Cube, {0, 0, -1}, {0, 0.6f, 0, 1}, {3, 3, 0.1f});
    gl::FrameRenderer renderer;
    const Picture p = Render(engine, renderer, 320, 180);
    // The count is 1 in both cases: a canvas hidden by the wall is still drawn and loses to it by
    // depth.
    EXPECT_EQ(renderer.Stats().worldCanvases, 1);
    SCOPED_TRACE(blocked ? "behind a wall" : "in the open");
    const Color middle = p.At(160, 90);
    if (blocked) {
      EXPECT_LT(middle.r, 0.3f) << "the wall in front hides the label";
    } else {
      EXPECT_TRUE(Near(middle, Color::White(), 0.1f));
      // The label spans 2 m at 3 m: the red mark sits in its upper left.
      const float halfWidth = 1.0f / (std::tan(30 * 3.14159265f / 180) * 3 * 16.0f / 9.0f) * 160;
      // halfWidth comes to about 52 pixels, so the label spans x 108 to 212 and y 64 to 116. The
      // samples land near (118, 72), inside the red mark, and (201, 72), on the plain white plate
      // at the other side.
      EXPECT_TRUE(Near(p.At(static_cast<int>(160 - halfWidth * 0.8f), 90 - static_cast<int>(halfWidth * 0.35f)),
                       {1, 0, 0, 1}, 0.1f));
      EXPECT_TRUE(Near(p.At(static_cast<int>(160 + halfWidth * 0.8f), 90 - static_cast<int>(halfWidth * 0.35f)),
                       Color::White(), 0.1f));
    }
  }
}

TEST_P(Render3D, AFrameOfEveryKindOfDrawingRaisesNoGlErrorAtEitherQuality) {
  // Instanced meshes, a ghost, an outline, the sun's shadows (high), a label
  // in the scene and the interface over it: every call is one the context's
  // API has.
  Engine engine;
  AddCamera({0, 1.5f, -5}, Sky);
  AddSun();
  AddMesh(MeshKind::Cube, {0, -0.1f, 0}, {0.7f, 0.7f, 0.7f, 1}, {8, 0.2f, 8})->GetGameObject()->isStatic = true;
  AddMesh(MeshKind::Sphere, {-1, 0.5f, 0}, {0.9f, 0.2f, 0.2f, 1})->GetGameObject()->SetLayer(21);
  MeshRenderer* ghost = AddMesh(MeshKind::Cube, {1, 0.5f, 0}, {0.2f, 0.9f, 0.2f, 0.5f});
  ghost->GetMaterial()->renderMode = Material::RenderMode::Transparent;
  GameObject* tag = GameObject::Create("PriceTag");
  tag->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  tag->AddComponent<RectTransform>()->sizeDelta = {200, 100};
  tag->GetTransform()->SetLocalScale({0.005f, 0.005f, 0.005f});
  AddLabel(AddImage(tag, "Plate", {0.5f, 0.5f}, {200, 100}, {0, 0}, {1, 1, 1, 1})->GetGameObject(), "3.5$", 40,
           Color::Black());
  AddButton(AddCanvas(), "BtnInteract", {600, -380}, "拿起", nullptr);
  gl::FrameRenderer renderer;
  // glGetError hands back one recorded error per call, so errors left from setting up are drained
  // first and the checks below see only those raised by the frames.
  while (glGetError() != GL_NO_ERROR) {
  }
  // One scene and one renderer serve both qualities, so the switch from low to high between two
  // frames is covered as well.
  for (RenderQuality quality : {RenderQuality::Low, RenderQuality::High}) {
    RenderSettings::SetQuality(quality);
    Render(engine, renderer, 320, 180);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << (quality == RenderQuality::Low ? "low" : "high");
  }
  // The quality is not tied to this engine or renderer, so the choice made in the loop is cleared
  // at the end.
  RenderSettings::SetQuality(std::nullopt);
}

// Both names are aliases of GlApiTest, yet each suite needs its own instantiation, since tests
// written with TEST_P do not run without one.
INSTANTIATE_TEST_SUITE_P(BothApis, Render3D, BothApis(), ApiName);
INSTANTIATE_TEST_SUITE_P(BothApis, RenderUi, BothApis(), ApiName);

}  // namespace
