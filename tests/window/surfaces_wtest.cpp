// Surfaces of the 3D view: patterns worked out in the shaders and the
// printed labels of goods.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/FrameRenderer.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

using Surface = Material::Surface;

// How much a square of pixels varies: the spread of their brightness.
float Spread(const Picture& p, int x0, int y0, int size) {
  float lo = 1, hi = 0;
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) {
      const Color c = p.At(x, y);
      const float v = (c.r + c.g + c.b) / 3;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return hi - lo;
}

class SurfacesTest : public GlApiTest {
 protected:
  // A flat slab filling the view, head on, with the given surface.
  Picture Of(gl::FrameRenderer& renderer, RenderQuality quality, Surface surface, float scale, bool isStatic) {
    Engine engine;
    RenderSettings::SetQuality(quality);
    AddCamera({0, 0, -3}, Color::Black());
    AddSun();
    MeshRenderer* slab = AddMesh(MeshKind::Cube, {0, 0, 0}, {0.7f, 0.6f, 0.5f, 1}, {6, 4, 0.2f});
    slab->GetGameObject()->isStatic = isStatic;
    slab->GetMaterial()->surface = surface;
    slab->GetMaterial()->surfaceScale = scale;
    return Render(engine, renderer, 200, 200);
  }
};

TEST_P(SurfacesTest, PatternsShowAsTheQualityDrawsThemOnSceneryAndOnWhatMoves) {
  struct Case {
    Surface surface;
    float scale;
    bool onLow;  // low quality draws it too
  };
  const Case cases[] = {{Surface::Tiles, 0.5f, true},     {Surface::Wood, 0.2f, true},
                        {Surface::Cardboard, 1, false},   {Surface::Paint, 1, false},
                        {Surface::Asphalt, 2, false},     {Surface::Grass, 2, false},
                        {Surface::Metal, 1, false}};
  gl::FrameRenderer renderer;
  // A corner of the view, clear of the crosshair in its middle.
  for (bool isStatic : {false, true})
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
      const Picture plain = Of(renderer, q, Surface::Plain, 1, isStatic);
      const float flat = Spread(plain, 15, 15, 70);
      EXPECT_LT(flat, 0.05f) << "a plain slab head on is (nearly) one colour";
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(q == RenderQuality::Low ? "low" : "high") + (isStatic ? ", static" : ", moving") +
                     ", surface " + std::to_string(static_cast<int>(c.surface)));
        const float spread = Spread(Of(renderer, q, c.surface, c.scale, isStatic), 15, 15, 70);
        if (q == RenderQuality::High || c.onLow)
          EXPECT_GT(spread, flat + 0.025f);
        else
          EXPECT_LT(spread, flat + 0.005f) << "low draws it plain";
      }
    }
}

TEST_P(SurfacesTest, GoodsLabelsPrintTheirNameAndIconFromTheFirstDrawing) {
  auto draw = [&](const std::string& name) {
    Engine engine;
    AddCamera({0, 0, -0.75f}, Color::Black());
    AddSun();
    // The label faces the camera (-z), 1 m wide.
    MeshRenderer* label = AddMesh(MeshKind::Cube, {0, 0, 0}, {0.9f, 0.2f, 0.2f, 1}, {1, 0.5f, 0.01f});
    Material& m = *label->GetMaterial();
    m.surface = Surface::Label;
    m.label = name;
    m.labelIcon = "icon_milk";
    gl::FrameRenderer renderer;
    return Render(engine, renderer, 320, 180);
  };
  const Picture milk = draw("牛奶"), cola = draw("可乐");
  // 209 pixels a metre: the label spans x 55..265, y 38..143; its white
  // field x 120..257, y 45..136, the name's strokes dark across its middle.
  int dark = 0;
  for (int y = 60; y < 125; ++y)
    for (int x = 130; x < 250; ++x) {
      const Color c = milk.At(x, y);
      if (c.r + c.g + c.b < 0.9f) ++dark;
    }
  EXPECT_GT(dark, 150) << "the name's strokes";
  const Color field = milk.At(135, 52);
  EXPECT_GT(field.r + field.g + field.b, 1.8f) << "on a white field";
  // The goods' own colour shows round the field.
  const Color edge = milk.At(58, 41);
  EXPECT_GT(edge.r, edge.g + 0.2f);
  int different = 0;
  for (int y = 60; y < 125; ++y)
    for (int x = 130; x < 250; ++x) {
      const Color a = milk.At(x, y), b = cola.At(x, y);
      if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.3f) ++different;
    }
  EXPECT_GT(different, 100) << "another name, other strokes";
}

INSTANTIATE_TEST_SUITE_P(BothApis, SurfacesTest, BothApis(), ApiName);

}  // namespace
