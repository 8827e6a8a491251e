/*
 * Checks materials, renderers, cameras and the render scale through their public calls, without
 * drawing a frame. Materials are tried on their own; the other cases first build a local Engine,
 * and the objects they create live within it. What links the cases is separation: a copy's
 * materials are apart from its template's, and a new engine does not take over the scale set under
 * the last one.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using engine::Camera;
using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

namespace {

TEST(Material, MainColourIsTheColorPropertyAndEmissionNeedsItsKeyword) {
  Material m("shelf");
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_TRUE(m.HasProperty("_EmissionColor"));
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));

  m.SetColor("_Color", Color(1, 0, 0, 1));
  EXPECT_EQ(m.MainColor(), Color(1, 0, 0, 1));
  m.SetMainColor(Color(0, 1, 0, 0.5f));
  EXPECT_EQ(m.GetColor("_Color"), Color(0, 1, 0, 0.5f));

  // An unset name reads as all zeros, alpha included, so HasProperty is what tells it from a
  // stored colour of zeros.
  EXPECT_FALSE(m.HasProperty("_Tint"));
  EXPECT_EQ(m.GetColor("_Tint"), Color(0, 0, 0, 0));
  m.SetFloat("_Glossiness", 0.2f);
  EXPECT_TRUE(m.HasProperty("_Glossiness"));
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.2f);

  // Enabling twice keeps one entry, so a single disable is enough to clear it.
  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
  EXPECT_EQ(m.Keywords().size(), 1u);
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(MeshRenderer, EachRendererAndEachCopyOwnsItsMaterials) {
  Engine engine;
  GameObject* prefab = GameObject::Create("shelf");
  auto* renderer = prefab->AddComponent<MeshRenderer>();
  renderer->SetMaterials({Material("frame"), Material("paint")});
  GameObject* copy = engine::Instantiate(prefab);
  auto* copied = copy->GetComponent<MeshRenderer>();

  // Materials() gives access to the renderer's own list, so this write must reach the copy and
  // leave index 1 of the prefab white.
  copied->Materials()[1].SetMainColor(Color::Red());
  EXPECT_EQ(copied->Materials()[1].MainColor(), Color::Red());
  EXPECT_EQ(renderer->Materials()[1].MainColor(), Color::White()) << "tinting a copy leaves the template";
  EXPECT_EQ(copied->GetMaterial()->name, "frame");
  copied->SetMaterials({});
  EXPECT_EQ(copied->GetMaterial(), nullptr);
}

TEST(Camera, MainPrefersTheEnabledTaggedCamera) {
  Engine engine;
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* overview = GameObject::Create("overview")->AddComponent<Camera>();
  GameObject* playerObject = GameObject::Create("player camera");
  playerObject->tag = "MainCamera";
  auto* player = playerObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), player);
  // The untagged camera was created first, so the check above shows the tag beating creation
  // order. Disabling the component and deactivating its object must each take the tagged camera
  // out of the choice.
  player->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), overview) << "else the first enabled camera";
  player->SetEnabled(true);
  playerObject->SetActive(false);
  EXPECT_EQ(Camera::Main(), overview);
}

TEST(Camera, TheViewportCentreLooksAlongTheCameraForward) {
  Engine engine;
  GameObject* go = GameObject::Create("cam");
  go->GetTransform()->SetPosition({1, 2, 3});
  go->GetTransform()->SetEulerAngles({0, 90, 0});
  auto* cam = go->AddComponent<Camera>();
  Camera::Ray centre = cam->ViewportPointToRay({0.5f, 0.5f});
  EXPECT_EQ(centre.direction, engine::Vector3(1, 0, 0));
  // A yaw of 90 degrees turns forward from +z to +x. The ray starts on the near plane, so only x
  // moves on from the camera's position.
  EXPECT_EQ(centre.origin, engine::Vector3(1 + cam->nearClipPlane, 2, 3));
  // Pixel (960, 1080) of 1920 by 1080 is viewport (0.5, 1), the middle of the top edge; 30 degrees
  // there means a vertical field of view of 60.
  Camera::Ray top = cam->ScreenPointToRay({960, 1080}, {1920, 1080});
  EXPECT_NEAR(engine::Vector3::Angle(centre.direction, top.direction), 30, 1e-3) << "half the vertical field of view";
}

TEST(RenderSettings, RenderScaleIsClampedAndEachEngineStartsAtOne) {
  {
    Engine engine;
    EXPECT_EQ(engine::RenderSettings::RenderScale(), 1);
    engine::RenderSettings::SetRenderScale(1.5f);
    EXPECT_EQ(engine::RenderSettings::RenderScale(), 1.5f);
    engine::RenderSettings::SetRenderScale(0);
    EXPECT_EQ(engine::RenderSettings::RenderScale(), engine::RenderSettings::MinRenderScale);
    engine::RenderSettings::SetRenderScale(9);
    EXPECT_EQ(engine::RenderSettings::RenderScale(), engine::RenderSettings::MaxRenderScale);
  }
  // The first engine ended with its block while the scale stood at the maximum, so reading 1 here
  // shows a real reset.
  Engine next;
  EXPECT_EQ(engine::RenderSettings::RenderScale(), 1);
}

}  // namespace
