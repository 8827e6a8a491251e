/*
 * Checks a drawn screen by the same layout the renderer used for it, not by comparing pictures.
 * One pass over the layout's nodes turns each rectangle into pixels, tests it against the window
 * and its text against its box, and collects the touch sticks and the buttons the mouse can hit.
 * The collected rectangles are then compared with each other, which has to wait until the pass is
 * over. Failures are added to the running test and do not stop the checks.
 */
#include "window/support/ScreenCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/gl/FrameRenderer.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/render/gl/UiPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "window/support/WindowPlayer.h"

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

namespace windowtest {

namespace {

// Builds the path from the root down, such as Canvas/Panel/Button, so that objects with equal
// names can be told apart in a failure.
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

// Rectangles must share more than one pixel both across and down: 0 to 100 and 99 to 200 pass as
// neighbours, 0 to 100 and 98 to 200 do not.
bool Overlap(const Rect& a, const Rect& b) {
  const float slack = 1;  // touching edges are fine
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

}  // namespace

void ExpectScreenFits(WindowPlayer& player, const std::string& what) {
  int w = 0, h = 0;
  player.Window().Window().DrawableSize(w, h);
  const std::string shot = what + "-" + std::to_string(w) + "x" + std::to_string(h);
  SCOPED_TRACE(shot);
  player.Shot(shot);  // draws the frame the checks read
  const engine::gl::UiLayout& layout = player.Window().Renderer().Layout();
  engine::gl::UiPainter painter(player.Window().Renderer().Fonts());
  // The pointers lead into the renderer's layout, so no frame may be drawn until the last check is
  // done.
  std::vector<std::pair<const engine::gl::UiNode*, Rect>> reachable, sticks;
  for (const engine::gl::UiNode& node : layout.Nodes()) {
    if (node.clipped || node.hiddenPlaceholder || node.sliderOverlay) continue;  // inside a scroll view: cut on purpose
    const engine::gl::CanvasView& view = layout.ViewOf(node);
    const Vector2 a = view.ToPixels(node.rect.Min()), b = view.ToPixels(node.rect.Max());
    // The corners are sorted again because the conversion to pixels may turn an axis round.
    const Rect px = Rect::MinMax(Vector2::Min(a, b), Vector2::Max(a, b));
    const bool inside = px.x >= -1 && px.y >= -1 && px.x + px.width <= w + 1 && px.y + px.height <= h + 1;
    EXPECT_TRUE(inside) << Name(*node.object) << " at " << Describe(px) << " is cut off by the window's edge";
    if (node.text && !node.text->text.empty()) {
      // A font size of 40 at node scale 0.5 and view scale 1.5 is measured at 30 pixels.
      const float size = static_cast<float>(node.text->fontSize) * node.scale.y * view.scale;
      // Only the plain text is measured, since rich text tags take no room on the screen.
      const auto laid = painter.LayOutText(engine::RichText::Parse(node.text->text).plain, size, px, node.text->alignment);
      float widest = 0;
      for (const auto& line : laid.lines) widest = std::max(widest, line.width);
      EXPECT_LE(widest, px.width + 2) << "\"" << node.text->text << "\" runs out of " << Name(*node.object);
      EXPECT_LE(size * static_cast<float>(laid.lines.size()), px.height + 2)
          << "\"" << node.text->text << "\" needs " << laid.lines.size() << " lines in " << Name(*node.object);
    }
    if (node.stick) sticks.emplace_back(&node, px);
    if (node.button && node.button->CanBeClicked()) {
      const engine::gl::UiNode* hit = layout.HitTest(px.Center());
      // Under a panel is hidden on purpose; under another button is not.
      if (hit && hit->button && hit->button != node.button && hit->object != node.object)
        ADD_FAILURE() << Name(*node.object) << " lies under the button " << Name(*hit->object);
      // A button counts as reachable only if a click at its centre would land on it.
      if (hit && hit->button == node.button) reachable.emplace_back(&node, px);
    }
  }
  for (const auto& [stick, at] : sticks)
    for (const auto& [button, px] : reachable)
      EXPECT_FALSE(Overlap(at, px)) << "the touch stick " << Describe(at) << " overlaps " << Name(*button->object) << " "
                                    << Describe(px);
  // Starting at i + 1 compares each pair once and no button with itself.
  for (size_t i = 0; i < reachable.size(); ++i)
    for (size_t j = i + 1; j < reachable.size(); ++j)
      EXPECT_FALSE(Overlap(reachable[i].second, reachable[j].second))
          << Name(*reachable[i].first->object) << " " << Describe(reachable[i].second) << " overlaps "
          << Name(*reachable[j].first->object) << " " << Describe(reachable[j].second);
}

}  // namespace windowtest
