#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalog/CatalogData.h"

namespace content {

// A catalog file that cannot be used. The message is one line naming the
// file, the page and entry, and the field at fault; whatever the file holds,
// it prints as plain text.
class CatalogError : public std::runtime_error {
 public:
  explicit CatalogError(const std::string& message);
};

// Reads the catalog file (JSON). The file is checked whole before anything
// is built from it: a bad file stops the start instead of leaving a shop
// with half a catalog.
//
//   { "pages": [ { "name": "零食", "entries": [
//       { "name": "薯片", "description": "...", "price": 2.5, "level": 1,
//         "icon": "icon_chips", "delivery": "box",
//         "model": { "name": "GoodsChips", "shape": "bag", "color": "#E8B830" } } ] } ] }
//
// delivery: "box" (goods in a small box), "bigbox" (one piece of furniture
// in a big box; needs "addToBasket": true), "inside" (furniture set into
// the room). Goods shapes: bag, box, can, bottle, carton, jar, fruit, bread,
// cup, tube; furniture shapes: shelf, rack, fridge, bigfridge, freezer,
// plant, cashier (a hired cashier's desk).
class CatalogLoader {
 public:
  CatalogLoader() = delete;

  static constexpr int32_t MaxLevel = 6;
  // A cent: below it a price shows as 0.00$ and sells for nothing.
  static constexpr float MinPrice = 0.01f;
  static constexpr float MaxPrice = 100000.0f;
  // The shipped catalog is 11 kB; a file far larger is not a catalog.
  static constexpr size_t MaxFileBytes = 4 << 20;

  static CatalogData LoadFile(const std::filesystem::path& path);
  // `fileName` only names the source in messages.
  static CatalogData Parse(std::string_view text, std::string_view fileName);

  // Where the shipped catalog is looked for, in order: beside the running
  // program, in the install's data folder, in the checkout it was built from.
  static std::vector<std::filesystem::path> SearchPaths();
  // The first of SearchPaths() that exists; CatalogError when none does.
  static std::filesystem::path DefaultPath();
};

}  // namespace content
