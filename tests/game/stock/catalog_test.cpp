/*
 * Checks the catalog lookups against a small two-page catalog built afresh for each test. SetUp
 * creates the items and links the pages to the computer; the tests then query by icon, by name and
 * icon, or by template and icon. One item is listed twice with different prices, so the price
 * shows which entry a lookup returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/stock/Catalog.h"
#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"

using engine::GameObject;

namespace {

// The price defaults to 1 because most entries are told apart by name or icon alone.
ShopItem Entry(std::string name, std::string icon, GameObject* model, float price = 1) {
  ShopItem item;
  item.NameItem = std::move(name);
  item.ImageIcon.name = std::move(icon);
  item.OBJ = model;
  item.PriceItem = price;
  return item;
}

// Two pages; "icon_cola" appears on both, the later one dearer.
class CatalogTest : public ::testing::Test {
 protected:
  // The engine member is constructed with the fixture, before this runs, so objects can be created
  // here.
  void SetUp() override {
    GameObject* cola = GameObject::Create("Cola");
    GameObject* shelf = GameObject::Create("ShelfUnit");
    cola->SetActive(false);
    shelf->SetActive(false);
    computer_ = GameObject::Create("Computer")->AddComponent<ComputerController>();
    auto* drinks = GameObject::Create("Drinks")->AddComponent<ComputerButtons>();
    drinks->Items = {Entry("牛奶", "icon_milk", nullptr), Entry("可乐", "icon_cola", cola, 2.5f)};
    auto* furniture = GameObject::Create("Furniture")->AddComponent<ComputerButtons>();
    furniture->Items = {Entry("货架", "icon_shelf", shelf), Entry("可乐", "icon_cola", cola, 9)};
    // The empty page in the middle must be skipped without ending the search: the shelf and the
    // second cola lie behind it.
    computer_->COMP = {drinks, nullptr, furniture};
  }

  engine::Engine engine_;
  ComputerController* computer_ = nullptr;
};

TEST_F(CatalogTest, FirstMatchComesFromTheEarlierPageAndAllMatchesKeepCatalogOrder) {
  const ShopItem* first = Catalog::FirstByIcon(computer_, "icon_cola");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->PriceItem, 2.5f);
  auto all = Catalog::AllByIcon(computer_, "icon_cola");
  ASSERT_EQ(all.size(), 2u);
  // Compares addresses, so the lookups must return pointers to the catalog's own items and not to
  // copies.
  EXPECT_EQ(all[0], first);
  EXPECT_EQ(all[1]->PriceItem, 9.0f);

  auto byName = Catalog::AllByNameAndIcon(computer_, "可乐", "icon_cola");
  // Name and icon agree on both cola entries, so the narrower lookup must give the same two
  // pointers in the same order.
  EXPECT_EQ(byName, all);
  EXPECT_EQ(Catalog::FirstByNameAndIcon(computer_, "可乐", "icon_cola"), first);
}

// Each row pairs a lookup with its expected number of matches. The misses swap in one wrong field
// at a time, which shows that both fields have to agree.
TEST_F(CatalogTest, EachLookupComparesItsOwnFields) {
  struct Case {
    const char* what;
    size_t matches;
    size_t found;
  };
  // The lookups run while the table is being built; the loop below only compares the counts.
  const Case cases[] = {
      {"name and icon", Catalog::AllByNameAndIcon(computer_, "货架", "icon_shelf").size(), 1},
      {"name with another item's icon", Catalog::AllByNameAndIcon(computer_, "货架", "icon_cola").size(), 0},
      {"template and icon", Catalog::AllByTemplateAndIcon(computer_, "ShelfUnit", "icon_shelf").size(), 1},
      {"item name is no template name", Catalog::AllByTemplateAndIcon(computer_, "货架", "icon_shelf").size(), 0},
      // An entry without a model has no template name to match.
      {"entry without model", Catalog::AllByTemplateAndIcon(computer_, "", "icon_milk").size(), 0},
      {"entry without model, by icon", Catalog::AllByIcon(computer_, "icon_milk").size(), 1},
      // A renamed icon leaves saved records unmatched.
      {"renamed icon", Catalog::AllByIcon(computer_, "icon_cola_v2").size(), 0},
      {"icon names are case sensitive", Catalog::AllByIcon(computer_, "ICON_COLA").size(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.matches, c.found);
  }
  // The model name finds an item whose display name is different, so the two names are not
  // interchangeable.
  EXPECT_EQ(Catalog::FirstByTemplateAndIcon(computer_, "ShelfUnit", "icon_shelf")->NameItem, "货架");
  // Without a computer, the single lookup gives null and the list lookup an empty list, so callers
  // need no check of their own.
  EXPECT_EQ(Catalog::FirstByIcon(nullptr, "icon_cola"), nullptr);
  EXPECT_TRUE(Catalog::AllByNameAndIcon(nullptr, "可乐", "icon_cola").empty());
}

}  // namespace
