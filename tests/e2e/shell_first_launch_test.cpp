// The game's own way into the shop: the loading screen, then on a first
// launch the shop-name panel and the tutorial, on a later one straight to
// work — all through the buttons, swipes and stick a person uses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/shop/ShellPanels.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshRef.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"
#include "game/shell/Scrolling.h"
#include "support/TempDir.h"

namespace {

// Runs the game from its loading screen on a store file, twice on the same file: first as a new
// player, then as a returning one. Launch owns the store, the preferences scope laid over it and
// the engine, and moves the game on in fixed steps of this length, so waits are counted in game
// time and not by the clock. The input state is shared by the whole process, so Launch clears it
// at both ends of its life. The first Launch must be gone before the second opens the file.
constexpr float FrameTime = 1.0f / 60.0f;

// One run of the game from the loading screen on a store file.
class Launch {
 public:
  // The scope needs the open store, and the engine comes after both so that its scenes find their
  // preferences in this file. The build order is set before the first scene loads, and one frame
  // is run so that a new Launch is already on the loading screen.
  explicit Launch(const std::filesystem::path& file)
      : store_(std::make_unique<engine::SqliteStore>(file)),
        scope_(std::make_unique<engine::Prefs::Scope>(*store_)),
        game_(std::make_unique<engine::Engine>()) {
    engine::Input::Reset();
    game_->SetBuildOrder(content::Scenes::BuildOrder());
    game_->LoadSceneNow(content::Scenes::LoadingName);
    Frames(1);
  }
  ~Launch() {
    engine::Input::Reset();
    // Taken down in reverse: the engine goes while the store and its scope still stand, so
    // anything the scenes save on the way out has a place to go.
    game_.reset();
    scope_.reset();
    store_.reset();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      game_->Frame(FrameTime);
      // Clears the input that belongs to a single frame, so that a press is not seen again in the
      // next one.
      engine::Input::ResetFrame();
    }
  }
  // Rounds to the nearest frame: 1.7 seconds is 102 frames, and the added half keeps a quotient of
  // 101.9999 from being cut to 101.
  void Run(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.5f)); }
  std::string Scene() const { return game_->ActiveScene().Name(); }
  bool RunUntilScene(std::string_view name, float seconds) {
    // The scene is checked before each frame, so this returns at once when it is already there and
    // otherwise stops on the frame that brings it.
    for (float t = 0; t < seconds && Scene() != name; t += FrameTime) Frames(1);
    return Scene() == name;
  }

  engine::Engine& Game() { return *game_; }
  engine::KeyValueStore& Store() { return *store_; }
  // Dereferenced unchecked, as are Ui and Player, so call these once the shop scene is running.
  KeshController& Manager() { return *engine::FindObjectOfType<KeshController>(true); }
  KeshUI& Ui() { return *Manager().UIController; }
  KeshCharacter& Player() { return *engine::FindObjectOfType<KeshCharacter>(); }

  // Presses the shown button of this name below `root`.
  static bool Press(engine::GameObject* root, const std::string& name) {
    // Hidden buttons are left out, as a person could not press them. The result is what Click
    // itself reports.
    for (auto* button : root->GetComponentsInChildren<engine::Button>(false))
      if (button->GetGameObject()->name == name) return button->Click();
    // Names the missing button in the test's output; the false then lets an ASSERT_TRUE around the
    // call end the test.
    ADD_FAILURE() << "no shown button " << name << " below " << root->name;
    return false;
  }

  // Pushes the stick forward for a second; returns how far the player went.
  float WalkForward() {
    const engine::Vector3 from = Player().GetTransform()->Position();
    engine::Input::SetAxis("Vertical", 1);
    Run(1);
    // Lets go of the stick and runs a frame, so that the player doesn't keep walking through the
    // next steps.
    engine::Input::SetAxis("Vertical", 0);
    Frames(1);
    engine::Vector3 moved = Player().GetTransform()->Position() - from;
    // Height is dropped, so settling onto the floor doesn't count as walking.
    moved.y = 0;
    return moved.Magnitude();
  }

 private:
  // The order of these three matters: members are built from the top down, and the scope is made
  // from *store_.
  std::unique_ptr<engine::SqliteStore> store_;
  std::unique_ptr<engine::Prefs::Scope> scope_;
  std::unique_ptr<engine::Engine> game_;
};

class ShellFirstLaunchTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  // Must stay below dir_, from which it is built.
  std::filesystem::path file_ = dir_ / "shop.db";
};

TEST_F(ShellFirstLaunchTest, AFirstLaunchIsWelcomedAndTaughtThenASecondGoesStraightToWork) {
  {
    // Set up before the Launch, so errors logged while the game starts are counted as well.
    engine::Log::Capture log;
    Launch run(file_);
    ASSERT_EQ(run.Scene(), content::Scenes::LoadingName);
    // Together with the next wait this brackets the three seconds: still loading after 2.9, in the
    // shop at most about 0.3 later.
    run.Run(2.9f);
    EXPECT_EQ(run.Scene(), content::Scenes::LoadingName) << "the loading screen shows for three seconds";
    ASSERT_TRUE(run.RunUntilScene(content::ShopScene::Name, 0.3f));
    run.Run(1.7f);

    // The name panel holds the player until it is confirmed.
    KeshUI& ui = run.Ui();
    ASSERT_TRUE(ui.PanelLoginName->ActiveInHierarchy());
    EXPECT_LT(run.WalkForward(), 1e-4f) << "no walking before the shop is named";
    ASSERT_TRUE(Launch::Press(ui.PanelLoginName.Get(), "Confirm"));
    EXPECT_FALSE(ui.PanelLoginName->ActiveSelf());
    // Nothing was typed, so confirming the panel as it stands gives the shop this name, both on
    // its sign and in the store.
    EXPECT_EQ(run.Manager().NameStore->text, "超市");
    EXPECT_EQ(run.Store().GetString(KeshRef::NameStore), "超市");

    // Page 0 greets for two seconds, then the controls page follows.
    EXPECT_TRUE(ui.PanelTutorial0->ActiveInHierarchy());
    run.Run(2.1f);
    EXPECT_FALSE(ui.PanelTutorial0->ActiveSelf());
    ASSERT_TRUE(ui.PanelTutorial1->ActiveInHierarchy());

    auto* cards = ui.PanelTutorial1->GetComponentInChildren<Morvane::Helper::Scrolling>();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->GetTransform()->ChildCount(), content::ShellPanels::TutorialCards);
    std::string controls;
    // Takes in the texts of hidden cards too, so the keys are found whichever card is in front.
    for (auto* text : cards->GetGameObject()->GetComponentsInChildren<engine::Text>(true)) controls += text->text;
    for (const char* key : {"W / A / S / D", "Tab", "Enter", "Esc", "E：", "F：", "G：", "M：", "Q / R：", "空格：", "X：",
                            "1：", "2："})
      EXPECT_NE(controls.find(key), std::string::npos) << "the controls page explains " << key;

    // The next arrow and a leftward swipe each turn one card.
    run.Run(1);
    EXPECT_GT(cards->GetTransform()->GetChild(0)->LocalScale().x, 0.99f) << "the first card in the middle";
    ASSERT_TRUE(Launch::Press(ui.PanelTutorial1.Get(), "Next"));
    EXPECT_EQ(cards->CenterChild, 1);
    const engine::Rect area = cards->GetComponent<engine::RectTransform>()->CanvasRect();
    const float y = area.y + area.height / 2;
    // The swipe goes from 80% to 20% of the width at mid height: on an area 1000 wide, from 800 to
    // 200. The frame between press and release lets the game see the finger down before it lifts.
    engine::Input::SetPointerPosition({area.x + area.width * 0.8f, y});
    engine::Input::SetPointerPressed(true);
    run.Frames(1);
    engine::Input::SetPointerPosition({area.x + area.width * 0.2f, y});
    engine::Input::SetPointerPressed(false);
    run.Frames(1);
    EXPECT_EQ(cards->CenterChild, 2);
    // Card 2 is in the middle now, so the arrow is pressed once for each card left: with six cards
    // that is 3, 4 and 5, ending on the last.
    for (int card = 3; card < content::ShellPanels::TutorialCards; ++card)
      ASSERT_TRUE(Launch::Press(ui.PanelTutorial1.Get(), "Next"));
    EXPECT_FALSE(ui.PanelTutorial1->GetTransform()->Find("Window/Next")->GetGameObject()->ActiveSelf())
        << "the last card: no next arrow";
    ASSERT_TRUE(Launch::Press(ui.PanelTutorial1.Get(), "Close"));
    EXPECT_FALSE(ui.PanelTutorial1->ActiveSelf());

    EXPECT_GT(run.WalkForward(), 1.0f) << "the named shop is open to walk";
    EXPECT_EQ(run.Game().HookErrors(), 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
  }

  // A capture of its own for the second launch; the first one ended with the block above.
  engine::Log::Capture log;
  // Opens the file the first launch left behind, so the stored shop name is what makes this a
  // returning player.
  Launch again(file_);
  // The loading screen's start button skips the wait.
  ASSERT_TRUE(Launch::Press(engine::FindObject("Canvas"), "StartGame"));
  again.Frames(1);
  ASSERT_EQ(again.Scene(), content::ShopScene::Name);
  again.Run(1.7f);
  KeshUI& ui = again.Ui();
  EXPECT_FALSE(ui.PanelLoginName->ActiveSelf());
  EXPECT_FALSE(ui.PanelTutorial0->ActiveSelf());
  EXPECT_FALSE(ui.PanelTutorial1->ActiveSelf());
  EXPECT_EQ(again.Manager().NameStore->text, "超市");
  EXPECT_TRUE(again.Manager().IsStartGame);
  EXPECT_GT(again.WalkForward(), 1.0f) << "a returning player walks at once";

  // The tutorial stays at hand: its button opens the controls page.
  ASSERT_TRUE(again.Manager().LinkerController);
  // Clicked directly through the linker, not searched for by name.
  ASSERT_TRUE(again.Manager().LinkerController->TutorialBtn->Click());
  EXPECT_TRUE(ui.PanelTutorial1->ActiveSelf());
  EXPECT_FALSE(ui.PanelTutorial0->ActiveSelf());
  EXPECT_EQ(again.Game().HookErrors(), 0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

}  // namespace
