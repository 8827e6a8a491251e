#pragma once

// What the saved shop holds, read from the store alone, the way the next
// start will find it: goods in small boxes and on shelf slots, big boxes and
// furniture pieces, and the balance in cents.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "engine/storage/SqliteStore.h"
#include "game/frame/Books.h"

namespace testing_support {

struct SavedShop {
  int64_t goodsInBoxes = 0;
  int64_t goodsOnShelves = 0;
  // Big boxes and furniture pieces: every saved object but the small boxes.
  int64_t pieces = 0;
  int64_t cents = 0;
  // The price texts of the stocked slots; a level repriced halfway shows two.
  std::set<std::string> shelfPrices;
  // Keys that hold "done": bought offers, applied expansions, the first launch.
  std::set<std::string> marks;
  Books books;

  int64_t Goods() const { return goodsInBoxes + goodsOnShelves; }
  bool operator==(const SavedShop&) const = default;
};

SavedShop ReadSavedShop(const engine::SqliteStore& store);
SavedShop ReadSavedShop(const std::filesystem::path& storeFile);

// What changed between two saved shops that their books do not account
// for: goods now - goods then - (bought - sold - thrown away), the same for
// big boxes and pieces, and the balance's change minus (in - out). All zero
// when every move of goods and money was saved with its books entry.
struct Unexplained {
  int64_t goods = 0;
  int64_t pieces = 0;
  int64_t cents = 0;
  bool operator==(const Unexplained&) const = default;
};
Unexplained Explain(const SavedShop& then, const SavedShop& now);

std::ostream& operator<<(std::ostream& out, const SavedShop& shop);
std::ostream& operator<<(std::ostream& out, const Unexplained& unexplained);

}  // namespace testing_support
