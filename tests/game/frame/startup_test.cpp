// The game manager's start-up on a first and on a later launch, and the
// fixed buttons it wires.

#include <gtest/gtest.h>

#include "engine/render/RenderSettings.h"
#include "game/frame/BooleanManager.h"
#include "game/shell/LoginPanel.h"
#include "ShopScene.h"

namespace frame_test {
namespace {

using ManagerStartupTest = ShopScene;

// The index is cast to size_t with no range check, so callers must pass a slot the mesh has: 0 for
// oneMaterial, 0 to 2 for threeMaterials.
engine::Color MaterialColor(const engine::MeshRenderer& renderer, int index) {
  return renderer.Materials()[static_cast<size_t>(index)].GetColor("_Color");
}

TEST_F(ManagerStartupTest, FirstLaunchWritesTheDefaultsAndAsksForTheShopName) {
  Launch();

  EXPECT_EQ(store.GetFloat("CashValue"), 700.0f);
  EXPECT_EQ(store.GetFloat("LevelStore"), 1.0f);
  EXPECT_EQ(store.GetFloat("_Colorr"), 1.0f);
  EXPECT_EQ(store.GetFloat("_Colorg"), 0.0f);
  EXPECT_EQ(store.GetFloat("_Colorb"), 0.0f);
  EXPECT_EQ(store.GetFloat("_Colora"), 1.0f);
  // Reading 0 back does not by itself prove a write, so the presence of the key is checked as
  // well.
  EXPECT_TRUE(store.HasFloat("_Colorg"));
  EXPECT_EQ(store.GetString("KeshMusic"), "on");
  EXPECT_EQ(store.GetString("KeshLauncher"), "done");
  // Every slider in the scene, the hidden one too, wrote its default; keys
  // without a slider stay unwritten.
  EXPECT_EQ(store.GetFloat("resolution"), 0.5f);
  EXPECT_EQ(store.GetFloat("LookXValue"), 0.5f);
  EXPECT_EQ(hiddenSlider->Value(), 0.5f);
  EXPECT_FALSE(store.HasFloat("LookYValue"));
  EXPECT_FALSE(store.HasFloat("LevelPicker"));

  EXPECT_TRUE(ui->PanelLoginName->ActiveSelf());
  // The component is there after a first launch only; the second-launch test expects null here, so
  // code that fetches it must allow for both.
  EXPECT_NE(ui->PanelLoginName->GetComponent<LoginPanel>(), nullptr);
  EXPECT_FALSE(controller->IsStartGame);
  EXPECT_EQ(controller->StoreLevel->text, "超市等级 1");
  EXPECT_EQ(controller->LevelValueFill->FillAmount(), 0.0f);
  EXPECT_EQ(controller->CashValue->text, "700.00$");
  EXPECT_EQ(controller->NameStore->text, "");
  EXPECT_FLOAT_EQ(engine::RenderSettings::RenderScale(), 1.0f);

  // The red tint: a one-material mesh on its material, a three-material
  // mesh on its second only.
  EXPECT_EQ(MaterialColor(*oneMaterial, 0), engine::Color(1, 0, 0, 1));
  // The tint has to show through the main colour too, not just through the "_Color" property.
  EXPECT_EQ(oneMaterial->Materials()[0].MainColor(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(MaterialColor(*threeMaterials, 0), engine::Color::White());
  EXPECT_EQ(MaterialColor(*threeMaterials, 1), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(MaterialColor(*threeMaterials, 2), engine::Color::White());
}

TEST_F(ManagerStartupTest, SecondLaunchRewritesNothingAndLetsThePlayerMove) {
  // This launch leaves "KeshLauncher" at "done" in the store, and the second Launch below runs on
  // that same store. The edits in between must come after this call, or the first launch's
  // defaults would be mixed up with them.
  Launch();
  // The player's changes since the first launch.
  store.SetFloat("CashValue", 12.5f);
  store.SetFloat("LevelStore", 3);
  store.SetFloat("LevelPicker", 50);
  store.SetFloat("_Colorg", 0.5f);
  store.SetFloat("_Colorb", 0.25f);
  store.SetFloat("resolution", 0.2f);
  store.SetFloat("LookXValue", 0.8f);
  store.SetString("KeshMusic", "off");
  store.SetString("storeName", "超市");

  Launch();

  EXPECT_TRUE(controller->IsStartGame);
  EXPECT_FALSE(ui->PanelLoginName->ActiveSelf());
  EXPECT_EQ(ui->PanelLoginName->GetComponent<LoginPanel>(), nullptr);
  EXPECT_EQ(store.GetFloat("CashValue"), 12.5f);
  EXPECT_EQ(store.GetFloat("LevelStore"), 3.0f);
  EXPECT_EQ(store.GetFloat("_Colorg"), 0.5f);
  EXPECT_EQ(store.GetFloat("LookXValue"), 0.8f);
  EXPECT_EQ(store.GetString("KeshMusic"), "off");
  EXPECT_EQ(controller->CashValue->text, "12.50$");
  EXPECT_EQ(controller->StoreLevel->text, "超市等级 3");
  // LevelPicker 50 at level 3 fills a quarter of the bar, that is 50 out of 200.
  EXPECT_FLOAT_EQ(controller->LevelValueFill->FillAmount(), 0.25f);
  EXPECT_EQ(controller->NameStore->text, "超市");
  EXPECT_EQ(music->Volume(), 0.0f) << "a muted game starts muted";
  // The scale follows the stored slider value: 0.2 gives 0.7 here, as the default 0.5 gives 1.0 on
  // a first launch, both 0.5 above the slider.
  EXPECT_FLOAT_EQ(engine::RenderSettings::RenderScale(), 0.7f);
  // Green and blue come from the edits above; red and alpha are still the 1 that the first launch
  // wrote.
  EXPECT_EQ(MaterialColor(*oneMaterial, 0), engine::Color(1, 0.5f, 0.25f, 1));
}

TEST_F(ManagerStartupTest, MusicButtonTogglesAndTheStoredWordFollows) {
  Launch();
  // The clicks below are counted from full volume, so the test stops here if the music does not
  // start that way.
  ASSERT_EQ(music->Volume(), 1.0f);
  ASSERT_TRUE(linker->SoundBtn->Click());
  EXPECT_EQ(music->Volume(), 0.0f);
  EXPECT_EQ(store.GetString("KeshMusic"), "off");
  linker->SoundBtn->Click();
  EXPECT_EQ(music->Volume(), 1.0f);
  EXPECT_EQ(store.GetString("KeshMusic"), "on");

  // A third click leaves the stored word at "off", which the relaunch must turn into a muted
  // start.
  linker->SoundBtn->Click();
  Launch();
  EXPECT_EQ(music->Volume(), 0.0f);

  // A word the toggle does not know changes nothing.
  store.SetString("KeshMusic", "loud");
  controller->SetMusicMode();
  EXPECT_EQ(store.GetString("KeshMusic"), "loud");
  EXPECT_EQ(music->Volume(), 0.0f);
}

TEST_F(ManagerStartupTest, OnlyAppliedExpansionsLoseTheirWall) {
  // Set before Launch so that the scene comes up as on a later launch, without the first-launch
  // steps.
  store.SetString("KeshLauncher", "done");
  store.SetString("_BoxOne", "done");
  // Any word but "done" must leave the wall standing, so a present key is not enough.
  store.SetString("_BoxTwo", "almost");
  Launch();
  EXPECT_FALSE(controller->BoxOne->ActiveSelf());
  EXPECT_TRUE(controller->BoxTwo->ActiveSelf());
  store.SetString("_BoxTwo", "done");
  // Reads the store again, so an expansion marked "done" during play opens its room without a
  // relaunch.
  controller->UpdateBoxsRoom();
  EXPECT_FALSE(controller->BoxTwo->ActiveSelf());
}

TEST_F(ManagerStartupTest, FixedButtonsReachTheirPanelsAndThePlayer) {
  store.SetString("KeshLauncher", "done");
  Launch();
  EXPECT_EQ(controller->UIController.Get(), ui.Get());
  EXPECT_EQ(controller->LinkerController.Get(), linker.Get());
  EXPECT_EQ(controller->TransformController.Get(), anchors.Get());
  EXPECT_EQ(controller->ModsController.Get(), mods.Get());
  EXPECT_EQ(controller->CharacterController.Get(), player.Get());
  ASSERT_TRUE(controller->ColorManagement) << "found although its panel is hidden";
  ASSERT_TRUE(controller->ComputerController);

  // Opened by hand first, so that the click on TurnOff has something to close.
  ui->PanelComputer->SetActive(true);
  linker->TurnOff->Click();
  EXPECT_FALSE(ui->PanelComputer->ActiveSelf());
  linker->SettingBtn->Click();
  EXPECT_TRUE(ui->PanelSettings->ActiveSelf());

  linker->TutorialBtn->Click();
  EXPECT_TRUE(ui->PanelTutorial1->ActiveSelf()) << "the button skips the first page";
  EXPECT_FALSE(ui->PanelTutorial0->ActiveSelf());

  auto* flags = engine::FindObjectOfType<BooleanManager>();
  ASSERT_NE(flags, nullptr);
  // The flag and the visible eraser must change together: this button sets both and EmptyHand
  // clears both.
  linker->ActiveEraser->Click();
  EXPECT_TRUE(flags->IsEraser);
  EXPECT_TRUE(player->Eraser->GetGameObject()->ActiveSelf());
  linker->EmptyHand->Click();
  EXPECT_FALSE(flags->IsEraser);
  EXPECT_FALSE(player->Eraser->GetGameObject()->ActiveSelf());
}

TEST_F(ManagerStartupTest, LoadingPictureHidesOneAndAHalfSecondsAfterWaking) {
  Launch();
  // The two runs stop at 1.4 s and at 1.6 s, one on each side of the 1.5 s mark, which leaves room
  // for the step length Dt.
  game->RunFor(1.4f, Dt);
  EXPECT_TRUE(controller->loadImag->ActiveSelf());
  game->RunFor(0.2f, Dt);
  EXPECT_FALSE(controller->loadImag->ActiveSelf());
}

TEST_F(ManagerStartupTest, ConfirmingTheShopNameFreesThePlayerAndOpensTheTutorial) {
  Launch();
  engine::Button* confirm = ui->PanelLoginName->GetComponent<LoginPanel>()->BtnVerifie.Get();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->GetGameObject()->ActiveSelf());
  ASSERT_TRUE(confirm->Click());

  EXPECT_EQ(store.GetString("storeName"), "超市");
  EXPECT_TRUE(engine::FindObjectOfType<BooleanManager>()->IsStoreStart);
  EXPECT_EQ(controller->NameStore->text, "超市");
  // Page 0 opens with the click itself and page 1 takes its place within the next 2.1 s, so at no
  // checked moment are both open.
  EXPECT_TRUE(ui->PanelTutorial0->ActiveSelf());
  EXPECT_FALSE(ui->PanelTutorial1->ActiveSelf());
  game->RunFor(2.1f, Dt);
  EXPECT_FALSE(ui->PanelTutorial0->ActiveSelf());
  EXPECT_TRUE(ui->PanelTutorial1->ActiveSelf());
}

TEST_F(ManagerStartupTest, ABlockedTutorialStaysClosedAfterTheName) {
  Launch();
  // Has to come before the confirming click. It holds back the tutorial alone: the name is still
  // stored and the start flag still set.
  controller->SetNameChange();
  ui->PanelLoginName->GetComponent<LoginPanel>()->BtnVerifie->Click();
  // The same wait as in the test above, so a page that opened late would be noticed too.
  game->RunFor(2.1f, Dt);
  EXPECT_EQ(store.GetString("storeName"), "超市");
  EXPECT_TRUE(engine::FindObjectOfType<BooleanManager>()->IsStoreStart);
  EXPECT_FALSE(ui->PanelTutorial0->ActiveSelf());
  EXPECT_FALSE(ui->PanelTutorial1->ActiveSelf());
}

}  // namespace
}  // namespace frame_test
