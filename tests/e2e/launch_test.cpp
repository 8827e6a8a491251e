// The real shop scene on a fresh installation and on the next start.

#include <gtest/gtest.h>

#include "e2e/ShopSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/customize/KeshCustomColor.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "support/TempDir.h"

namespace {

using e2e::ShopSession;

// The colour the tint paints on a renderer: the second material of a
// renderer with several, else its only one.
engine::Color Tinted(const engine::MeshRenderer& renderer) {
  const auto& materials = renderer.Materials();
  return (materials.size() >= 2 ? materials[1] : materials[0]).MainColor();
}

class LaunchTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  std::filesystem::path file_ = dir_ / "shop.db";
};

TEST_F(LaunchTest, FirstLaunchWritesTheDefaultsAndWelcomes) {
  engine::Log::Capture log;
  ShopSession shop(file_);
  shop.Run(2.0f);
  auto& store = shop.Store();

  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 700.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::StoreLevel), 1.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "r"), 1.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "g"), 0.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "b"), 0.0f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "a"), 1.0f);
  EXPECT_EQ(store.GetString(KeshBackend::MusicId), "on");
  EXPECT_EQ(store.GetString(KeshBackend::ModeGameLauncher), "done");
  // Every settings slider of the scene wrote its middle value.
  for (const auto& key : {KeshRef::ValueResolution, KeshRef::ValueLookX, KeshRef::ValueLookY, KeshRef::ValueCashier})
    EXPECT_EQ(store.GetFloat(key), 0.5f) << key;
  EXPECT_FALSE(store.FindString(KeshRef::ContainerGamePlay)) << "a new shop has no placed objects";

  KeshController& manager = shop.Controller();
  EXPECT_FALSE(manager.IsStartGame);
  ASSERT_TRUE(manager.UIController);
  EXPECT_TRUE(manager.UIController->PanelLoginName->ActiveSelf()) << "the shop-name panel greets a new player";
  EXPECT_FALSE(manager.loadImag->ActiveSelf()) << "the loading picture goes after 1.5 seconds";
  EXPECT_EQ(manager.CashValue->text, "700.00$");
  EXPECT_EQ(manager.StoreLevel->text, "超市等级 1");
  EXPECT_EQ(manager.LevelValueFill->FillAmount(), 0.0f);
  EXPECT_EQ(engine::RenderSettings::RenderScale(), 1.0f);

  // The red first-launch tint reached every tintable surface.
  ASSERT_TRUE(manager.ColorManagement);
  ASSERT_FALSE(manager.ColorManagement->Renders.empty());
  for (const auto& renderer : manager.ColorManagement->Renders) {
    ASSERT_TRUE(renderer);
    EXPECT_EQ(Tinted(*renderer), engine::Color(1, 0, 0, 1)) << renderer->GetGameObject()->name;
  }

  EXPECT_EQ(shop.Engine().HookErrors(), 0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(LaunchTest, SecondLaunchRestoresWhatTheFirstLeft) {
  {
    ShopSession first(file_);
    first.Run(0.5f);
    // What a first session leaves behind: a named shop, money spent, a
    // greener tint, the music switched off.
    KeshBackend::SaveData(KeshRef::NameStore, "超市", DataType::stringV);
    KeshBackend::SaveData(KeshRef::CashValue, "512.5", DataType::floatV);
    KeshBackend::SaveData(KeshRef::ColorMode + "g", "0.5", DataType::floatV);
    first.Controller().SetMusicMode();
    ASSERT_EQ(first.Store().GetString(KeshBackend::MusicId), "off");
  }

  engine::Log::Capture log;
  ShopSession second(file_);
  second.Run(2.0f);
  auto& store = second.Store();
  KeshController& manager = second.Controller();

  // Nothing of the first launch is written again.
  EXPECT_EQ(store.GetFloat(KeshRef::CashValue), 512.5f);
  EXPECT_EQ(store.GetFloat(KeshRef::ColorMode + "g"), 0.5f);
  EXPECT_EQ(store.GetString(KeshBackend::MusicId), "off");
  EXPECT_TRUE(manager.IsStartGame);
  EXPECT_FALSE(manager.UIController->PanelLoginName->ActiveSelf());
  EXPECT_EQ(manager.NameStore->text, "超市");
  EXPECT_EQ(manager.CashValue->text, "512.50$");

  // The music (the manager's first child) starts muted.
  auto* music = manager.GetGameObject()->ChildObject(0)->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Volume(), 0.0f);

  for (const auto& renderer : manager.ColorManagement->Renders)
    EXPECT_EQ(Tinted(*renderer), engine::Color(1, 0.5f, 0, 1)) << renderer->GetGameObject()->name;

  EXPECT_EQ(second.Engine().HookErrors(), 0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

}  // namespace
