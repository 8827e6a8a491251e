#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

// The shop's books: running totals of the goods and furniture that came into
// the shop and went out of it, and of the money in and out. Every action that
// moves goods or money records its entry in the same batch as the move, so
// the saved shop can be checked against its books after any stop: goods now =
// goods at a start + bought - sold - thrown away, balance now = balance then +
// in - out. Kept under "ShopBooks" as the seven figures joined by "/".
struct Books {
  int64_t goodsBought = 0;  // goods delivered in small boxes
  int64_t goodsSold = 0;
  int64_t goodsThrownAway = 0;
  int64_t piecesBought = 0;  // big boxes and furniture delivered
  int64_t piecesThrownAway = 0;
  int64_t centsIn = 0;   // sales and rewards
  int64_t centsOut = 0;  // orders and offers

  // No books yet, or a value that does not read: all zero.
  static Books Read(const engine::KeyValueStore& store);
  // Adds the entry to the saved books and its money (in - out) to the
  // balance, as one batch with whatever batch the caller has open.
  static void Record(engine::KeyValueStore& store, const Books& entry);

  static std::optional<Books> Parse(std::string_view text);
  std::string Text() const;

  Books& operator+=(const Books& other);
  bool operator==(const Books&) const = default;
};
