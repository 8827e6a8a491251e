/*
 * Keeps the running totals as one slash-joined text. Record reads them, adds an entry, writes them
 * back and moves the balance, all inside one batch.
 */
#include "game/frame/Books.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/storage/StoreBatch.h"
#include "game/frame/Balance.h"
#include "game/frame/KeshRef.h"

namespace {

// This order is the saved format, shared by parsing, printing and adding; reordering it would load
// existing saves into the wrong fields. The pointers lead into the argument, which must outlive
// them.
std::array<int64_t*, 7> Figures(Books& books) {
  return {&books.goodsBought,  &books.goodsSold, &books.goodsThrownAway, &books.piecesBought,
          &books.piecesThrownAway, &books.centsIn, &books.centsOut};
}

}  // namespace

std::optional<Books> Books::Parse(std::string_view text) {
  Books books;
  const auto figures = Figures(books);
  for (size_t i = 0; i < figures.size(); ++i) {
    // The last figure takes all the remaining text, so an eighth figure leaves a slash inside it
    // and fails the check below.
    const size_t end = i + 1 < figures.size() ? text.find('/') : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const char* first = text.data();
    const char* last = first + end;
    const auto [ptr, ec] = std::from_chars(first, last, *figures[i]);
    // from_chars stops at the first character that does not fit, so "12x" is caught by `ptr !=
    // last`.
    if (end == 0 || ec != std::errc() || ptr != last) return std::nullopt;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return books;
}

std::string Books::Text() const {
  Books copy = *this;
  std::string text;
  for (const int64_t* figure : Figures(copy)) text += (text.empty() ? "" : "/") + std::to_string(*figure);
  return text;
}

Books& Books::operator+=(const Books& other) {
  Books copy = other;
  const auto mine = Figures(*this);
  const auto theirs = Figures(copy);
  for (size_t i = 0; i < mine.size(); ++i) *mine[i] += *theirs[i];
  return *this;
}

Books Books::Read(const engine::KeyValueStore& store) {
  const auto text = store.FindString(KeshRef::ShopBooks);
  if (!text || text->empty()) return {};
  if (auto books = Parse(*text)) return *books;
  engine::Log::Warning("the shop's books \"" + *text + "\" do not read; they start again from nothing");
  return {};
}

void Books::Record(engine::KeyValueStore& store, const Books& entry) {
  engine::StoreBatch batch(store);
  Books books = Read(store);
  books += entry;
  store.SetString(KeshRef::ShopBooks, books.Text());
  // An entry with centsIn 0 and centsOut 5000 adds -5000; one that moves only goods leaves the
  // balance unwritten.
  if (entry.centsIn != entry.centsOut) Balance::Add(store, entry.centsIn - entry.centsOut);
}
