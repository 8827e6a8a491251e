// The shop's screens at the window sizes a desktop gives it, and after F11:
// every element inside the window, every text inside its box, every
// button the mouse can reach free of the others. Set KESH_SHOTS to a
// folder to keep the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "game/stock/ComputerController.h"
#include "support/TempDir.h"
#include "window/support/WindowPlayer.h"

using namespace windowtest;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;

namespace {

std::filesystem::path ShotsDir() {
  const char* dir = std::getenv("KESH_SHOTS");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

std::string Name(const GameObject& object) {
  std::string path = object.name;
  for (const GameObject* p = object.ParentObject(); p; p = p->ParentObject()) path = p->name + "/" + path;
  return path;
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return out.str();
}

bool Overlap(const Rect& a, const Rect& b) {
  const float slack = 1;  // touching edges are fine
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

class ShopScreens : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    window.reset();  // the game opens its own
    player = std::make_unique<WindowPlayer>(dir / "data", ShotsDir());
  }

  WindowPlayer& P() { return *player; }
  KeshController& Controller() { return *engine::FindObjectOfType<KeshController>(true); }
  KeshUI& Panels() { return *Controller().UIController; }

  // The screen as drawn now, checked; `what` names it in failures and shots.
  void Check(const std::string& what) {
    int w = 0, h = 0;
    P().Window().Window().DrawableSize(w, h);
    const std::string shot = what + "-" + std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(shot);
    P().Shot(shot);  // draws the frame the checks read
    const engine::gl::UiLayout& layout = P().Window().Renderer().Layout();
    engine::gl::UiPainter painter(P().Window().Renderer().Fonts());
    std::vector<std::pair<const engine::gl::UiNode*, Rect>> reachable;
    for (const engine::gl::UiNode& node : layout.Nodes()) {
      if (node.clipped || node.hiddenPlaceholder || node.sliderOverlay) continue;  // inside a scroll view: cut on purpose
      const engine::gl::CanvasView& view = layout.ViewOf(node);
      const Vector2 a = view.ToPixels(node.rect.Min()), b = view.ToPixels(node.rect.Max());
      const Rect px = Rect::MinMax(Vector2::Min(a, b), Vector2::Max(a, b));
      const bool inside = px.x >= -1 && px.y >= -1 && px.x + px.width <= w + 1 && px.y + px.height <= h + 1;
      EXPECT_TRUE(inside) << Name(*node.object) << " at " << Describe(px) << " is cut off by the window's edge";
      if (node.text && !node.text->text.empty()) {
        const float size = static_cast<float>(node.text->fontSize) * node.scale.y * view.scale;
        const auto laid = painter.LayOutText(engine::RichText::Parse(node.text->text).plain, size, px, node.text->alignment);
        float widest = 0;
        for (const auto& line : laid.lines) widest = std::max(widest, line.width);
        EXPECT_LE(widest, px.width + 2) << "\"" << node.text->text << "\" runs out of " << Name(*node.object);
        EXPECT_LE(size * static_cast<float>(laid.lines.size()), px.height + 2)
            << "\"" << node.text->text << "\" needs " << laid.lines.size() << " lines in " << Name(*node.object);
      }
      if (node.button && node.button->CanBeClicked()) {
        const engine::gl::UiNode* hit = layout.HitTest(px.Center());
        // Under a panel is hidden on purpose; under another button is not.
        if (hit && hit->button && hit->button != node.button && hit->object != node.object)
          ADD_FAILURE() << Name(*node.object) << " lies under the button " << Name(*hit->object);
        if (hit && hit->button == node.button) reachable.emplace_back(&node, px);
      }
    }
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t j = i + 1; j < reachable.size(); ++j)
        EXPECT_FALSE(Overlap(reachable[i].second, reachable[j].second))
            << Name(*reachable[i].first->object) << " " << Describe(reachable[i].second) << " overlaps "
            << Name(*reachable[j].first->object) << " " << Describe(reachable[j].second);
  }

  // The same screen at each size and full screen.
  void CheckAtEverySize(const std::string& what) {
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    for (const Vector2 size : {Vector2{1280, 720}, Vector2{900, 600}, Vector2{1600, 500}}) {
      if (size.x > static_cast<float>(display.w) || size.y > static_cast<float>(display.h)) {
        std::printf("note: a %.0fx%.0f window does not fit this %dx%d display; not checked here\n", size.x, size.y,
                    display.w, display.h);
        continue;
      }
      P().Resize(static_cast<int>(size.x), static_cast<int>(size.y));
      int w = 0, h = 0;
      P().Window().Window().DrawableSize(w, h);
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
    P().Press(SDL_SCANCODE_F11);
    P().Frames(3);
    EXPECT_FALSE(P().Window().Window().IsFullscreen());
    P().Resize(1280, 720);
  }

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

}  // namespace
