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

  int64_t Goods() const { return goodsInBoxes + goodsOnShelves; }
  bool operator==(const SavedShop&) const = default;
};

SavedShop ReadSavedShop(const engine::SqliteStore& store);
SavedShop ReadSavedShop(const std::filesystem::path& storeFile);

std::ostream& operator<<(std::ostream& out, const SavedShop& shop);

}  // namespace testing_support
