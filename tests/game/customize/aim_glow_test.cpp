/*
 * Checks the glow that an aimed-at object gets: each call of SetHigh moves the emission colour of
 * its materials 30 percent towards the glow colour, and each engine frame moves it back towards
 * GlowOff. The fixture builds small shelf models and the tests compare the emission colours after
 * a chosen mix of calls and frames. Each touched object is entered once in modsHighDone, and the
 * fading works through that list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/customize/KeshMods.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

namespace {

constexpr float Frame = 1.0f / 60;

Color Emission(const MeshRenderer* r, int index = 0) {
  return r->Materials()[static_cast<size_t>(index)].GetColor(Material::EmissionColorProperty);
}

// Alpha counts as well, because the grey glow also lowers alpha from 1 towards 1/3.
float DistanceToOff(const Color& c) {
  const Color d = c - KeshMods::GlowOff;
  return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
}

void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class AimGlowTest : public ::testing::Test {
 protected:
  // Declared before mods_ because members are initialised in order, and the object created for
  // mods_ needs a running engine.
  engine::Engine engine_;
  KeshMods* mods_ = GameObject::Create("GameManager")->AddComponent<KeshMods>();

  // A shelf-like model: a body with two materials and a part below it.
  static GameObject* Model(const char* firstChild, MeshRenderer** body, MeshRenderer** part) {
    // The name of the child is the only difference between models. It decides the glow colour:
    // CloseStatus gives red, Legs gives grey.
    GameObject* root = GameObject::Create("Shelf");
    GameObject* child = GameObject::Create(firstChild, root->GetTransform());
    *body = root->AddComponent<MeshRenderer>();
    (*body)->SetMaterials({Material("frame"), Material("board")});
    *part = child->AddComponent<MeshRenderer>();
    return root;
  }
};

TEST_F(AimGlowTest, OneStepMovesEveryMaterialThirtyPercentTowardsTheGlow) {
  MeshRenderer *body, *part;
  GameObject* model = Model("Legs", &body, &part);
  mods_->SetHigh(model, true);

  // From black (0, 0, 0, 1) towards grey (1/3, 1/3, 1/3, 1/3).
  const Color expected(0.1f, 0.1f, 0.1f, 1 + (1.0f / 3 - 1) * 0.3f);
  // The expected alpha is 1 - 2/3 × 0.3 = 0.8. The loop covers both materials of the body and the
  // one on the part, so a step that stops at the first material or skips children is caught.
  for (const MeshRenderer* r : {body, part}) {
    for (const Material& m : r->Materials()) {
      SCOPED_TRACE(m.name);
      ExpectColor(m.GetColor(Material::EmissionColorProperty), expected);
      EXPECT_TRUE(m.IsKeywordEnabled(Material::EmissionKeyword));
      EXPECT_EQ(m.globalIlluminationFlags, Material::GlobalIllumination::EmissiveIsBlack);
    }
  }
  ASSERT_EQ(mods_->modsHighDone.size(), 1u);
  mods_->SetHigh(model, true);
  EXPECT_EQ(mods_->modsHighDone.size(), 1u) << "an object is listed once";
}

TEST_F(AimGlowTest, AClosedPieceGlowsRed) {
  MeshRenderer *body, *part;
  GameObject* model = Model("CloseStatus", &body, &part);
  mods_->SetHigh(model, true);
  // One step from black towards (1, 0, 0, 1). The body turns red too, although only its child
  // carries the name.
  ExpectColor(Emission(body, 1), Color(0.3f, 0, 0, 1));
  ExpectColor(Emission(part), Color(0.3f, 0, 0, 1));
}

TEST_F(AimGlowTest, LeftAloneTheGlowFadesByAFactorOfSevenTenthsPerFrame) {
  MeshRenderer *body, *part;
  GameObject* model = Model("Legs", &body, &part);
  mods_->SetHigh(model, true);
  // Two steps without a frame between them take the colour 51 percent of the way to the glow, so
  // the ratios below are measured on values well above rounding noise.
  mods_->SetHigh(model, true);
  float previous = DistanceToOff(Emission(part));
  ASSERT_GT(previous, 0.1f);
  for (int frame = 0; frame < 5; ++frame) {
    engine_.Frame(Frame);
    const float now = DistanceToOff(Emission(part));
    EXPECT_NEAR(now / previous, 0.7f, 1e-3f) << "frame " << frame;
    previous = now;
  }
}

TEST_F(AimGlowTest, HeldAimSettlesBetweenGlowAndBlack) {
  MeshRenderer *body, *part;
  GameObject* model = Model("Legs", &body, &part);
  // Each round adds 30 percent of the way to the glow and then keeps 0.7 of the result: x becomes
  // 0.49x + 0.21g. This settles at 0.21 / 0.51 of the glow, about 0.137 for a red of 1/3.
  for (int frame = 0; frame < 120; ++frame) {
    mods_->SetHigh(model, true);  // what the dispatcher does each frame
    engine_.Frame(Frame);
  }
  const Color settled = Emission(part);
  // One more round must leave the colour where it is, which shows that it has settled.
  mods_->SetHigh(model, true);
  engine_.Frame(Frame);
  ExpectColor(Emission(part), settled);
  EXPECT_GT(settled.r, 0.05f);
  EXPECT_LT(settled.r, 1.0f / 3);
}

TEST_F(AimGlowTest, DestroyedObjectsAreSkippedWhileTheRestFades) {
  MeshRenderer *body, *part, *otherBody, *otherPart;
  GameObject* gone = Model("Legs", &body, &part);
  GameObject* kept = Model("Legs", &otherBody, &otherPart);
  mods_->SetHigh(gone, true);
  mods_->SetHigh(kept, true);
  // Destroyed while it is still listed, so the next frames meet an entry whose object is gone.
  engine::Destroy(gone);
  engine_.Frame(Frame);
  // Measured after one frame has passed with the destroyed entry in the list; the next frame must
  // still fade the other object at the usual rate.
  const float before = DistanceToOff(Emission(otherPart));
  engine_.Frame(Frame);
  EXPECT_NEAR(DistanceToOff(Emission(otherPart)) / before, 0.7f, 1e-3f);
  EXPECT_EQ(mods_->modsHighDone.size(), 2u) << "the list only grows";
}

}  // namespace
