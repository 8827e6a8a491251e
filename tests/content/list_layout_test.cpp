#include <gtest/gtest.h>

#include "content/builder/ListLayout.h"
#include "content/builder/Ui.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace {

using content::ListLayout;
using content::Node;
using content::Ui;
using content::UiRect;

engine::Vector2 At(const Node& node) { return node->GetComponent<engine::RectTransform>()->AnchoredPosition(); }

// Lists that code fills at run time: shown children get cells row by row
// from the top, hidden ones (templates) none, and the list grows to fit.
TEST(ListLayoutTest, ShownChildrenFillRowsAndTheListGrows) {
  engine::Engine engine;
  Node canvas = Ui::Canvas("Canvas");
  Node list = Ui::Element(canvas, "List", {{0.5f, 1}, {0, 0}, {1000, 0}, {0.5f, 1}});
  auto* layout = list.Add<ListLayout>();
  layout->columns = 2;
  layout->cell = {400, 100};
  layout->spacing = {20, 10};
  layout->padding = 5;
  Node hidden = Ui::Element(list, "Template", UiRect::Center({0, 0}, {400, 100}));
  hidden.Active(false);
  Node a = Ui::Element(list, "A", UiRect::Center({0, 0}, {400, 100}));
  Node b = Ui::Element(list, "B", UiRect::Center({0, 0}, {400, 100}));
  // Pivoted at its top: its rectangle still fills its cell, and what is
  // placed inside it keeps its place.
  Node c = Ui::Element(list, "C", UiRect::Top({0, 0}, {400, 100}));
  Node label = Ui::Element(c, "Label", UiRect::Center({0, 0}, {300, 60}));
  const engine::Vector2 labelAt = At(label);
  layout->Arrange();

  EXPECT_EQ(At(a), engine::Vector2(-210, -55));
  EXPECT_EQ(At(b), engine::Vector2(210, -55));
  EXPECT_EQ(c->GetComponent<engine::RectTransform>()->CanvasRect().Center(),
            a->GetComponent<engine::RectTransform>()->CanvasRect().Center() - engine::Vector2(0, 110));
  EXPECT_EQ(At(label), labelAt);
  EXPECT_EQ(list->GetComponent<engine::RectTransform>()->Size().y, 5 + 100 + 10 + 100 + 5);

  // A child shown later takes the next cell; hiding one closes the gap.
  hidden.Active(true);
  b.Active(false);
  layout->Arrange();
  EXPECT_EQ(At(hidden), engine::Vector2(-210, -55));
  EXPECT_EQ(At(a), engine::Vector2(210, -55));
  EXPECT_EQ(c->GetComponent<engine::RectTransform>()->CanvasRect().Center(),
            hidden->GetComponent<engine::RectTransform>()->CanvasRect().Center() - engine::Vector2(0, 110));
}

}  // namespace
