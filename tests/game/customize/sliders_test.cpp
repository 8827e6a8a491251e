/*
 * Checks that sliders and the key-value store stay in step. A SliderMods picks its store key by
 * Mode, shows the stored value on the Slider beside it when initialised, and writes the key when
 * the value moves. Tests call Init and ValueMoved directly, or run an engine frame, which starts
 * the active sliders. The last test covers KeshCustomColor, which mixes a tint from three channel
 * sliders and paints it onto renderers while its panel is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/customize/KeshCustomColor.h"
#include "game/customize/SliderMods.h"
#include "game/frame/KeshRef.h"

using engine::GameObject;
using engine::Slider;
using Morvane::Enum::Mode;

namespace {

constexpr float Frame = 1.0f / 60;

class SlidersTest : public ::testing::Test {
 protected:
  // Declaration order matters: scope_ is built from store_, and members are destroyed in reverse,
  // so the engine goes first while the scope and the store still exist.
  engine::MemoryStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Engine engine_;

  // Mode and active state are set before any frame runs, so a slider made with active = false has
  // not started when the test runs its first frame.
  static SliderMods* MakeSlider(Mode mode, bool active = true) {
    GameObject* go = GameObject::Create("Slider");
    go->AddComponent<Slider>();
    auto* mods = go->AddComponent<SliderMods>();
    mods->Manager = mode;
    go->SetActive(active);
    return mods;
  }
  static float Shown(SliderMods* mods) { return mods->GetComponent<Slider>()->Value(); }
};

TEST_F(SlidersTest, SettingsSlidersDefaultAnUnsetOrZeroKeyToHalf) {
  const struct {
    Mode mode;
    const std::string& key;
  } settings[] = {{Mode::Resolution, KeshRef::ValueResolution},
                  {Mode::CashierLook, KeshRef::ValueCashier},
                  {Mode::LookSensX, KeshRef::ValueLookX},
                  {Mode::LookSensY, KeshRef::ValueLookY}};
  for (const auto& s : settings) {
    SCOPED_TRACE(s.key);
    SliderMods* slider = MakeSlider(s.mode);
    // Proves the 0.5 below comes from Init and not from a value left by an earlier row.
    ASSERT_FALSE(store_.HasFloat(s.key));
    slider->Init();
    EXPECT_EQ(store_.GetFloat(s.key), 0.5f);
    EXPECT_EQ(Shown(slider), 0.5f);

    store_.SetFloat(s.key, 0.8f);
    slider->Init();
    EXPECT_EQ(store_.GetFloat(s.key), 0.8f) << "a stored setting is kept";
    EXPECT_EQ(Shown(slider), 0.8f);

    // ValueMoved stores the 0 as it is. Init is what treats 0 like a missing key, so a setting
    // dragged to 0 comes back as 0.5.
    slider->ValueMoved(0);
    EXPECT_EQ(store_.GetFloat(s.key), 0.0f) << "moving to 0 stores 0";
    slider->Init();
    EXPECT_EQ(store_.GetFloat(s.key), 0.5f) << "...which the next start replaces";
  }
}

TEST_F(SlidersTest, ColourSlidersAreNeverDefaulted) {
  const struct {
    Mode mode;
    const char* channel;
  } colours[] = {{Mode::ColorR, "r"}, {Mode::ColorG, "g"}, {Mode::ColorB, "b"}};
  for (const auto& c : colours) {
    const std::string key = KeshRef::ColorMode + c.channel;
    SCOPED_TRACE(key);
    SliderMods* slider = MakeSlider(c.mode);
    // Moved off 0 first, so the 0 shown after Init must come from the missing key and not from the
    // slider's initial value.
    slider->GetComponent<Slider>()->SetValue(0.9f);
    slider->Init();
    EXPECT_FALSE(store_.HasFloat(key));
    EXPECT_EQ(Shown(slider), 0.0f);

    slider->ValueMoved(0.25f);
    EXPECT_EQ(store_.GetFloat(key), 0.25f);
    // Init alone does not make the slider store its moves: this 0.9 never reaches the store, so
    // the second Init brings back 0.25.
    slider->GetComponent<Slider>()->SetValue(0.9f);
    slider->Init();
    EXPECT_EQ(Shown(slider), 0.25f);
  }
}

TEST_F(SlidersTest, ResolutionSliderDrivesTheRenderScale) {
  SliderMods* slider = MakeSlider(Mode::Resolution);
  // The two pairs fit a scale of value + 0.5: 0.5 gives 1.0 and 0.2 gives 0.7.
  slider->ValueMoved(0.5f);
  EXPECT_EQ(engine::RenderSettings::RenderScale(), 1.0f);
  slider->ValueMoved(0.2f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::RenderScale(), 0.7f);
  EXPECT_FLOAT_EQ(store_.GetFloat(KeshRef::ValueResolution), 0.2f);

  // Only the resolution slider touches the scale.
  MakeSlider(Mode::LookSensX)->ValueMoved(0.9f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::RenderScale(), 0.7f);
}

TEST_F(SlidersTest, AStartedSliderShowsTheStoreAndStoresEveryDrag) {
  store_.SetFloat(KeshRef::ValueLookY, 0.3f);
  SliderMods* look = MakeSlider(Mode::LookSensY);
  SliderMods* hidden = MakeSlider(Mode::CashierLook, false);
  // The frame starts the active slider, which reads 0.3, and leaves the inactive one alone, so its
  // key stays unset.
  engine_.Frame(Frame);
  EXPECT_FLOAT_EQ(Shown(look), 0.3f);
  EXPECT_FALSE(store_.HasFloat(KeshRef::ValueCashier)) << "a hidden slider has not started";

  // Once started, a change of the Slider itself is stored without the test calling ValueMoved.
  look->GetComponent<Slider>()->SetValue(0.65f);
  EXPECT_FLOAT_EQ(store_.GetFloat(KeshRef::ValueLookY), 0.65f);

  // The first launch initialises hidden sliders too.
  hidden->Init();
  EXPECT_EQ(store_.GetFloat(KeshRef::ValueCashier), 0.5f);
}

TEST_F(SlidersTest, TintGoesOnTheSecondMaterialWhenThereAreSeveral) {
  GameObject* panel = GameObject::Create("PanelColor");
  auto* colour = panel->AddComponent<KeshCustomColor>();
  const auto slider = [](float v) {
    auto* s = GameObject::Create("Channel")->AddComponent<Slider>();
    s->SetValue(v);
    return s;
  };
  colour->ValueR = slider(0.2f);
  colour->ValueG = slider(0.4f);
  colour->ValueB = slider(0.6f);
  auto* single = GameObject::Create("Floor")->AddComponent<engine::MeshRenderer>();
  auto* triple = GameObject::Create("Wall")->AddComponent<engine::MeshRenderer>();
  triple->SetMaterials({engine::Material("a"), engine::Material("b"), engine::Material("c")});
  // One renderer has a single material, tinted at index 0; the other has three, of which only
  // index 1 may change.
  colour->Renders = {single, triple};

  engine_.Frame(Frame);  // repaints while the panel is shown
  const engine::Color tint(0.2f, 0.4f, 0.6f, 1);
  EXPECT_EQ(single->Materials()[0].MainColor(), tint);
  EXPECT_EQ(triple->Materials()[1].MainColor(), tint);
  EXPECT_EQ(triple->Materials()[0].MainColor(), engine::Color::White());
  EXPECT_EQ(triple->Materials()[2].MainColor(), engine::Color::White());

  GameObject* player = GameObject::Create("PlayerPanel");
  GameObject* computer = GameObject::Create("ComputePanel");
  GameObject* customize = GameObject::Create("WorkCustomizePanel");
  // Hidden first, so that finding them active afterwards shows BackOriginal did it.
  for (GameObject* p : {player, computer, customize}) p->SetActive(false);
  colour->PlayerPanel = player;
  colour->ComputePanel = computer;
  colour->WorkCustomizePanel = customize;
  colour->BackOriginal();
  EXPECT_TRUE(player->ActiveSelf() && computer->ActiveSelf() && customize->ActiveSelf());
  EXPECT_FALSE(panel->ActiveSelf());

  // Red goes from 0.2 to 1 after the panel was hidden; a repaint in the next frame would change
  // the tint.
  colour->ValueR->SetValue(1);
  engine_.Frame(Frame);
  EXPECT_EQ(single->Materials()[0].MainColor(), tint) << "a hidden panel keeps the last colour";
}

}  // namespace
