// Light and shade of the 3D view at both render qualities: the baked
// scenery, round shadows under what moves (low) and the sun's shadow map
// (high).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/FrameRenderer.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

using Lighting = GlApiTest;

const char* Name(RenderQuality q) { return q == RenderQuality::Low ? "low" : "high"; }

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3; }

// The mean brightness of a square of pixels around (x, y).
float Around(const Picture& p, int x, int y, int half = 3) {
  float sum = 0;
  int n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i) {
      sum += Brightness(p.At(i, j));
      ++n;
    }
  return sum / static_cast<float>(n);
}

// A floor 12 m square seen from above at an angle, its top at y = 0.
MeshRenderer* AddFloor(bool isStatic) {
  MeshRenderer* floor = AddMesh(MeshKind::Cube, {0, -0.1f, 0}, {0.7f, 0.7f, 0.7f, 1}, {12, 0.2f, 12});
  floor->GetGameObject()->isStatic = isStatic;
  return floor;
}

GameObject* LookDown(const Vector3& eye, const Vector3& at) {
  GameObject* cam = AddCamera(eye, Color::Black());
  cam->GetTransform()->SetRotation(Quaternion::LookRotation(at - eye));
  return cam;
}

// A sun straight overhead (a little tilted, so faces still differ).
void AddOverheadSun() {
  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform()->SetRotation(Quaternion::Euler(88, 0, 0));
  sun->AddComponent<Light>()->intensity = 0.8f;
}

// Two ceiling lamps 5 m apart, whose light changes across the floor.
void AddTwoLamps() {
  for (float x : {-2.5f, 2.5f}) {
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->GetTransform()->SetPosition({x, 2.6f, 0});
    auto* light = lamp->AddComponent<Light>();
    light->type = Light::Type::Point;
    light->range = 6;
  }
}

TEST_P(Lighting, StaticSceneryIsOneDrawWhateverItsPiecesAndColours) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    SCOPED_TRACE(Name(q));
    Engine engine;
    RenderSettings::SetQuality(q);
    LookDown({0, 6, -8}, {0, 0, 0});
    AddOverheadSun();
    AddFloor(true);
    for (int i = 0; i < 30; ++i) {
      MeshRenderer* post = AddMesh(MeshKind::Cube, {static_cast<float>(i % 6) - 2.5f, 0.5f, static_cast<float>(i / 6) - 2},
                                   {i / 30.0f, 0.4f, 0.6f, 1}, {0.2f, 1, 0.2f});
      post->GetGameObject()->isStatic = true;
    }
    gl::FrameRenderer renderer;
    Render(engine, renderer, 320, 180);
    const gl::SceneDrawStats& s = renderer.Stats().scene;
    EXPECT_EQ(s.quality, q);
    EXPECT_EQ(s.instances, 0) << "nothing static is drawn as an instance";
    if (q == RenderQuality::High)
      EXPECT_GT(s.sceneryTriangles, 31 * 12) << "faces are cut into cells";
    else
      EXPECT_EQ(s.sceneryTriangles, 31 * 12) << "each face its outline, its light from the light texture";
    EXPECT_EQ(s.drawCalls, q == RenderQuality::Low ? 1 : 2) << "the scenery, and on high its shadow too";
  }
}

TEST_P(Lighting, BakedAmbientOcclusionDarkensTheFloorWhereAWallMeetsIt) {
  // No sun, no lamps: only the sky's ambient light, which a wall partly hides.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    SCOPED_TRACE(Name(q));
    Engine engine;
    RenderSettings::SetQuality(q);
    RenderSettings::SetAmbientLight({0.9f, 0.9f, 0.9f, 1});
    GameObject* cam = AddCamera({0, 5, -5}, Color::Black());
    cam->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));  // straight down onto x, z
    GameObject* sun = AddSun();
    sun->GetComponent<Light>()->intensity = 0;
    AddFloor(true);
    MeshRenderer* wall = AddMesh(MeshKind::Cube, {0, 1, -5}, {0.7f, 0.7f, 0.7f, 1}, {12, 2, 0.2f});
    wall->GetGameObject()->isStatic = true;
    gl::FrameRenderer renderer;
    const Picture p = Render(engine, renderer, 320, 320);
    // Looking down: up in the picture is +z. The wall runs across the middle.
    const float byWall = Around(p, 160, 160 - 12), open = Around(p, 160, 160 - 110);
    EXPECT_LT(byWall, open * 0.85f) << "by the wall " << byWall << ", in the open " << open;
    EXPECT_GT(byWall, 0.05f) << "a corner is darker, not black";
  }
}

TEST_P(Lighting, WhatStandsOnTheFloorShadesItAsTheQualityDraws) {
  // Low: a round shadow under a box that asks for one; high: the sun's
  // shadow map, whatever the box asks.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    for (bool blob : {false, true}) {
      SCOPED_TRACE(std::string(Name(q)) + (blob ? " with a round shadow" : " without"));
      Engine engine;
      RenderSettings::SetQuality(q);
      RenderSettings::SetAmbientLight({0.5f, 0.5f, 0.5f, 1});
      GameObject* cam = AddCamera({0, 6, 0}, Color::Black());
      cam->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));  // down onto x, z; +x to the right
      // Sunlight travelling towards +x at 45°: a point at height y shades the floor y further on.
      GameObject* sun = GameObject::Create("Sun");
      sun->GetTransform()->SetRotation(Quaternion::Euler(45, 90, 0));
      sun->AddComponent<Light>()->intensity = 0.8f;
      AddFloor(true);
      // Over x 0.8 .. 1.6 and y 0.4 .. 0.8: its sun shadow covers x 1.2 .. 2.4.
      MeshRenderer* box = AddMesh(MeshKind::Cube, {1.2f, 0.6f, 0}, {0.8f, 0.2f, 0.2f, 1}, {0.8f, 0.4f, 0.8f});
      if (blob) box->GetGameObject()->AddComponent<BlobShadow>(0.95f);
      gl::FrameRenderer renderer;
      const Picture p = Render(engine, renderer, 320, 320);
      // 6 m up with a 60° view: 320 px span 6.93 m.
      auto column = [](float x) { return 160 + static_cast<int>(x / 6.93f * 320); };
      const float far = Around(p, column(-2.5f), 160);
      const float sunSide = Around(p, column(2.0f), 160), blobSide = Around(p, column(0.6f), 160);
      EXPECT_EQ(sunSide < far * 0.85f, q == RenderQuality::High) << "past the box " << sunSide << ", far " << far;
      EXPECT_EQ(blobSide < far * 0.85f, q == RenderQuality::Low && blob) << "before it " << blobSide;
      EXPECT_EQ(renderer.Stats().scene.blobShadows, q == RenderQuality::Low && blob ? 1 : 0);
    }
  }
}

TEST_P(Lighting, LampsLightTheSceneryNearThemMoreThanFarOff) {
  Engine engine;
  RenderSettings::SetQuality(RenderQuality::Low);
  RenderSettings::SetAmbientLight({0.1f, 0.1f, 0.1f, 1});
  GameObject* cam = AddCamera({0, 8, 0}, Color::Black());
  cam->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));
  AddSun()->GetComponent<Light>()->intensity = 0;
  AddFloor(true);
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->GetTransform()->SetPosition({-2, 2.5f, 0});
  auto* light = lamp->AddComponent<Light>();
  light->type = Light::Type::Point;
  light->range = 4;
  gl::FrameRenderer renderer;
  const Picture p = Render(engine, renderer, 320, 320);
  // 8 m up: 320 px span 9.24 m; the lamp stands 2 m left of the middle.
  const int lampX = 160 - static_cast<int>(2 / 9.24f * 320);
  const float near = Around(p, lampX, 160), far = Around(p, 160 + 100, 160);
  EXPECT_GT(near, far * 1.6f) << "under the lamp " << near << ", far off " << far;
}

TEST_P(Lighting, SceneryOutOfViewIsNotDrawnAndThePictureStaysTheSame) {
  // A room 24 m square with posts about it, seen close to a wall and across
  // a corner: the chunks out of view are left out, and the picture is the
  // one drawing every chunk gives, at both qualities.
  struct Case {
    const char* view;
    Vector3 eye, at;
    float drawnAtMost;  // of the scenery's triangles
  };
  const Case cases[] = {
      {"facing a wall", {0, 1.6f, 8}, {0, 1.4f, 12}, 0.4f},
      {"across a corner", {-4, 1.6f, -4}, {8, 1, 8}, 0.75f},
  };
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(q)) + ", " + c.view);
      Engine engine;
      RenderSettings::SetQuality(q);
      LookDown(c.eye, c.at);
      AddOverheadSun();
      auto fixed = [](const Vector3& at, const Color& color, const Vector3& size) {
        AddMesh(MeshKind::Cube, at, color, size)->GetGameObject()->isStatic = true;
      };
      fixed({0, -0.1f, 0}, {0.7f, 0.7f, 0.7f, 1}, {24, 0.2f, 24});
      for (float side : {-1.0f, 1.0f}) {
        fixed({0, 1.5f, 12 * side}, {0.8f, 0.6f, 0.4f, 1}, {24, 3, 0.2f});
        fixed({12 * side, 1.5f, 0}, {0.4f, 0.6f, 0.8f, 1}, {0.2f, 3, 24});
      }
      for (int i = 0; i < 36; ++i)
        fixed({static_cast<float>(i % 6) * 4 - 10, 0.5f, static_cast<float>(i / 6) * 4 - 10},
              {i / 36.0f, 0.4f, 0.6f, 1}, {0.3f, 1, 0.3f});
      gl::FrameRenderer renderer;
      const Picture culled = Render(engine, renderer, 320, 180);
      const gl::SceneDrawStats inView = renderer.Stats().scene;
      renderer.Scene().cullScenery = false;
      const Picture whole = Render(engine, renderer, 320, 180);
      const gl::SceneDrawStats all = renderer.Stats().scene;
      EXPECT_EQ(all.sceneryDrawn, all.sceneryTriangles);
      EXPECT_GT(inView.sceneryDrawn, 0);
      EXPECT_LT(inView.sceneryDrawn, c.drawnAtMost * static_cast<float>(all.sceneryTriangles))
          << inView.sceneryDrawn << " of " << all.sceneryTriangles << " triangles drawn";
      EXPECT_LE(inView.drawCalls, 12);
      EXPECT_GT(culled.DistinctColors(), 8u);
      EXPECT_TRUE(culled.rgba == whole.rgba) << "leaving out what is out of view changed the picture";
    }
}

TEST_P(Lighting, SceneryCellsMergeWhereTheLightChangesEvenlyAndThePictureStaysTheSame) {
  // A floor with a wall, posts and two lamps: the grid of every cell and
  // the one with lines left out where light changes evenly draw the same
  // picture to within a step or two of colour, with fewer triangles.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    SCOPED_TRACE(Name(q));
    Engine engine;
    RenderSettings::SetQuality(q);
    RenderSettings::SetAmbientLight({0.35f, 0.35f, 0.35f, 1});
    LookDown({0, 4, -7}, {0, 0, 0});
    AddOverheadSun();
    AddFloor(true);
    auto fixed = [](const Vector3& at, const Vector3& size) {
      AddMesh(MeshKind::Cube, at, {0.75f, 0.7f, 0.65f, 1}, size)->GetGameObject()->isStatic = true;
    };
    fixed({0, 1.5f, 3}, {12, 3, 0.2f});
    for (int i = 0; i < 4; ++i) fixed({static_cast<float>(i) * 2 - 3, 0.5f, -1}, {0.3f, 1, 0.3f});
    AddTwoLamps();
    gl::FrameRenderer renderer;
    renderer.Scene().sceneryVertexLight = true;  // low too draws the grid
    renderer.Scene().sceneryLightTolerance = 0;
    const Picture every = Render(engine, renderer, 320, 180);
    const int everyTriangles = renderer.Stats().scene.sceneryTriangles;
    renderer.Scene().sceneryLightTolerance = gl::StaticScenery::DefaultLightTolerance;
    const Picture merged = Render(engine, renderer, 320, 180);
    const int mergedTriangles = renderer.Stats().scene.sceneryTriangles;
    EXPECT_LT(mergedTriangles, everyTriangles * 9 / 10) << mergedTriangles << " of " << everyTriangles;
    EXPECT_GT(mergedTriangles, 6 * 12) << "the light still has cells to change across";
    ASSERT_EQ(every.rgba.size(), merged.rgba.size());
    int worst = 0, off = 0;
    for (size_t i = 0; i < every.rgba.size(); ++i) {
      const int d = std::abs(static_cast<int>(every.rgba[i]) - static_cast<int>(merged.rgba[i]));
      worst = std::max(worst, d);
      off += d > 1;
    }
    EXPECT_LE(worst, 3) << "the most a channel changed (of 255)";
    EXPECT_LT(off, static_cast<int>(every.rgba.size()) / 50) << "channels that changed by more than one step";
    EXPECT_GT(every.DistinctColors(), 20u) << "the lamps' light shows";
  }
}

TEST_P(Lighting, SceneryInsideAnotherSolidPieceIsLeftOut) {
  // A green ground whose top runs 8 cm under the top of a grey floor slab
  // covering part of it. From inside the slab (its own faces turn away from
  // there) nothing of the ground is drawn; beside the slab the ground is;
  // from above the floor shows in the middle and the ground around it.
  const Color green{0.2f, 0.8f, 0.2f, 1}, grey{0.6f, 0.6f, 0.6f, 1};
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
    SCOPED_TRACE(Name(q));
    Engine engine;
    RenderSettings::SetQuality(q);
    RenderSettings::SetAmbientLight({0.8f, 0.8f, 0.8f, 1});
    AddMesh(MeshKind::Cube, {0, -0.18f, 0}, green, {24, 0.2f, 24})->GetGameObject()->isStatic = true;
    AddMesh(MeshKind::Cube, {0, -0.1f, 0}, grey, {8, 0.2f, 8})->GetGameObject()->isStatic = true;
    GameObject* cam = LookDown({0, 3, -6}, {0, 0, 0});
    cam->GetComponent<Camera>()->nearClipPlane = 0.01f;
    gl::FrameRenderer renderer;
    auto greenish = [](const Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; };
    auto shown = [&](const Vector3& eye, const Vector3& at) {
      cam->GetTransform()->SetPosition(eye);
      cam->GetTransform()->SetRotation(Quaternion::LookRotation(at - eye));
      const Picture p = Render(engine, renderer, 160, 90);
      return p.At(80, 45);
    };
    const Color inside = shown({0, -0.02f, 0}, {0, -1, 0.01f});
    EXPECT_LT(Brightness(inside), 0.05f) << "the ground under the slab was drawn";
    EXPECT_TRUE(greenish(shown({8, -0.02f, 0}, {8, -1, 0.01f}))) << "the ground beside the slab";
    const Color floor = shown({0, 3, -6}, {0, 0, 0});
    EXPECT_FALSE(greenish(floor));
    EXPECT_GT(Brightness(floor), 0.2f);
    EXPECT_TRUE(greenish(shown({0, 3, -12}, {0, 0, -8}))) << "the ground before the slab";
  }
}

TEST_P(Lighting, LowReadsTheSceneryLightFromATextureThatShowsWhatTheGridShows) {
  // Lamps, the sun, a wall, posts standing on the floor, a ground running
  // under it, a round post and many faces of their own colours side by
  // side in the light texture: low with the light texture draws what the
  // grid of every cell with its light per corner draws, to within what
  // bilinear light differs from the grid's triangles, and no face takes
  // on a neighbour's light at its edges.
  Engine engine;
  RenderSettings::SetQuality(RenderQuality::Low);
  RenderSettings::SetAmbientLight({0.35f, 0.35f, 0.35f, 1});
  LookDown({1, 4.5f, -6.5f}, {0, 0, 0.5f});
  AddOverheadSun();
  auto fixed = [](MeshKind mesh, const Vector3& at, const Color& color, const Vector3& size) {
    AddMesh(mesh, at, color, size)->GetGameObject()->isStatic = true;
  };
  fixed(MeshKind::Cube, {0, -0.18f, 0}, {0.3f, 0.6f, 0.3f, 1}, {30, 0.2f, 30});
  fixed(MeshKind::Cube, {0, -0.1f, 0}, {0.7f, 0.7f, 0.7f, 1}, {12, 0.2f, 12});
  fixed(MeshKind::Cube, {0, 1.5f, 3}, {0.75f, 0.7f, 0.65f, 1}, {12, 3, 0.2f});
  for (int i = 0; i < 12; ++i)
    fixed(MeshKind::Cube, {static_cast<float>(i % 6) - 2.5f, 0.25f + 0.1f * static_cast<float>(i % 3), static_cast<float>(i / 6) * 1.5f - 1},
          {i / 12.0f, 1 - i / 12.0f, 0.5f, 1}, {0.3f, 0.5f + 0.2f * static_cast<float>(i % 3), 0.3f});
  fixed(MeshKind::Cylinder, {3, 0.5f, 1}, {0.9f, 0.5f, 0.2f, 1}, {0.4f, 0.5f, 0.4f});
  AddTwoLamps();
  gl::FrameRenderer renderer;
  renderer.Scene().sceneryVertexLight = true;
  renderer.Scene().sceneryLightTolerance = 0;
  const Picture grid = Render(engine, renderer, 320, 180);
  const int gridTriangles = renderer.Stats().scene.sceneryTriangles;
  renderer.Scene().sceneryVertexLight = false;
  const Picture textured = Render(engine, renderer, 320, 180);
  EXPECT_LT(renderer.Stats().scene.sceneryTriangles, gridTriangles / 4);
  ASSERT_EQ(grid.rgba.size(), textured.rgba.size());
  // Where a post's side meets the floor, the two meshes' depths may pick
  // different pixels: a few channels differ a lot, the rest barely.
  long total = 0;
  int off = 0, far = 0;
  for (size_t i = 0; i < grid.rgba.size(); ++i) {
    const int d = std::abs(static_cast<int>(grid.rgba[i]) - static_cast<int>(textured.rgba[i]));
    total += d;
    off += d > 2;
    far += d > 24;
  }
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(grid.rgba.size()), 0.5) << "mean change of a channel";
  EXPECT_LT(off, static_cast<int>(grid.rgba.size()) / 50) << "channels that changed by more than two steps";
  EXPECT_LT(far, 600) << "channels that changed by more than 24 steps";
  EXPECT_GT(grid.DistinctColors(), 40u) << "the light and the pieces' colours show";
}

TEST_P(Lighting, ASideThinnerThanTheGridsClosestLinesIsDrawnOnNeitherPath) {
  // A board 1 cm thick: the grid has no cells on its narrow sides, and the
  // light texture no light for them, so only its two broad faces are drawn.
  Engine engine;
  RenderSettings::SetQuality(RenderQuality::Low);
  LookDown({0, 2, -3}, {0, 0, 0});
  AddOverheadSun();
  AddMesh(MeshKind::Cube, {0, 0, 0}, {0.6f, 0.4f, 0.3f, 1}, {2, 0.01f, 0.5f})->GetGameObject()->isStatic = true;
  gl::FrameRenderer renderer;
  const Picture p = Render(engine, renderer, 160, 90);
  EXPECT_EQ(renderer.Stats().scene.sceneryTriangles, 4);
  EXPECT_GT(Brightness(p.At(80, 45)), 0.1f) << "the board's top";
}

INSTANTIATE_TEST_SUITE_P(BothApis, Lighting, BothApis(), ApiName);

}  // namespace
