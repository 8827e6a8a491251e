/*
 * Turns shelf-slot records into slash-separated text and back, working on strings alone. A key is
 * the first five fields of the unit's world record line, with the two counts normalised, followed
 * by the slot and unit names. A value is five fields joined by slashes, and reading splits on the
 * same character and picks fields by position. Nothing is escaped, so the code relies on names
 * that hold no slash.
 */
#include "game/stock/ShelfSlotRecord.h"

#include <vector>

#include "engine/core/NumberText.h"
#include "game/frame/SavedValues.h"

namespace {

// The parts are views into `text`, which must outlive them. Empty fields are kept, so "a//b" gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

// The counts are written back in plain decimal so that " 3" and "3" give the
// same key. A count that does not read is kept as it stands: the key stays
// unique to its unit instead of collapsing into a shared one.
std::string Count(std::string_view field) {
  if (auto value = engine::NumberText::ParseInt32(field)) return std::to_string(*value);
  return std::string(field);
}

}  // namespace

std::string ShelfSlotRecord::RecordIdentity(std::string_view worldRecordLine) {
  auto parts = Split(worldRecordLine);
  // Units with such a line share the "null" prefix, so only the slot and unit names tell their
  // keys apart.
  if (parts.size() < 5) return "null";
  std::string out;
  out.reserve(worldRecordLine.size());
  out.append(parts[0]).append("/").append(parts[1]).append("/").append(parts[2]).append("/");
  out.append(Count(parts[3])).append("/").append(Count(parts[4]));
  return out;
}

std::string ShelfSlotRecord::Key(std::string_view worldRecordLine, std::string_view slotName,
                                 std::string_view unitName) {
  std::string key = RecordIdentity(worldRecordLine);
  key.append(slotName).append(unitName);
  return key;
}

std::string ShelfSlotRecord::Compose(const Fields& fields) {
  std::string out;
  out.append(fields.SlotName).append("/").append(fields.Icon).append("/").append(fields.Item).append("/");
  out.append(fields.Active ? "active" : "null").append("/").append(fields.Price);
  return out;
}

std::optional<ShelfSlotRecord::Fields> ShelfSlotRecord::ReadActive(std::string_view value,
                                                                   std::string_view slotName) {
  if (value.empty()) return std::nullopt;
  auto parts = Split(value);
  // The length is tested first, since parts[3] and parts[4] are read below. Fields beyond the
  // fifth are ignored.
  if (parts.size() < 5 || parts[0] != slotName || parts[3] != "active") return std::nullopt;
  Fields fields;
  fields.SlotName = std::string(parts[0]);
  fields.Icon = std::string(parts[1]);
  fields.Item = std::string(parts[2]);
  fields.Active = true;
  fields.Price = std::string(parts[4]);
  return fields;
}

std::optional<float> ShelfSlotRecord::ReadPrice(std::string_view price) {
  const auto value = engine::NumberText::ParseFloat(price);
  // The range is tested as a negated "inside", because NaN fails both comparisons and is refused
  // this way too.
  if (!value || !(*value >= 0 && *value <= SavedValues::MostMoney)) return std::nullopt;
  return value;
}
