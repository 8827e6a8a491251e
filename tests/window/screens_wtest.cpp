// The shop's screens at the window sizes a desktop gives it, and after F11:
// every element inside the window, every text inside its box, every
// button the mouse can reach free of the others. Set KESH_SHOTS to a
// folder to keep the pictures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"
#include "support/TempDir.h"
#include "window/support/ScreenCheck.h"
#include "window/support/WindowPlayer.h"

using namespace windowtest;
using engine::GameObject;
using engine::Vector2;

namespace {

// Plays the shop in its own window with simulated keys, clicks and walking, and hands each screen
// it reaches to ExpectScreenFits at several window sizes and in full screen. The steps of a test
// build on one another: a panel can be checked only because the steps before it left the game in
// the right state. CheckAtEverySize ends by asking for a 1280x720 window, so the next step starts
// from a known layout. Pages and entries are found by the text they show, not by index. Pictures
// go to the folder in KESH_SHOTS; unset or empty gives an empty path.
std::filesystem::path ShotsDir() {
  const char* dir = std::getenv("KESH_SHOTS");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

class ShopScreens : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be asked for
    // here before a game is started.
    if (IsSkipped()) return;
    window.reset();  // the game opens its own
    player = std::make_unique<WindowPlayer>(dir / "data", ShotsDir());
  }

  WindowPlayer& P() { return *player; }
  // The walk has no early exit, so the test on found keeps the first match when several objects
  // share the name. Gives null when none does.
  static GameObject* Below(GameObject* root, const std::string& name) {
    GameObject* found = nullptr;
    root->ForEachInHierarchy([&](GameObject* go) {
      if (!found && go->name == name) found = go;
    });
    return found;
  }
  // Compares the caption with the first Text found under each page, and gives null when no page
  // matches.
  GameObject* Page(const std::string& caption) {
    for (const auto& page : Controller().ComputerController->COMP)
      if (page->GetGameObject()->GetComponentInChildren<engine::Text>()->text == caption) return page->GetGameObject();
    return nullptr;
  }
  // Looks only in pages whose scroll view is active, so the page must be opened before its entries
  // can be found. Child 0 of the content is passed over: with four children, 1, 2 and 3 are
  // compared.
  GameObject* Entry(const std::string& name) {
    for (const auto& page : Controller().ComputerController->COMP) {
      if (!page->ScroolView->ActiveInHierarchy()) continue;
      engine::Transform* content = page->ContentContainer->GetTransform();
      for (int i = 1; i < content->ChildCount(); ++i) {
        GameObject* entry = content->GetChild(i)->GetGameObject();
        if (entry->GetTransform()->Find("ItemName")->GetGameObject()->GetComponent<engine::Text>()->text == name)
          return entry;
      }
    }
    return nullptr;
  }
  KeshController& Controller() { return *engine::FindObjectOfType<KeshController>(true); }
  KeshUI& Panels() { return *Controller().UIController; }

  void Check(const std::string& what) { ExpectScreenFits(P(), what); }

  // The same screen at each size and full screen.
  void CheckAtEverySize(const std::string& what) {
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    for (const Vector2 size : {Vector2{1280, 720}, Vector2{900, 600}, Vector2{1600, 500}}) {
      // A size larger than the display in either direction is noted and left out. On a 1366x768
      // display, 1600x500 is left out because 1600 > 1366, while 1280x720 and 900x600 are checked.
      if (size.x > static_cast<float>(display.w) || size.y > static_cast<float>(display.h)) {
        std::printf("note: a %.0fx%.0f window does not fit this %dx%d display; not checked here\n", size.x, size.y,
                    display.w, display.h);
        continue;
      }
      P().Resize(static_cast<int>(size.x), static_cast<int>(size.y));
      int w = 0, h = 0;
      P().Window().Window().DrawableSize(w, h);
      // The drawable size is in pixels, so this also demands that one window unit is one pixel.
      EXPECT_EQ(w, static_cast<int>(size.x));
      EXPECT_EQ(h, static_cast<int>(size.y));
      Check(what);
    }
    P().Press(SDL_SCANCODE_F11);
    P().Frames(3);
    EXPECT_TRUE(P().Window().Window().IsFullscreen());
    int w = 0, h = 0;
    P().Window().Window().DrawableSize(w, h);
    EXPECT_EQ(w, display.w) << "F11 fills the screen";
    EXPECT_EQ(h, display.h);
    Check(what + "-F11");
    // F11 is a toggle: the second press has to leave full screen before the window can be resized
    // for the next step.
    P().Press(SDL_SCANCODE_F11);
    P().Frames(3);
    EXPECT_FALSE(P().Window().Window().IsFullscreen());
    P().Resize(1280, 720);
  }

  // Declared before the player, so it is destroyed after it and the data folder outlasts the game
  // that uses it.
  testing_support::TempDir dir;
  std::unique_ptr<WindowPlayer> player;
};

TEST_F(ShopScreens, EveryScreenFitsTheWindowAtEverySizeAndFullScreen) {
  P().Seconds(2.0f);
  CheckAtEverySize("name");
  P().Press(SDL_SCANCODE_RETURN);
  P().Seconds(2.3f);
  ASSERT_TRUE(Panels().PanelTutorial1->ActiveSelf());
  CheckAtEverySize("tutorial");
  P().Press(SDL_SCANCODE_ESCAPE);

  // The playing screen with an offer shown: at the computer.
  P().WalkTo(-2.0f, 0);
  P().WalkTo(-4.6f, 3.5f);
  P().AimAt(P().Named("InteractComputer")->GetTransform()->Position());
  P().Frames(2);
  CheckAtEverySize("hud");

  // The computer with its catalog and basket.
  P().Press(SDL_SCANCODE_E);
  GameObject* screen = Controller().ComputerController->GetGameObject();
  ASSERT_TRUE(screen->ActiveInHierarchy());
  CheckAtEverySize("computer");
  P().Click(*P().Named("Shop"));
  P().Click(*P().Named("OpenBasket"));
  P().Frames(2);
  CheckAtEverySize("catalog");

  // Five shelf units cost more than the shop has: the refusal shows over
  // the computer.
  P().Click(*Page("家具"));
  GameObject* shelf = Entry("木货架");
  ASSERT_NE(shelf, nullptr);
  // Each click adds to the same basket, and the order is placed only afterwards with Return, so
  // the refusal concerns the total.
  for (int i = 0; i < 5; ++i) P().Click(*Below(shelf, "Basket"));
  P().Press(SDL_SCANCODE_RETURN);
  P().Seconds(0.4f);
  GameObject* banner = nullptr;
  // The banner is looked for among the siblings of NotificationPref, leaving out that object
  // itself; if several are active, the last one is taken.
  for (engine::Transform* t : Controller().NotificationPref->GetTransform()->Parent()->Children())
    if (t->GetGameObject() != Controller().NotificationPref.Get() && t->GetGameObject()->ActiveSelf()) banner = t->GetGameObject();
  ASSERT_NE(banner, nullptr) << "a banner said why nothing was ordered";
  EXPECT_EQ(banner->GetComponentInChildren<engine::Text>()->text, "没有足够的金币");
  const engine::gl::UiLayout& drawn = P().Window().Renderer().Layout();
  // Subtracting the start of the node array turns a node's address into its position. The
  // comparisons below read a higher position as drawn later, and so on top.
  const auto index = [&](const GameObject* o) { return drawn.NodeOf(*o) - drawn.Nodes().data(); };
  ASSERT_TRUE(drawn.NodeOf(*banner));
  EXPECT_GT(index(banner), index(screen)) << "the banner is drawn over the computer";
  EXPECT_GT(index(banner), index(P().Named("OrderBtn")));
  P().Shot("refused-over-the-computer");
  P().Click(*P().Named("ClearBasket"));

  // Settings, over the computer's closing: Esc backs out, Tab frees the
  // pointer, the settings button opens them.
  for (int i = 0; i < 3 && screen->ActiveInHierarchy(); ++i) P().Press(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(screen->ActiveInHierarchy());
  ASSERT_TRUE(P().PointerCaptured());
  P().Press(SDL_SCANCODE_TAB);
  ASSERT_FALSE(P().PointerCaptured());
  P().Click(*Controller().LinkerController->SettingBtn->GetGameObject());
  ASSERT_TRUE(Panels().PanelSettings->ActiveSelf());
  CheckAtEverySize("settings");
}

TEST_F(ShopScreens, TheTouchControlsFitBesideTheButtonsAtEverySize) {
  // The player from SetUp must go first: assigning over it directly would build the second game
  // while the first was still alive.
  player.reset();
  // A separate data folder makes this a first launch too, so the same Return and Esc steps lead to
  // the playing screen.
  player = std::make_unique<WindowPlayer>(dir / "touch", ShotsDir(), 1280, 720, 1, std::vector<std::string>{"--touch"});
  P().Seconds(2.0f);
  P().Press(SDL_SCANCODE_RETURN);
  P().Seconds(2.3f);
  P().Press(SDL_SCANCODE_ESCAPE);
  // The playing screen with an offer shown: at the computer.
  P().WalkTo(-2.0f, 0);
  P().AimAt(P().Named("InteractComputer")->GetTransform()->Position());
  P().Frames(2);
  ASSERT_NE(P().Named("TouchStick"), nullptr);
  // Being found by name does not prove the stick is visible, so its drawn width is tested as well.
  ASSERT_FALSE(P().DrawnRect(*P().Named("TouchStick")).width <= 0) << "--touch shows the stick";
  CheckAtEverySize("touch-hud");
}

}  // namespace
