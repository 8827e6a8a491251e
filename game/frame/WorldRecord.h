#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector3.h"

// The text of the saved world records: one line per placed box or furniture
// piece, seven "/"-separated fields
//   object name / item title / icon name / used flag / count / position / rotation
// with vectors as "(x, y, z)" at two decimals. Pure text work: no scene, no
// store, so it can be fuzzed on its own. Every function takes the whole
// stored value and, where the game would write, returns the value to store.
namespace WorldRecord {

// Where the reader of a vector text reports one that does not read.
using ErrorSink = void (*)(std::string_view message);

struct Record {
  std::string name;
  std::string title;
  std::string icon;
  int32_t used = 0;
  int32_t count = 0;
  engine::Vector3 position;
  engine::Vector3 rotation;
};

// The stored value split at every "\r" and "\n", empty pieces left out.
std::vector<std::string> SplitLines(std::string_view value);
// Lines joined by "\n" only, no trailing separator.
std::string JoinLines(const std::vector<std::string>& lines);
// A line split at every "/".
std::vector<std::string_view> SplitFields(std::string_view line);

// "(1.50, 0.00, -12.25)".
std::string FormatVector(const engine::Vector3& v);
// Drops every "(" and ")", splits at "," and reads three numbers. Anything
// else reports "Invalid Vector3 string: " + the text without parentheses to
// `errors` (when given) and reads as (0, 0, 0).
engine::Vector3 ParseVector(std::string_view text, ErrorSink errors = nullptr);

// A pose in vector text, formatted once for both who need it: the record line
// that shows it and the pose save that stores it.
struct PoseText {
  engine::Vector3 position, rotation;
  std::string text;  // the position's text, "/", the rotation's
  size_t rotationAt = 0;
  std::string_view PositionText() const { return std::string_view(text).substr(0, rotationAt - 1); }
  std::string_view RotationText() const { return std::string_view(text).substr(rotationAt); }
};
// Reuses the room `pose` has.
void FormatPose(PoseText& pose, const engine::Vector3& position, const engine::Vector3& rotation);

// A record line in field order, integers in decimal.
std::string FormatLine(std::string_view name, std::string_view title, std::string_view icon, int32_t used,
                       int32_t count, const engine::Vector3& position, const engine::Vector3& rotation);
// The fields before the pose, each followed by its "/": a line is this and a pose text.
std::string FormatHead(std::string_view name, std::string_view title, std::string_view icon, int32_t used,
                       int32_t count);
std::string FormatLine(const Record& record);

// A line with at least seven fields whose used flag and count read as whole
// numbers; fields past the seventh are ignored. Anything else is not a
// record: the game skips it and leaves it where it is.
std::optional<Record> ParseLine(std::string_view line, ErrorSink errors = nullptr);

// A pose the shop can take: every coordinate within MaxReach of the origin
// (and not below MaxDepth), every angle finite and within MaxTurn degrees.
// The parser reads any number; a record that says 1e37 was not written by
// the game, and such a place in the physics world breaks it.
constexpr float MaxReach = 1000.0f;
constexpr float MaxDepth = -100.0f;
constexpr float MaxTurn = 100000.0f;
bool InReach(const engine::Vector3& position);
bool UsableAngles(const engine::Vector3& angles);

// Same object name, item title, icon name, used flag and count.
bool SameIdentity(const Record& a, const Record& b);
// Within the game's vector tolerance (squared distance below 1e-10).
bool SamePlace(const engine::Vector3& a, const engine::Vector3& b);

// Every placed object keeps a line of its own, even when another object has
// the same identity (two like boxes of the same goods and count): the
// operations below act on one line, never on every like one.

// Adds `line` unless a record of the same identity is there. Returns the value
// to store, or nothing when the line is not a storable record (empty, short,
// no name, numbers that do not read, or holding a line break).
std::optional<std::string> Add(std::string_view value, std::string_view line);

// Rewrites the pose of the first record of this object (name, icon, title
// and count compared; the used flag is not). Lines that are not records are
// dropped.
std::string SavePose(std::string_view value, std::string_view name, std::string_view icon, std::string_view title,
                     int32_t count, const engine::Vector3& position, const engine::Vector3& rotation,
                     ErrorSink errors = nullptr);

struct CountUpdate {
  std::string value;
  int32_t count;
};
// Lowers the count of the record `line` names by `removed`, rewriting it with
// the pose of `line`. Nothing when the value is empty, `line` is no record or
// no record matches.
std::optional<CountUpdate> LowerCount(std::string_view value, std::string_view line, int32_t removed,
                                      ErrorSink errors = nullptr);

// Drops the record `line` names: the one equal to it, else the first of its
// identity. Nothing when the value is empty or `line` is no record.
std::optional<std::string> Remove(std::string_view value, std::string_view line);

// Every record of the value, in order.
std::vector<Record> ReadAll(std::string_view value, ErrorSink errors = nullptr);

// The same operations on a value kept parsed between calls, with the lines
// indexed, so a shop with thousands of records does not read them all again
// for every box that reports itself. The functions above are this table used
// once, by nobody in particular.
//
// A line belongs to the object (`Holder`) that added it or first worked on
// it; that object's later operations find its line however many like lines
// there are. A holder without a line works on the first like line nobody
// holds (a restored object finding the line it was made from) and keeps it.
class Table {
 public:
  using Holder = uint64_t;  // 0: nobody, who keeps no line
  // Takes the stored value; reads it again only when it differs from the
  // text the table last read or produced (which forgets who holds what).
  void Load(std::string_view value);
  // The lines joined by "\n".
  const std::string& Value() const;
  bool Empty() const { return lines_.empty(); }
  size_t LineCount() const { return lines_.size(); }
  // The value differs from the stored one it was loaded from or last marked
  // saved as (an operation changed it, or the stored text was not in the
  // form the game writes).
  bool Unsaved() const { return unsaved_; }
  void MarkSaved() { unsaved_ = false; }

  // A holder's second add changes nothing. False when `line` is not a
  // storable record; the value is then unchanged.
  bool Add(std::string_view line, Holder holder = 0);
  void SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                const engine::Vector3& position, const engine::Vector3& rotation, ErrorSink errors = nullptr,
                Holder holder = 0);
  // The same with the pose already in vector text.
  void SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                const PoseText& pose, ErrorSink errors = nullptr, Holder holder = 0);
  // The new count, or nothing when `line` is no record or none matches.
  std::optional<int32_t> LowerCount(std::string_view line, int32_t removed, ErrorSink errors = nullptr,
                                    Holder holder = 0);
  // False when `line` is no record.
  bool Remove(std::string_view line, Holder holder = 0);

 private:
  struct Line {
    std::string text;
    bool isRecord = false;
    std::string identity;  // name, title, icon, count, used flag
    std::string owner;     // name, title, icon, count: what a pose save matches
    // Records only: the fields before the pose as a pose save writes them,
    // and the pose as it reads.
    std::string head;
    engine::Vector3 position, rotation;
    bool unreadable = false;  // its pose text logs errors whenever read
    Holder holder = 0;
  };
  using Index = std::unordered_map<std::string, std::vector<size_t>>;

  static Line Parse(std::string text);
  void SavePose(std::string_view name, std::string_view icon, std::string_view title, int32_t count,
                const engine::Vector3& position, const engine::Vector3& rotation, const PoseText* given,
                ErrorSink errors, Holder holder);
  void Reindex() const;
  // The line of `key` in `index` that `holder` holds, else the first of
  // `key` nobody holds, preferring one whose text is `exact`; that one is
  // then the holder's. Nothing when there is neither.
  std::optional<size_t> Find(const Index& index, const std::string& key, Holder holder,
                             std::string_view exact = {});
  void Hold(size_t line, Holder holder);
  void Erase(size_t line);
  void Changed() {
    joinedStale_ = true;
    unsaved_ = true;
  }

  std::vector<Line> lines_;
  size_t nonRecords_ = 0;
  bool unsaved_ = false;
  mutable std::string joined_;
  mutable bool joinedStale_ = true;
  mutable Index byIdentity_, byOwner_;
  mutable std::unordered_map<Holder, size_t> byHolder_;
  mutable bool indexStale_ = true;
  std::string scratch_;  // the last text a pose save replaced, kept for its room
};

}  // namespace WorldRecord
