// The first-launch welcome: the shop-name panel and the two tutorial pages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/shell/LoginPanel.h"
#include "support/SceneFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float Dt = 1.0f / 60;

// Each test prepares store and withButton first and then calls Launch, because Build reads
// withButton and the launched scripts read the store. The Ref fields are filled by Build, so they
// hold nothing before that.
class WelcomeTest : public testing_support::SceneFixture<> {
 protected:

  Ref<KeshController> manager;
  Ref<KeshUI> ui;
  Ref<BooleanManager> flags;
  // The name panel's buttons: an authored close button that starts
  // hidden, and a second one that is not the confirm button.
  bool withButton = true;

  // Panels start inactive, so one found active after Launch was opened by the game code and not by
  // the scene.
  static GameObject* Panel(GameObject* canvas, const std::string& name) {
    GameObject* go = GameObject::Create(name, canvas->GetTransform());
    go->SetActive(false);
    return go;
  }

  void Build() override {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* managerObject = GameObject::Create("GameManager");
    auto* k = managerObject->AddComponent<KeshController>();
    manager = k;
    auto* u = managerObject->AddComponent<KeshUI>();
    ui = u;
    k->NameStore = GameObject::Create("NameStore", canvas->GetTransform())->AddComponent<engine::Text>();
    u->PanelLoginName = Panel(canvas, "PanelLoginName");
    u->PanelTutorial0 = Panel(canvas, "PanelTutorial0");
    u->PanelTutorial1 = Panel(canvas, "PanelTutorial1");
    // The button pair is optional so that a test can launch with a name panel that has nothing to
    // click.
    if (withButton) {
      GameObject* window = GameObject::Create("Window", u->PanelLoginName->GetTransform());
      GameObject* confirm = GameObject::Create("Confirm", window->GetTransform());
      // Confirm is hidden and comes before the visible Other, so a search that skipped inactive
      // objects would pick Other and fail the name check in the first test.
      confirm->SetActive(false);
      auto* button = confirm->AddComponent<engine::Button>();
      // The authored listener does no more than hide the panel. Saving the name, freeing the
      // player and opening the tutorial must come from what the game attaches to the same click.
      button->onClick.AddAuthoredListener(u->PanelLoginName, [](GameObject& p) { p.SetActive(false); });
      GameObject::Create("Other", window->GetTransform())->AddComponent<engine::Button>();
    }
    flags = GameObject::Create("Player")->AddComponent<BooleanManager>();
  }


  // Build never adds a LoginPanel, so a non-null result means the game attached one at launch. It
  // stays null when the name is not asked for.
  LoginPanel* Login() { return ui->PanelLoginName->GetComponent<LoginPanel>(); }
  bool Page0() { return ui->PanelTutorial0->ActiveSelf(); }
  bool Page1() { return ui->PanelTutorial1->ActiveSelf(); }
};

TEST_F(WelcomeTest, ConfirmingTheNameFreesThePlayerAndOpensTheTutorialUnlessBlocked) {
  for (bool blocked : {false, true}) {
    SCOPED_TRACE(blocked);
    // An empty store makes the second pass a first launch again. Without it the name saved by the
    // first pass would suppress the panel.
    store = engine::MemoryStore();
    Launch();
    ASSERT_TRUE(ui->PanelLoginName->ActiveSelf()) << "a first launch asks for the name";
    LoginPanel* login = Login();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->BtnVerifie);
    EXPECT_EQ(login->BtnVerifie->GetGameObject()->name, "Confirm") << "the first button, hidden or not";
    EXPECT_TRUE(login->BtnVerifie->GetGameObject()->ActiveSelf()) << "and it is shown";
    EXPECT_FALSE(flags->IsStoreStart);
    EXPECT_FALSE(manager->IsStartGame);
    // The block has to be set before the click. It holds back both tutorial pages, while the name
    // is still stored and the player still freed.
    if (blocked) manager->SetNameChange();

    ASSERT_TRUE(login->BtnVerifie->Click());
    EXPECT_FALSE(ui->PanelLoginName->ActiveSelf()) << "closed by its own button";
    EXPECT_EQ(store.GetString(KeshRef::NameStore), "超市");
    EXPECT_TRUE(flags->IsStoreStart);
    EXPECT_EQ(manager->NameStore->text, "超市");
    EXPECT_EQ(Page0(), !blocked);
    EXPECT_FALSE(Page1());
    // The page change is due at 2.0 seconds, so the checks sit at about 1.9 and 2.1 and do not
    // depend on the exact frame.
    game->RunFor(1.9f, Dt);
    EXPECT_EQ(Page0(), !blocked) << "page 0 stays two seconds";
    game->RunFor(0.2f, Dt);
    EXPECT_FALSE(Page0());
    EXPECT_EQ(Page1(), !blocked);
    // Ends this game before the next pass launches another one.
    game.reset();
  }
}

TEST_F(WelcomeTest, TheTutorialButtonShowsTheSecondPageAtOnce) {
  // Both values are stored before Launch, so this counts as a later launch with a name already
  // chosen.
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  store.SetString(KeshRef::NameStore, "超市");
  Launch();
  EXPECT_FALSE(ui->PanelLoginName->ActiveSelf()) << "later launches skip the name";
  EXPECT_EQ(Login(), nullptr);
  EXPECT_EQ(manager->NameStore->text, "超市");
  ui->SetTutorialFirstTime(false);
  EXPECT_TRUE(Page1());
  // 2.5 seconds is past the two-second page change, which shows that no delayed step brings page 0
  // back or closes page 1.
  game->RunFor(2.5f, Dt);
  EXPECT_FALSE(Page0());
  EXPECT_TRUE(Page1());
}

TEST_F(WelcomeTest, APanelWithoutAButtonCanNeverBeConfirmed) {
  withButton = false;
  Launch();
  LoginPanel* login = Login();
  ASSERT_NE(login, nullptr);
  EXPECT_FALSE(login->BtnVerifie);
  game->RunFor(0.5f, Dt);
  EXPECT_TRUE(ui->PanelLoginName->ActiveSelf());
  // FindString tells a missing key from an empty name, so this proves nothing was written at all.
  EXPECT_FALSE(store.FindString(KeshRef::NameStore));
  EXPECT_EQ(game->HookErrors(), 0);
}

}  // namespace
