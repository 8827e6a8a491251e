/*
 * Reads a shop's totals back from its saved records alone and checks the difference between two
 * such readings against the books. ReadSavedShop first gathers boxes and furniture from the world
 * lines, then matches slot records to that furniture. Explain subtracts what the books say was
 * bought, sold, thrown away or paid.
 */
#include "support/SavedShop.h"

#include <map>
#include <vector>

#include "game/frame/Balance.h"
#include "game/frame/KeshRef.h"
#include "game/frame/WorldRecord.h"
#include "game/stock/ShelfSlotRecord.h"

namespace testing_support {

SavedShop ReadSavedShop(const engine::SqliteStore& store) {
  SavedShop shop;
  // Each furniture piece finds its slots by its identity and its name.
  std::map<std::string, int64_t> slotPrefixes;
  for (const std::string& line : WorldRecord::SplitLines(store.GetString(KeshRef::ContainerGamePlay))) {
    const auto record = WorldRecord::ParseLine(line);
    if (!record) continue;
    if (record->name == "Interactive Box") {
      shop.goodsInBoxes += std::max(record->count, 0);
      continue;
    }
    ++shop.pieces;
    // Counts identical pieces under one prefix, because they share their slot records. A big box
    // counts as a piece but has no slots to look up.
    if (record->name != "BigBox") ++slotPrefixes[ShelfSlotRecord::RecordIdentity(line) + "\n" + record->name];
  }
  store.ForEachString([&](std::string_view key, std::string_view value) {
    if (value == "done") shop.marks.emplace(key);
    // The slot name is taken from the value itself, so ReadActive checks only the form and state
    // here; the key comparison below ties the slot to its unit.
    const std::string_view slot = value.substr(0, value.find('/'));
    const auto record = ShelfSlotRecord::ReadActive(value, slot);
    if (!record) return;
    for (const auto& [prefix, pieces] : slotPrefixes) {
      const size_t cut = prefix.find('\n');
      const std::string_view identity = std::string_view(prefix).substr(0, cut);
      const std::string_view unit = std::string_view(prefix).substr(cut + 1);
      // The three lengths must add up to the whole key, so identity, slot and unit name fill it
      // without gap or overlap.
      if (key.size() == identity.size() + slot.size() + unit.size() && key.starts_with(identity) &&
          key.substr(identity.size(), slot.size()) == slot && key.ends_with(unit))
      {
        shop.goodsOnShelves += pieces;  // like pieces would each restore it
        shop.shelfPrices.insert(record->Price);
      }
    }
  });
  shop.cents = Balance::Cents(store);
  shop.books = Books::Read(store);
  return shop;
}

Unexplained Explain(const SavedShop& then, const SavedShop& now) {
  const Books& a = then.books;
  const Books& b = now.books;
  Unexplained u;
  // Zero means the books account for the change: from 10 goods to 12 with 5 bought and 3 sold
  // gives 2 - (5 - 3) = 0. A positive rest is goods from nowhere, a negative one is goods lost.
  u.goods = now.Goods() - then.Goods() -
            ((b.goodsBought - a.goodsBought) - (b.goodsSold - a.goodsSold) - (b.goodsThrownAway - a.goodsThrownAway));
  u.pieces = now.pieces - then.pieces - ((b.piecesBought - a.piecesBought) - (b.piecesThrownAway - a.piecesThrownAway));
  u.cents = now.cents - then.cents - ((b.centsIn - a.centsIn) - (b.centsOut - a.centsOut));
  return u;
}

std::ostream& operator<<(std::ostream& out, const Unexplained& u) {
  return out << u.goods << " goods, " << u.pieces << " pieces and " << u.cents << " cents unexplained";
}

SavedShop ReadSavedShop(const std::filesystem::path& storeFile) {
  const engine::SqliteStore store(storeFile);
  return ReadSavedShop(store);
}

std::ostream& operator<<(std::ostream& out, const SavedShop& shop) {
  out << shop.goodsInBoxes << " goods in boxes, " << shop.goodsOnShelves << " on shelves, " << shop.pieces
      << " big boxes and pieces, " << shop.cents << " cents; prices";
  for (const std::string& price : shop.shelfPrices) out << " " << price;
  out << "; done:";
  for (const std::string& mark : shop.marks) out << " " << mark;
  return out << "; books " << shop.books.Text();
}

}  // namespace testing_support
