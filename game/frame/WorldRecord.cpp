/*
 * Keeps the text of placed objects as lines and edits one line at a time. Load splits the stored
 * text and parses each piece into a Line with its keys and pose; an operation finds its line
 * through the indexes, changes it and marks the joined text stale, and Value joins the lines again
 * when next asked. The indexes hold positions in lines_, so a step that moves lines or alters keys
 * must mark them stale. The free functions Add, SavePose, LowerCount and Remove run one operation
 * on a fresh Table, so with them no line has a holder.
 */
#include "game/frame/WorldRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/core/NumberText.h"

namespace WorldRecord {

namespace {

// Sizes the array in ParseHead: six slashes are the least a record line can have.
constexpr size_t FieldCount = 7;

// The sink is optional: with a null pointer the message is dropped and parsing goes on with its
// fallback value.
void Report(ErrorSink errors, std::string_view message) {
  if (errors) errors(message);
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// A line with n slashes gives n + 1 fields, empty ones included: "a//b" gives "a", "" and "b", and
// an empty line gives one empty field. The fields are views into `line` and must not outlive its
// text.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find('/', start);
    if (end == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

namespace {

// Appends rather than returning a string, so a line can grow in one buffer. Two decimals lose
// precision: 1.234 is written as 1.23, which is why SavePose reads its own output back before
// keeping the numbers.
void AppendVector(std::string& out, const engine::Vector3& v) {
  using engine::NumberText::AppendFixed2;
  out += '(';
  AppendFixed2(out, v.x);
  out += ", ";
  AppendFixed2(out, v.y);
  out += ", ";
  AppendFixed2(out, v.z);
  out += ')';
}

}  // namespace

std::string FormatVector(const engine::Vector3& v) {
  std::string text;
  AppendVector(text, v);
  return text;
}

namespace {

// Every parenthesis goes, paired or not: "((1, 2), 3" becomes "1, 2, 3".
std::string WithoutParentheses(std::string_view text) {
  std::string bare;
  bare.reserve(text.size());
  for (const char c : text)
    if (c != '(' && c != ')') bare += c;
  return bare;
}

// The three numbers of a vector text without its parentheses.
std::optional<engine::Vector3> ReadBare(std::string_view bare) {
  float parts[3];
  int found = 0;
  bool readable = true;
  size_t start = 0;
  for (;;) {
    const size_t end = bare.find(',', start);
    // With no further comma `end` is npos, which as a length takes the rest of the text. The parts
    // of "1, 2, 3" are "1", " 2" and " 3", so the number parser receives the blanks too.
    const std::string_view part = bare.substr(start, end == std::string_view::npos ? end : end - start);
    if (found < 3) {
      const auto number = engine::NumberText::ParseFloat(part);
      if (number)
        parts[found] = *number;
      else
        readable = false;
    }
    // Parts past the third are counted but not stored: "1, 2, 3, 4" ends with 4 and is refused, as
    // is "1, 2" with 2.
    ++found;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // This test must come before `parts` is used, since the array has no initial values and an entry
  // is set only when its part was read.
  if (found != 3 || !readable) return std::nullopt;
  return engine::Vector3(parts[0], parts[1], parts[2]);
}

// Parentheses are left out wherever they are; the form the game writes,
// "(x, y, z)", reads without a copy.
std::optional<engine::Vector3> ReadVector(std::string_view text) {
  // The size test stands first because front and back may not be called on empty text.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.find('(') == std::string_view::npos && inner.find(')') == std::string_view::npos) return ReadBare(inner);
  }
  // The stripped copy lives until ReadBare returns, and the result holds numbers, not views into
  // it.
  return ReadBare(WithoutParentheses(text));
}

}  // namespace

// A caller can't tell a failed read from a true (0, 0, 0). Table::Parse needs that difference, so
// it calls ReadVector directly.
engine::Vector3 ParseVector(std::string_view text, ErrorSink errors) {
  if (const auto v = ReadVector(text)) return *v;
  Report(errors, "Invalid Vector3 string: " + WithoutParentheses(text));
  return engine::Vector3::Zero();
}

// Name "Box", title "Milk", icon "milk", used 0 and count 12 give "Box/Milk/milk/0/12/". The
// closing slash lets a pose be appended directly.
std::string FormatHead(std::string_view name, std::string_view title, std::string_view icon, int32_t used,
                       int32_t count) {
  std::string head;
  head.reserve(name.size() + title.size() + icon.size() + 64);
  head.append(name).append("/").append(title).append("/").append(icon).append("/");
  head.append(std::to_string(used)).append("/").append(std::to_string(count)).append("/");
  return head;
}

namespace {

// The two vector texts after the head: where the rotation's begins.
size_t AppendPose(std::string& out, const engine::Vector3& position, const engine::Vector3& rotation) {
  // The returned offset counts from the start of `out`, not of the pose. In an empty buffer a zero
  // position takes 18 characters, its slash sits at 18 and the rotation begins at 19.
  AppendVector(out, position);
  out += '/';
  const size_t rotationAt = out.size();
  AppendVector(out, rotation);
  return rotationAt;
}

}  // namespace

std::string FormatLine(std::string_view name, std::string_view title, std::string_view icon, int32_t used,
                       int32_t count, const engine::Vector3& position, const engine::Vector3& rotation) {
  std::string line = FormatHead(name, title, icon, used, count);
  AppendPose(line, position, rotation);
  return line;
}

void FormatPose(PoseText& pose, const engine::Vector3& position, const engine::Vector3& rotation) {
  pose.position = position;
  pose.rotation = rotation;
  // The text must be emptied before appending, because PositionText and RotationText take
  // rotationAt as an offset into the pose text alone.
  pose.text.clear();
  pose.rotationAt = AppendPose(pose.text, position, rotation);
}

std::string FormatLine(const Record& record) {
  return FormatLine(record.name, record.title, record.icon, record.used, record.count, record.position,
                    record.rotation);
}

namespace {

// Fields 0 to 4 read, the two vector texts kept unread: matching needs only
// the identity, and reading vectors logs the bad ones.
// Views into the line, so matching thousands of lines allocates nothing.
struct Head {
  std::string_view name;
  std::string_view title;
  std::string_view icon;
  int32_t used = 0;
  int32_t count = 0;
  std::string_view positionText;
  std::string_view rotationText;
};

// Splits by hand instead of calling SplitFields, to stop at the seventh field and need no vector.
// The views in the result are good only while the text behind `line` stays unchanged.
std::optional<Head> ParseHead(std::string_view line) {
  std::string_view fields[FieldCount];
  size_t found = 0;
  size_t start = 0;
  while (found < FieldCount) {
    const size_t end = line.find('/', start);
    if (end == std::string_view::npos) {
      fields[found++] = line.substr(start);
      break;
    }
    fields[found++] = line.substr(start, end - start);
    start = end + 1;
  }
  if (found < FieldCount) return std::nullopt;
  const auto used = engine::NumberText::ParseInt32(fields[3]);
  const auto count = engine::NumberText::ParseInt32(fields[4]);
  // Only the two integers decide. A line whose vectors don't read is still a record, so it can be
  // matched, rewritten or removed.
  if (!used || !count) return std::nullopt;
  return Head{fields[0], fields[1], fields[2], *used, *count, fields[5], fields[6]};
}

// Copies the views into strings of their own, so the record outlives the line. Each vector is read
// separately, so one line can report twice.
Record ReadPose(const Head& head, ErrorSink errors) {
  Record record;
  record.name = head.name;
  record.title = head.title;
  record.icon = head.icon;
  record.used = head.used;
  record.count = head.count;
  record.position = ParseVector(head.positionText, errors);
  record.rotation = ParseVector(head.rotationText, errors);
  return record;
}

std::vector<std::string_view> SplitLineViews(std::string_view value) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The last piece sets `end` to the size and `start` one past it, which ends the loop. An empty
  // value passes once and adds nothing. "a\r\n\nb" gives "a" and "b", as the gaps between the
  // breaks have no length.
  while (start <= value.size()) {
    size_t end = value.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) lines.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}


}  // namespace

std::vector<std::string> SplitLines(std::string_view value) {
  const auto views = SplitLineViews(value);
  return std::vector<std::string>(views.begin(), views.end());
}

// SplitLines undoes this as long as no line is empty or holds a break itself.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

std::optional<Record> ParseLine(std::string_view line, ErrorSink errors) {
  const auto head = ParseHead(line);
  // An unreadable pose doesn't end up here: such a line still gives a record, with zeros for the
  // bad vector.
  if (!head) return std::nullopt;
  return ReadPose(*head, errors);
}

// The height range isn't symmetric: y may run from -100 to 1000, while x and z may run from -1000
// to 1000. A NaN fails every comparison and so counts as out of reach.
bool InReach(const engine::Vector3& p) {
  return std::fabs(p.x) <= MaxReach && std::fabs(p.z) <= MaxReach && p.y >= MaxDepth && p.y <= MaxReach;
}

// Angles needn't be within one turn: 720 passes. The tests ask for "within", so NaN and infinity
// both fail.
bool UsableAngles(const engine::Vector3& a) {
  return std::fabs(a.x) <= MaxTurn && std::fabs(a.y) <= MaxTurn && std::fabs(a.z) <= MaxTurn;
}

bool SameIdentity(const Record& a, const Record& b) {
  return a.name == b.name && a.title == b.title && a.icon == b.icon && a.used == b.used && a.count == b.count;
}

bool SamePlace(const engine::Vector3& a, const engine::Vector3& b) { return a == b; }

namespace {

// The record a caller hands in as a line: it must have a name, and no line
// break, or it would split into several lines once stored.
std::optional<Head> GivenRecord(std::string_view line) {
  // Stricter than Parse: a stored line with an empty name is kept as a record, but no caller can
  // add or name one through here.
  if (line.empty() || HoldsLineBreak(line)) return std::nullopt;
  auto head = ParseHead(line);
  if (!head || head->name.empty()) return std::nullopt;
  return head;
}

// Index keys. Field texts hold no "/", so joining by it is unambiguous; the
// integers are written in decimal, so " 12" and "12" are the same record.
std::string OwnerKey(std::string_view name, std::string_view title, std::string_view icon, int32_t count) {
  // The used flag is left out, so a pose save finds its record whichever way the flag stands:
  // "Box/Milk/milk/12".
  std::string key;
  key.reserve(name.size() + title.size() + icon.size() + 16);
  key.append(name).append("/").append(title).append("/").append(icon).append("/").append(std::to_string(count));
  return key;
}

std::string IdentityKey(const Head& head) {
  // The count comes before the used flag here, the reverse of the line's order: used 0 gives
  // "Box/Milk/milk/12/0". It is a key only, not the start of a line.
  return OwnerKey(head.name, head.title, head.icon, head.count) + "/" + std::to_string(head.used);
}

}  // namespace

std::optional<std::string> Add(std::string_view value, std::string_view line) {
  Table table;
  table.Load(value);
  // An identity already there also counts as success, so nothing comes back only for a line
  // GivenRecord refuses.
  if (!table.Add(line)) return std::nullopt;
  return table.Value();
}

// The icon comes before the title here, but after it in FormatHead, FormatLine and OwnerKey. Both
// are string views, so the compiler won't notice a swap. With no matching record the text still
// comes back.
std::string SavePose(std::string_view value, std::string_view name, std::string_view icon, std::string_view title,
                     int32_t count, const engine::Vector3& position, const engine::Vector3& rotation,
                     ErrorSink errors) {
  Table table;
  table.Load(value);
  table.SavePose(name, icon, title, count, position, rotation, errors);
  return table.Value();
}

std::optional<CountUpdate> LowerCount(std::string_view value, std::string_view line, int32_t removed,
                                      ErrorSink errors) {
  Table table;
  table.Load(value);
  // The count is lowered before Value is called below, so the returned text already shows the
  // change.
  const auto count = table.LowerCount(line, removed, errors);
  if (!count) return std::nullopt;
  return CountUpdate{table.Value(), *count};
}

std::optional<std::string> Remove(std::string_view value, std::string_view line) {
  Table table;
  table.Load(value);
  // A record that matches no line still returns the text; only an empty table or a refused line
  // returns nothing.
  if (!table.Remove(line)) return std::nullopt;
  return table.Value();
}

std::vector<Record> ReadAll(std::string_view value, ErrorSink errors) {
  std::vector<Record> records;
  for (const auto line : SplitLineViews(value))
    if (auto record = ParseLine(line, errors)) records.push_back(std::move(*record));
  return records;
}

// ---- Table ------------------------------------------------------------------

Table::Line Table::Parse(std::string text) {
  Line line;
  line.text = std::move(text);
  // The text must be in its final place before this, as the head's views point into it. Keys and
  // head use the parsed numbers while the text stays as stored, so a count written " 12" is
  // matched as 12 and is only rewritten when an operation changes the line.
  if (const auto head = ParseHead(line.text)) {
    line.isRecord = true;
    line.identity = IdentityKey(*head);
    line.owner = OwnerKey(head->name, head->title, head->icon, head->count);
    line.head = FormatHead(head->name, head->title, head->icon, head->used, head->count);
    // Loading reports no bad vector: ReadVector takes no sink, and `unreadable` remembers the
    // failure for SavePose to report.
    const auto position = ReadVector(head->positionText);
    const auto rotation = ReadVector(head->rotationText);
    line.position = position.value_or(engine::Vector3::Zero());
    line.rotation = rotation.value_or(engine::Vector3::Zero());
    line.unreadable = !position || !rotation;
  }
  return line;
}

void Table::Load(std::string_view value) {
  // In step when the store holds what this table last produced.
  if (value == Value()) {
    unsaved_ = false;
    return;
  }
  // The holders are stored in the lines, so this forgets them as well.
  lines_.clear();
  nonRecords_ = 0;
  for (const auto piece : SplitLineViews(value)) {
    lines_.push_back(Parse(std::string(piece)));
    if (!lines_.back().isRecord) ++nonRecords_;
  }
  // Must be set before Value is called below, or the old text would be compared. A stored "a\r\nb"
  // joins as "a\nb", differs, and leaves the table unsaved.
  joinedStale_ = true;
  indexStale_ = true;
  unsaved_ = Value() != value;
}

// Joins only when stale, so repeated calls are cheap. The reference names the member itself: a
// call after a later change rewrites the text a caller still refers to.
const std::string& Table::Value() const {
  if (joinedStale_) {
    const size_t expected = joined_.size();
    joined_.clear();
    // Room for the previous length and an eighth more: 8000 characters reserve 9000, so a few
    // added lines needn't reallocate.
    joined_.reserve(expected + expected / 8);
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) joined_ += '\n';
      joined_ += lines_[i].text;
    }
    joinedStale_ = false;
  }
  return joined_;
}

void Table::Reindex() const {
  if (!indexStale_) return;
  byIdentity_.clear();
  byOwner_.clear();
  byHolder_.clear();
  // Going upwards leaves each key's positions in line order, which Find relies on for "first". The
  // holders are read back from the lines, so a rebuild doesn't lose them.
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (!line.isRecord) continue;
    byIdentity_[line.identity].push_back(i);
    byOwner_[line.owner].push_back(i);
    if (line.holder != 0) byHolder_[line.holder] = i;
  }
  indexStale_ = false;
}

std::optional<size_t> Table::Find(const Index& index, const std::string& key, Holder holder, std::string_view exact) {
  // Refills the maps in place, so `index`, a reference to one of them, stays valid.
  Reindex();
  if (holder != 0) {
    const auto held = byHolder_.find(holder);
    if (held != byHolder_.end()) {
      const Line& line = lines_[held->second];
      // The address tells which index was passed and so which key to compare. A held line whose
      // key differs isn't used; the search goes on among the free lines.
      if ((&index == &byIdentity_ ? line.identity : line.owner) == key) return held->second;
    }
  }
  const auto found = index.find(key);
  if (found == index.end()) return std::nullopt;
  std::optional<size_t> first;
  for (const size_t i : found->second) {
    // A held line is passed over even when the caller is nobody.
    if (lines_[i].holder != 0) continue;
    if (!first) first = i;
    if (exact.empty() || lines_[i].text == exact) {
      first = i;
      break;
    }
  }
  if (first) Hold(*first, holder);
  return first;
}

// Needs current indexes, since byHolder_ gives a position in lines_. The line passed in must be
// free or already this holder's, as another holder's map entry isn't cleared.
void Table::Hold(size_t line, Holder holder) {
  if (holder == 0) return;
  // One line a holder: one it held before (under another identity) is free again.
  if (const auto held = byHolder_.find(holder); held != byHolder_.end()) lines_[held->second].holder = 0;
  lines_[line].holder = holder;
  byHolder_[holder] = line;
}

void Table::Erase(size_t line) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  Changed();
  indexStale_ = true;
}

bool Table::Add(std::string_view line, Holder holder) {
  const auto given = GivenRecord(line);
  if (!given) return false;
  // byHolder_ is read directly below, before Find would have refreshed it.
  Reindex();
  if (holder != 0 && byHolder_.count(holder)) return true;
  const std::string identity = IdentityKey(*given);
  // A free like line is taken over instead of doubled. When two like boxes add themselves, the
  // first takes the free line; the second finds it held and gets a new one.
  if (Find(byIdentity_, identity, holder, line)) return true;
  lines_.push_back(Parse(std::string(line)));
  const size_t i = lines_.size() - 1;
  // Appending moves no line, so the indexes are extended instead of rebuilt, and the new highest
  // position keeps each list in order.
  byIdentity_[identity].push_back(i);
  byOwner_[lines_.back().owner].push_back(i);
  Hold(i, holder);
  Changed();
  return true;
}

void Table::SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                     const engine::Vector3& position, const engine::Vector3& rotation, ErrorSink errors,
                     Holder holder) {
  SavePose(name, icon, title, count, position, rotation, nullptr, errors, holder);
}

void Table::SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                     const PoseText& pose, ErrorSink errors, Holder holder) {
  // The vectors decide whether anything changed and the text is what gets written, so both must
  // describe the same pose, as FormatPose leaves them.
  SavePose(name, icon, title, count, pose.position, pose.rotation, &pose, errors, holder);
}

void Table::SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                     const engine::Vector3& position, const engine::Vector3& rotation, const PoseText* given,
                     ErrorSink errors, Holder holder) {
  // Lines that are not records are dropped here, unlike the other writers.
  if (nonRecords_ > 0) {
    // This happens before the lookup, so it changes the value even when no record matches. It also
    // shifts positions, hence the stale index.
    std::erase_if(lines_, [](const Line& line) { return !line.isRecord; });
    nonRecords_ = 0;
    Changed();
    indexStale_ = true;
  }
  // No exact text is given, so without a held line the first free one of this owner is used.
  const auto found = Find(byOwner_, OwnerKey(name, title, icon, count), holder);
  if (!found) return;
  Line& line = lines_[*found];

  // Each stored vector within tolerance of the new one is kept, the other
  // takes the new one; a line with both within tolerance stays as it is.
  engine::Vector3 oldPosition = line.position, oldRotation = line.rotation;
  if (line.unreadable) {
    // The text is read again only to send the errors to the caller's sink, once for each save that
    // meets the line.
    const Record record = ReadPose(*ParseHead(line.text), errors);
    oldPosition = record.position;
    oldRotation = record.rotation;
  }
  const bool samePosition = SamePlace(oldPosition, position);
  const bool sameRotation = SamePlace(oldRotation, rotation);
  // Leaves before Changed, so an object that hasn't moved doesn't make the table unsaved.
  if (samePosition && sameRotation) return;
  // Only the pose changes: the keys, the head and the holder stay, and the
  // pose is kept as the new text reads.
  std::string& text = scratch_;
  auto append = [&](bool kept, const engine::Vector3& old, const engine::Vector3& now, std::string_view givenText) {
    if (kept)
      AppendVector(text, old);
    else if (given)
      text.append(givenText);
    else
      AppendVector(text, now);
  };
  // Assigning reuses the room in scratch_, and the swap below hands the replaced text back for the
  // next save.
  text.assign(line.head);
  append(samePosition, oldPosition, position, given ? given->PositionText() : std::string_view());
  text += '/';
  const size_t rotationAt = text.size();
  append(sameRotation, oldRotation, rotation, given ? given->RotationText() : std::string_view());
  const std::string_view view(text);
  // The position runs from the end of the head to the slash before rotationAt. With a head of 19
  // characters and a position of 18, the slash is at 37, rotationAt is 38 and the length is 38 - 1
  // - 19 = 18. Both reads must come before the swap, as `view` looks into the scratch text.
  const auto newPosition = ReadVector(view.substr(line.head.size(), rotationAt - 1 - line.head.size()));
  const auto newRotation = ReadVector(view.substr(rotationAt));
  line.position = newPosition.value_or(engine::Vector3::Zero());
  line.rotation = newRotation.value_or(engine::Vector3::Zero());
  line.unreadable = !newPosition || !newRotation;
  line.text.swap(text);
  Changed();
}

std::optional<int32_t> Table::LowerCount(std::string_view line, int32_t removed, ErrorSink errors, Holder holder) {
  if (lines_.empty()) return std::nullopt;
  const auto given = GivenRecord(line);
  if (!given) return std::nullopt;
  // Read before the search, so a bad vector in `line` is reported even when no record matches.
  const Record pose = ReadPose(*given, errors);
  // Wrapping, like the game's 32-bit arithmetic, rather than overflowing.
  const int32_t newCount =
      static_cast<int32_t>(static_cast<uint32_t>(given->count) - static_cast<uint32_t>(removed));
  // The key uses the count before lowering, since that is what the stored line still says.
  const auto found = Find(byIdentity_, IdentityKey(*given), holder, line);
  if (!found) return std::nullopt;
  // Parse returns a line nobody holds, so the holder is carried over by hand or the object would
  // lose its record.
  const Holder kept = lines_[*found].holder;
  lines_[*found] =
      Parse(FormatLine(given->name, given->title, given->icon, given->used, newCount, pose.position, pose.rotation));
  lines_[*found].holder = kept;
  Changed();
  // The count is part of both keys: lowering 12 by 5 moves the line from ".../12" to ".../7",
  // where the old index wouldn't find it.
  indexStale_ = true;
  return newCount;
}

bool Table::Remove(std::string_view line, Holder holder) {
  if (lines_.empty()) return false;
  const auto given = GivenRecord(line);
  if (!given) return false;
  // Having no match is no failure: the result says whether `line` was a usable record, not whether
  // a line was dropped.
  if (const auto found = Find(byIdentity_, IdentityKey(*given), holder, line)) Erase(*found);
  return true;
}

}  // namespace WorldRecord
