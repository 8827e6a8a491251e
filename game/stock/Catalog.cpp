/*
 * Searches the computer's catalog with one shared walk. Each public lookup builds a predicate from
 * its names and passes it to All, which gathers every match, or to First, which stops at one; both
 * go through Walk, so they agree on the order. If pages 0 and 2 each hold an entry with the icon,
 * All gives both in page order and First gives the one on page 0.
 */
#include "game/stock/Catalog.h"

#include "game/stock/ComputerButtons.h"
#include "game/stock/ComputerController.h"

namespace {

// Walks the pages in order and their entries in order; `match` decides, and
// returning true from `found` stops the walk.
template <class Match, class Found>
void Walk(const ComputerController* computer, Match&& match, Found&& found) {
  if (!computer) return;
  for (const auto& page : computer->COMP) {
    const ComputerButtons* buttons = page.Get();
    if (!buttons) continue;
    // Taken by reference because the callbacks keep the address of the item; the address of a copy
    // would dangle.
    for (const ShopItem& item : buttons->Items)
      if (match(item) && found(item)) return;
  }
}

template <class Match>
std::vector<const ShopItem*> All(const ComputerController* computer, Match&& match) {
  std::vector<const ShopItem*> out;
  Walk(computer, match, [&](const ShopItem& item) {
    out.push_back(&item);
    // False keeps the walk going through to the last entry.
    return false;
  });
  return out;
}

template <class Match>
const ShopItem* First(const ComputerController* computer, Match&& match) {
  // Stays null when nothing matches.
  const ShopItem* out = nullptr;
  Walk(computer, match, [&](const ShopItem& item) {
    out = &item;
    return true;
  });
  return out;
}

auto NameAndIcon(std::string_view itemName, std::string_view iconName) {
  // The views are copied but not their characters, so the predicate must not outlive the caller's
  // strings. Each lookup finishes with it before returning.
  return [=](const ShopItem& item) { return item.NameItem == itemName && item.ImageIcon.name == iconName; };
}

auto TemplateAndIcon(std::string_view templateName, std::string_view iconName) {
  return [=](const ShopItem& item) {
    // An entry may lack a model, so this is checked before its name is read.
    const engine::GameObject* model = item.OBJ.Get();
    return model && model->name == templateName && item.ImageIcon.name == iconName;
  };
}

auto Icon(std::string_view iconName) {
  return [=](const ShopItem& item) { return item.ImageIcon.name == iconName; };
}

}  // namespace

std::vector<const ShopItem*> Catalog::AllByNameAndIcon(const ComputerController* computer, std::string_view itemName,
                                                       std::string_view iconName) {
  return All(computer, NameAndIcon(itemName, iconName));
}

const ShopItem* Catalog::FirstByNameAndIcon(const ComputerController* computer, std::string_view itemName,
                                            std::string_view iconName) {
  return First(computer, NameAndIcon(itemName, iconName));
}

std::vector<const ShopItem*> Catalog::AllByTemplateAndIcon(const ComputerController* computer,
                                                           std::string_view templateName, std::string_view iconName) {
  return All(computer, TemplateAndIcon(templateName, iconName));
}

const ShopItem* Catalog::FirstByTemplateAndIcon(const ComputerController* computer, std::string_view templateName,
                                                std::string_view iconName) {
  return First(computer, TemplateAndIcon(templateName, iconName));
}

std::vector<const ShopItem*> Catalog::AllByIcon(const ComputerController* computer, std::string_view iconName) {
  return All(computer, Icon(iconName));
}

const ShopItem* Catalog::FirstByIcon(const ComputerController* computer, std::string_view iconName) {
  return First(computer, Icon(iconName));
}
