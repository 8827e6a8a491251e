/*
 * Checks how placed objects are kept as text, one record to a line, first through the WorldRecord
 * functions that take a whole value and return a new one, then through WorldRecord::Table, which
 * keeps the parsed lines between operations. Identity is name, title, icon, used flag and count,
 * while a pose save ignores the used flag. Operations that can refuse return an empty result,
 * meaning there is nothing to store. Two tests run long fixed pseudo-random sequences: one
 * compares the table with the plain functions, the other with a simple list of boxes. Holders let
 * several like records each keep their own line.
 */
#include "game/frame/WorldRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "game/frame/KeshBackend.h"

using engine::Vector3;

namespace {

// Outlives the single test, so SetUp empties it; otherwise messages from one test would count in
// the next.
std::vector<std::string> reported;
// Copies the text, because a string_view does not keep the characters it points at alive.
void Collect(std::string_view message) { reported.emplace_back(message); }

class WorldRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { reported.clear(); }
};

// Seven fields split by slashes: name, title, icon, used flag, count, position, rotation. This one
// is unused with a count of 12; Shelf below has its used flag at 1.
const std::string Cola = "Interactive Box/可乐/icon_cola/0/12/(1.50, 0.00, -12.25)/(0.00, 90.00, 0.00)";
const std::string Chips = "Interactive Box/薯片/icon_chips/0/5/(2.00, 0.00, 3.00)/(0.00, 0.00, 0.00)";
const std::string Shelf = "Shelf/货架/icon_shelf/1/0/(4.00, 0.24, 4.00)/(0.00, 180.00, 0.00)";

TEST_F(WorldRecordTest, VectorTextRoundTripsAtTwoDecimals) {
  EXPECT_EQ(WorldRecord::FormatVector({1.5f, 0, -12.25f}), "(1.50, 0.00, -12.25)");
  // Rounding to two decimals turns -0.004 into 0.00 with no minus sign left over, and 1234.567
  // into 1234.57.
  EXPECT_EQ(WorldRecord::FormatVector({0.004f, -0.004f, 1234.567f}), "(0.00, 0.00, 1234.57)");
  const Vector3 read = WorldRecord::ParseVector("(1.50, 0.00, -12.25)", &Collect);
  EXPECT_FLOAT_EQ(read.x, 1.5f);
  EXPECT_FLOAT_EQ(read.y, 0.0f);
  EXPECT_FLOAT_EQ(read.z, -12.25f);
  const Vector3 loose = WorldRecord::ParseVector(" ( 1 ,2,3 ) ", &Collect);
  EXPECT_EQ(loose, Vector3(1, 2, 3));
  EXPECT_TRUE(reported.empty());
}

TEST_F(WorldRecordTest, VectorTextThatDoesNotReadLogsAndReadsAsZero) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The message carries the text with its outer parentheses taken off, however many there are:
  // "((1, 2,, 3))" is reported as "1, 2,, 3". Too few numbers, too many, an empty text and a
  // number with two points all fail alike.
  const Case cases[] = {
      {"(0.00, 90.00)", "Invalid Vector3 string: 0.00, 90.00"},
      {"(1, 2, 3, 4)", "Invalid Vector3 string: 1, 2, 3, 4"},
      {"", "Invalid Vector3 string: "},
      {"(1.5.0, 2, 3)", "Invalid Vector3 string: 1.5.0, 2, 3"},
      {"(x, 2, 3)", "Invalid Vector3 string: x, 2, 3"},
      {"((1, 2,, 3))", "Invalid Vector3 string: 1, 2,, 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reported.clear();
    EXPECT_EQ(WorldRecord::ParseVector(c.text, &Collect), Vector3::Zero());
    // Exactly one message for each failed text, even where several parts of it are wrong.
    EXPECT_EQ(reported, std::vector<std::string>{c.message});
  }
}

TEST_F(WorldRecordTest, StringToVector3LogsTheTextWithoutParentheses) {
  engine::Log::Capture logs;
  EXPECT_EQ(KeshBackend::StringToVector3("(3.00, -1.25, 7.00)"), Vector3(3, -1.25f, 7));
  // A text that reads must log no error, so the single error counted below belongs to the second
  // call.
  EXPECT_EQ(logs.Count(engine::Log::Level::Error), 0);
  EXPECT_EQ(KeshBackend::StringToVector3("(0.00, 90.00)"), Vector3::Zero());
  EXPECT_EQ(logs.Count(engine::Log::Level::Error), 1);
  EXPECT_TRUE(logs.Contains("Invalid Vector3 string: 0.00, 90.00"));
}

TEST_F(WorldRecordTest, LinesSplitAtEveryReturnAndNewline) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WorldRecord::SplitLines(""), Lines{});
  // Return and newline each end a line and empty lines are dropped, so "\r\n" does not produce a
  // blank record and the final one adds nothing.
  EXPECT_EQ(WorldRecord::SplitLines("a\r\nb\rc\n\nd\r\n"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(WorldRecord::SplitLines("\n\r\n"), Lines{});
  EXPECT_EQ(WorldRecord::JoinLines({"a", "b"}), "a\nb");
}

TEST_F(WorldRecordTest, ParsedLineKeepsItsFieldsAndIgnoresExtraOnes) {
  // An eighth field is accepted and lost: formatting the record again gives Cola without "/extra".
  const auto record = WorldRecord::ParseLine(Cola + "/extra");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "Interactive Box");
  EXPECT_EQ(record->title, "可乐");
  EXPECT_EQ(record->icon, "icon_cola");
  EXPECT_EQ(record->used, 0);
  EXPECT_EQ(record->count, 12);
  EXPECT_EQ(record->position, Vector3(1.5f, 0, -12.25f));
  EXPECT_EQ(record->rotation, Vector3(0, 90, 0));
  EXPECT_EQ(WorldRecord::FormatLine(*record), Cola);

  // In turn: nothing at all, six fields instead of seven, a used flag that is no number, a count
  // with a fraction, and a count too large for 32 bits.
  for (const char* bad : {"", "Interactive Box/可乐/icon_cola/0/12/(1.00, 0.00, 0.00)",
                          "Interactive Box/可乐/icon_cola/no/12/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)",
                          "Interactive Box/可乐/icon_cola/0/1.5/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)",
                          "Interactive Box/可乐/icon_cola/0/99999999999/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(WorldRecord::ParseLine(bad));
  }
}

TEST_F(WorldRecordTest, AddingIntoNoRecordsStoresTheLineAsTheWholeValue) {
  EXPECT_EQ(WorldRecord::Add("", Cola), Cola);
  // A value of line ends alone holds no records, so the new line gets no separator in front of it.
  EXPECT_EQ(WorldRecord::Add("\r\n", Cola), Cola);
}

TEST_F(WorldRecordTest, AddingComparesIdentityNotPose) {
  const std::string value = Cola + "\n" + Shelf;
  // Same first five fields, another pose, a count written differently.
  const std::string moved = "Interactive Box/可乐/icon_cola/0/012/(9.00, 9.00, 9.00)/(0.00, 0.00, 0.00)";
  // The count 012 reads as 12, so the numbers match although the texts differ. The value comes
  // back unchanged: Add does not move the stored record to the new pose.
  EXPECT_EQ(WorldRecord::Add(value, moved), value);
  // A different used flag or count is another record.
  const std::string used = "Interactive Box/可乐/icon_cola/1/12/(1.50, 0.00, -12.25)/(0.00, 90.00, 0.00)";
  EXPECT_EQ(WorldRecord::Add(value, used), value + "\n" + used);
  const std::string fewer = "Interactive Box/可乐/icon_cola/0/11/(1.50, 0.00, -12.25)/(0.00, 90.00, 0.00)";
  EXPECT_EQ(WorldRecord::Add(value, fewer), value + "\n" + fewer);
}

TEST_F(WorldRecordTest, ReturnNewlineValueIsRewrittenWithNewlinesOnly) {
  const std::string crlf = Cola + "\r\n" + Shelf + "\r\n";
  EXPECT_EQ(WorldRecord::ReadAll(crlf).size(), 2u);
  // Cola is already there, so nothing is added, yet the result still loses its returns and its
  // trailing line end.
  EXPECT_EQ(WorldRecord::Add(crlf, Cola), Cola + "\n" + Shelf);
  EXPECT_EQ(WorldRecord::Remove(crlf, Shelf), Cola);
}

TEST_F(WorldRecordTest, LinesThatAreNotRecordsAreStoredNowhere) {
  // The last entry is two good records in one string. It is refused as a whole, since a line
  // handed in must be a single record; the third is refused for its empty name.
  const std::string bads[] = {"", "Interactive Box/可乐/icon_cola/0/12/(1.00, 0.00, 0.00)",
                              "/可乐/icon_cola/0/12/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)",
                              "Interactive Box/可乐/icon_cola/x/12/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)",
                              Cola + "\n" + Chips};
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    // An empty result differs from an unchanged value: it tells the caller not to write at all.
    EXPECT_FALSE(WorldRecord::Add("", bad));
    EXPECT_FALSE(WorldRecord::Add(Shelf, bad));
    EXPECT_FALSE(WorldRecord::Remove(Shelf, bad));
    EXPECT_FALSE(WorldRecord::LowerCount(Shelf, bad, 1));
  }
}

TEST_F(WorldRecordTest, ShortLinesAreSkippedAndKeptByAllButThePoseSave) {
  // Five fields and no pose. They equal the identity of Cola, so a match on them would show up in
  // the checks below.
  const std::string shortLine = "Interactive Box/可乐/icon_cola/0/12";
  const std::string value = shortLine + "\n" + Cola;
  ASSERT_EQ(WorldRecord::ReadAll(value).size(), 1u);
  EXPECT_EQ(WorldRecord::Add(value, Chips), value + "\n" + Chips);
  EXPECT_EQ(WorldRecord::Remove(value, Chips), value);
  // The short line comes first and looks alike, but the count is lowered on Cola, the first line
  // that is a full record.
  const auto lowered = WorldRecord::LowerCount(value, Cola, 4);
  ASSERT_TRUE(lowered);
  EXPECT_EQ(WorldRecord::SplitLines(lowered->value).front(), shortLine);
  // No shelf is stored, so no pose changes, but the result is still built from full records alone
  // and the short line drops out.
  EXPECT_EQ(WorldRecord::SavePose(value, "Shelf", "icon_shelf", "货架", 0, {}, {}), Cola);
}

TEST_F(WorldRecordTest, PoseSaveRewritesTheFirstRecordOfTheObjectAndIgnoresTheUsedFlag) {
  const std::string unused = "Shelf/货架/icon_shelf/0/0/(1.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  const std::string value = Shelf + "\n" + Cola + "\n" + unused;
  // The call has no used flag to give, so Shelf with flag 1 matches just as well as the unused
  // line does. Being first it gets the new pose, keeps its flag, and the later line stays as it
  // was.
  const std::string saved =
      WorldRecord::SavePose(value, "Shelf", "icon_shelf", "货架", 0, {5, 0.25f, -6}, {0, 270, 0}, &Collect);
  EXPECT_EQ(saved, "Shelf/货架/icon_shelf/1/0/(5.00, 0.25, -6.00)/(0.00, 270.00, 0.00)\n" + Cola + "\n" + unused);
  // Another count, title or icon is another object.
  EXPECT_EQ(WorldRecord::SavePose(value, "Shelf", "icon_shelf", "货架", 1, {5, 0, 5}, {}), value);
  EXPECT_EQ(WorldRecord::SavePose(value, "Shelf", "icon_other", "货架", 0, {5, 0, 5}, {}), value);
  EXPECT_EQ(WorldRecord::SavePose(value, "Shelf", "icon_shelf", "别的", 0, {5, 0, 5}, {}), value);
  EXPECT_TRUE(reported.empty());
}

TEST_F(WorldRecordTest, PoseSaveKeepsTheStoredVectorThatIsWithinTolerance) {
  // The space before the 3 and the unpadded numbers make a copied line distinguishable from a
  // rebuilt one, which would have neither.
  const std::string loose = "Shelf/货架/icon_shelf/0/ 3/(1.5, 2, 3)/(0, 90, 0)";
  // Unchanged pose: the line is copied as it is.
  EXPECT_EQ(WorldRecord::SavePose(loose, "Shelf", "icon_shelf", "货架", 3, {1.5f, 2.000001f, 3}, {0, 90, 0}), loose);
  // Only the rotation moved: the line is rebuilt, the position from its stored value.
  EXPECT_EQ(WorldRecord::SavePose(loose, "Shelf", "icon_shelf", "货架", 3, {1.5f, 2.000001f, 3}, {0, 180, 0}),
            "Shelf/货架/icon_shelf/0/3/(1.50, 2.00, 3.00)/(0.00, 180.00, 0.00)");
}

TEST_F(WorldRecordTest, PoseSaveOverAnUnreadableRotationWritesTheNewOne) {
  const std::string twoNumbers = "Shelf/货架/icon_shelf/0/0/(1.00, 0.00, 1.00)/(0.00, 90.00)";
  // The stored rotation has two numbers and reads as zero, which differs from a turn of 90, so the
  // new rotation replaces it. The position is unchanged and stays.
  EXPECT_EQ(WorldRecord::SavePose(twoNumbers, "Shelf", "icon_shelf", "货架", 0, {1, 0, 1}, {0, 90, 0}, &Collect),
            "Shelf/货架/icon_shelf/0/0/(1.00, 0.00, 1.00)/(0.00, 90.00, 0.00)");
  EXPECT_EQ(reported, std::vector<std::string>{"Invalid Vector3 string: 0.00, 90.00"});
}

// A pose handed over in vector text stores what the two vectors would: the
// kept vector written from its stored value, not from the text given.
TEST_F(WorldRecordTest, PoseSaveGivenItsTextStoresWhatTheVectorsWould) {
  // The first stored text is chosen to sit at a rounding edge: 0.004999 writes as 0.00 and the
  // pose value 0.005001 as 0.01, though the two lie within tolerance of each other.
  const std::string head = "Shelf/货架/icon_shelf/0/0/";
  const std::string stored[] = {
      head + "(1.00, 0.00, 1.00)/(0.00, 0.004999, 0.00)",
      "Shelf/货架/icon_shelf/0/ 0/(1.5, 2, 3)/(0, 90, 0)",
      head + "(1.00, 0.00, 1.00)/(0.00, 90.00)",
      head + "((1.00), 0.00, 1.00)/(0.00, 90.00, 0.00)",
  };
  struct Pose {
    Vector3 position, rotation;
  };
  const Pose poses[] = {
      {{1, 0, 1}, {0, 0.005001f, 0}},       // rotation within tolerance of a text that writes otherwise
      {{1.5f, 2.000001f, 3}, {0, 180, 0}},  // the position kept
      {{2, 0, 1}, {0, 0.005001f, 0}},       // the position moved, the rotation kept
      {{-3.004f, 0.5f, 7}, {0, 270, 1}},    // both moved
      {{1, 0, 1}, {0, 90, 0}},
  };
  // Four stored values with every ordered pair of the five poses give 100 runs. Saving twice
  // matters because the second save meets a line the first may have rewritten.
  for (const std::string& value : stored)
    for (const Pose& first : poses)
      for (const Pose& second : poses) {
        SCOPED_TRACE(value);
        // New for each run, so no index or unsaved mark carries over from the run before.
        WorldRecord::Table byVectors, byText;
        byVectors.Load(value);
        byText.Load(value);
        WorldRecord::PoseText text;
        for (const Pose& pose : {first, second}) {
          byVectors.SavePose("Shelf", "icon_shelf", "货架", 0, pose.position, pose.rotation, &Collect);
          // The same PoseText is filled again for the second pose, so nothing of the first may
          // remain in it.
          WorldRecord::FormatPose(text, pose.position, pose.rotation);
          byText.SavePose("Shelf", "icon_shelf", "货架", 0, text, &Collect);
          // Stops at the first difference, because a second save on tables that already differ
          // would say nothing useful.
          ASSERT_EQ(byText.Value(), byVectors.Value());
          EXPECT_EQ(byText.Unsaved(), byVectors.Unsaved());
        }
      }
  WorldRecord::Table table;
  table.Load(stored[0]);
  WorldRecord::PoseText text;
  WorldRecord::FormatPose(text, {2, 0, 1}, {0, 0.005001f, 0});
  EXPECT_EQ(text.text, "(2.00, 0.00, 1.00)/(0.00, 0.01, 0.00)");
  table.SavePose("Shelf", "icon_shelf", "货架", 0, text);
  // The position moved and is written new. The rotation is within tolerance of the stored
  // 0.004999, so that value is kept and written as 0.00, although the text handed over says 0.01.
  EXPECT_EQ(table.Value(), head + "(2.00, 0.00, 1.00)/(0.00, 0.00, 0.00)");
}

TEST_F(WorldRecordTest, LoweringACountRewritesTheFirstMatchWithTheGivenPose) {
  // The box's own line: same identity, newer pose.
  const std::string boxLine = "Interactive Box/可乐/icon_cola/0/12/(3.00, 0.00, 3.00)/(0.00, 0.00, 0.00)";
  // Cola stands twice to show that one call lowers one line: the first goes from 12 to 12 - 4 = 8
  // and the twin keeps 12.
  const std::string value = Chips + "\n" + Cola + "\n" + Cola;
  const auto lowered = WorldRecord::LowerCount(value, boxLine, 4);
  ASSERT_TRUE(lowered);
  EXPECT_EQ(lowered->count, 8);
  EXPECT_EQ(lowered->value, Chips + "\nInteractive Box/可乐/icon_cola/0/8/(3.00, 0.00, 3.00)/(0.00, 0.00, 0.00)\n" + Cola);
  // No record of that identity: nothing to store.
  const std::string other = "Interactive Box/可乐/icon_cola/0/7/(3.00, 0.00, 3.00)/(0.00, 0.00, 0.00)";
  // The count is part of the identity, so a line that says 7 does not find a record that says 12.
  EXPECT_FALSE(WorldRecord::LowerCount(value, other, 4));
  EXPECT_FALSE(WorldRecord::LowerCount("", boxLine, 4));
}

TEST_F(WorldRecordTest, RemovingDropsTheNamedRecordOnly) {
  const std::string one = "Interactive Box/可乐/icon_cola/0/1/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)";
  const std::string moved = "Interactive Box/可乐/icon_cola/0/1/(8.00, 0.00, 8.00)/(0.00, 0.00, 0.00)";
  const std::string elsewhere = "Interactive Box/可乐/icon_cola/0/1/(9.00, 0.00, 9.00)/(0.00, 0.00, 0.00)";
  const std::string value = one + "\n" + Cola + "\n" + moved + "\n" + Shelf;
  // The equal line goes, its like twin stays; a pose of neither takes the first.
  EXPECT_EQ(WorldRecord::Remove(value, moved), one + "\n" + Cola + "\n" + Shelf);
  // No line has this pose, so the search falls back on identity and takes the first like line, the
  // one at the origin.
  EXPECT_EQ(WorldRecord::Remove(value, elsewhere), Cola + "\n" + moved + "\n" + Shelf);
  EXPECT_EQ(WorldRecord::Remove(Cola, Shelf), Cola);
  // Removing from an empty value gives an empty result, whereas a record missing from a filled
  // value gives that value back.
  EXPECT_FALSE(WorldRecord::Remove("", Cola));
}

}  // namespace

namespace {

// A long-lived table must agree, step by step, with reading the value afresh
// for every operation: its index survives appends, rewrites and removals.
TEST(WorldRecordTable, KeptTableAgreesWithReadingAfreshEveryTime) {
  // A fixed seed repeats the same sequence on every run, so a failing step number can be reached
  // again.
  uint32_t seed = 12345;
  // A linear congruential generator that relies on unsigned wrap-around. The low eight bits are
  // shifted out because they repeat after short periods. The result runs from 0 to bound - 1, so
  // bound must not be 0.
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  // Small ranges make like lines common: four kinds, three counts and five places. Kind 3 wraps
  // round to the first name but keeps its own title and icon.
  auto line = [&](uint32_t kind, uint32_t count, uint32_t place) {
    const char* names[] = {"Interactive Box", "BigBox", "Shelf"};
    return WorldRecord::FormatLine(names[kind % 3], "item" + std::to_string(kind), "icon" + std::to_string(kind),
                                   static_cast<int32_t>(kind % 2), static_cast<int32_t>(count),
                                   {static_cast<float>(place), 0, 1}, {0, static_cast<float>(90 * (place % 4)), 0});
  };
  // Starts with a short line, returns and a blank line, so the first step also covers reading a
  // value in another form.
  std::string value = "short/line\r\n" + line(0, 3, 1) + "\r\n\r\n" + line(1, 0, 2);
  WorldRecord::Table table;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // From the second step on this is the very text the table holds, so loading it again must
    // leave the kept index in working order.
    table.Load(value);
    const uint32_t kind = next(4), count = next(3), place = next(5);
    // What the value reads as when an operation stores nothing.
    std::string expected = WorldRecord::JoinLines(WorldRecord::SplitLines(value));
    switch (next(4)) {
      case 0: {
        const auto fresh = WorldRecord::Add(value, line(kind, count, place));
        ASSERT_TRUE(table.Add(line(kind, count, place)));
        expected = *fresh;
        break;
      }
      case 1: {
        const char* names[] = {"Interactive Box", "BigBox", "Shelf"};
        const std::string title = "item" + std::to_string(kind), icon = "icon" + std::to_string(kind);
        const Vector3 at(static_cast<float>(place), 0, 1), turn(0, 90, 0);
        // Taken without a check, because a pose save returns a value even when no record matches.
        expected = WorldRecord::SavePose(value, names[kind % 3], icon, title, static_cast<int32_t>(count), at, turn);
        table.SavePose(names[kind % 3], icon, title, static_cast<int32_t>(count), at, turn);
        break;
      }
      case 2: {
        const auto fresh = WorldRecord::LowerCount(value, line(kind, count, place), 1);
        const auto kept = table.LowerCount(line(kind, count, place), 1);
        // Both must agree on whether a match exists before either result is read.
        ASSERT_EQ(fresh.has_value(), kept.has_value());
        if (fresh) {
          EXPECT_EQ(fresh->count, *kept);
          expected = fresh->value;
        }
        break;
      }
      default: {
        const auto fresh = WorldRecord::Remove(value, line(kind, count, place));
        ASSERT_EQ(fresh.has_value(), table.Remove(line(kind, count, place)));
        if (fresh) expected = *fresh;
        break;
      }
    }
    ASSERT_EQ(table.Value(), expected);
    // Unsaved must be true exactly when the text differs from what was loaded, so an operation
    // that changes nothing asks for no write.
    EXPECT_EQ(table.Unsaved(), table.Value() != value);
    if (table.Unsaved()) {
      value = table.Value();
      table.MarkSaved();
    }
  }
}

TEST(WorldRecordTable, ReadingAValueInAnotherFormMarksItUnsaved) {
  WorldRecord::Table table;
  table.Load(Cola + "\n" + Shelf);
  EXPECT_FALSE(table.Unsaved());
  // The same records with another line end: the table's own text now differs from the stored one
  // and has to be written back.
  table.Load(Cola + "\r\n" + Shelf);
  EXPECT_TRUE(table.Unsaved());
  EXPECT_EQ(table.Value(), Cola + "\n" + Shelf);
  table.Load("");
  EXPECT_TRUE(table.Empty());
  EXPECT_FALSE(table.Unsaved());
}

}  // namespace

namespace {

// Like boxes (the same goods, used flag and count) each add, move, lower
// and remove their own line, across a restart that reads the value afresh:
// the table must always hold exactly the lines of the boxes that exist, in
// the order they were added.
TEST(WorldRecordTable, LikeBoxesEachKeepTheirOwnLine) {
  struct Box {
    WorldRecord::Table::Holder holder;
    std::string line;  // its record as it stands, empty while not placed
  };
  uint32_t seed = 4242;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  // The place becomes the x coordinate. Each place number is handed out once, so no two boxes
  // share a pose, and the place can be read back from x.
  auto lineOf = [](int32_t count, int32_t place) {
    return WorldRecord::FormatLine("Interactive Box", "薯片", "icon_chips", 0, count,
                                   {static_cast<float>(place), 0, 1}, {0, 90, 0});
  };
  std::vector<Box> boxes;
  // Indices rather than pointers, since adding to boxes can move its elements.
  std::vector<size_t> order;  // boxes with a line, in the order of their lines
  WorldRecord::Table table;
  // Cola belongs to no box and must stay the first line through all the steps.
  table.Load(Cola);
  WorldRecord::Table::Holder nextHolder = 1;
  int32_t nextPlace = 0;
  auto expected = [&] {
    std::string value = Cola;
    for (const size_t b : order) value += "\n" + boxes[b].line;
    return value;
  };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    // With no box placed the only possible step is to add one, and next(0) would divide by zero.
    // Otherwise 0 adds, 1 to 5 move, 6 and 7 lower the count, 8 removes and 9 restarts.
    const uint32_t action = order.empty() ? 0 : next(10);
    if (action == 0) {
      // A new box, mostly like the others.
      boxes.push_back({nextHolder++, lineOf(next(4) == 0 ? 2 : 3, nextPlace++)});
      order.push_back(boxes.size() - 1);
      // The holder makes this a record of its own even when a like line exists; an Add without one
      // would leave the value unchanged.
      ASSERT_TRUE(table.Add(boxes.back().line, boxes.back().holder));
    } else if (action == 9) {
      // A restart: the value read afresh, every box claiming its line again
      // in some other order, and adding a second time changing nothing.
      const std::string stored = table.Value();
      // A fresh table knows no holders; only the text survives a restart.
      table = WorldRecord::Table();
      table.Load(stored);
      std::vector<size_t> claims = order;
      // A shuffle from the back, swapping each entry with one at or before it. Claims out of line
      // order show that a box gets the line with its own pose, not just the first like one.
      for (size_t i = claims.size(); i > 1; --i) std::swap(claims[i - 1], claims[next(static_cast<uint32_t>(i))]);
      for (const size_t b : claims) {
        ASSERT_TRUE(table.Add(boxes[b].line, boxes[b].holder));
        ASSERT_TRUE(table.Add(boxes[b].line, boxes[b].holder));
      }
    } else {
      const size_t at = next(static_cast<uint32_t>(order.size()));
      Box& box = boxes[order[at]];
      // Can be read without a check, because a box in order has a line; removal clears the line
      // and takes the box out of order together.
      const auto record = *WorldRecord::ParseLine(box.line);
      if (action <= 5) {
        const int32_t place = nextPlace++;
        table.SavePose("Interactive Box", "icon_chips", "薯片", record.count, {static_cast<float>(place), 0, 1},
                       {0, 90, 0}, nullptr, box.holder);
        // The model must follow each change, as later calls find the record by this line.
        box.line = lineOf(record.count, place);
      } else if (action <= 7 && record.count > 0) {
        const auto count = table.LowerCount(box.line, 1, nullptr, box.holder);
        // An empty result fails here too, since it equals no number. A count of 0 does not reach
        // this branch and leads to removal instead.
        ASSERT_EQ(count, record.count - 1);
        box.line = lineOf(*count, static_cast<int32_t>(record.position.x));
      } else {
        ASSERT_TRUE(table.Remove(box.line, box.holder));
        box.line.clear();
        // Erasing keeps the rest in sequence, which the comparison below depends on.
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    ASSERT_EQ(table.Value(), expected());
  }
}

TEST(WorldRecordTable, AHolderWithoutALineWorksOnTheFirstLikeLineNobodyHolds) {
  const std::string first = "Interactive Box/可乐/icon_cola/0/12/(1.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  const std::string second = "Interactive Box/可乐/icon_cola/0/12/(2.00, 0.00, 2.00)/(0.00, 0.00, 0.00)";
  WorldRecord::Table table;
  table.Load(first + "\n" + second);
  // Holder 7 first saves a pose: it takes the first line and keeps it.
  table.SavePose("Interactive Box", "icon_cola", "可乐", 12, {5, 0, 5}, {}, nullptr, 7);
  // The line now stands at 5, and the second save finds it through the holder, not through the
  // untouched like line after it.
  table.SavePose("Interactive Box", "icon_cola", "可乐", 12, {6, 0, 6}, {}, nullptr, 7);
  const std::string at6 = "Interactive Box/可乐/icon_cola/0/12/(6.00, 0.00, 6.00)/(0.00, 0.00, 0.00)";
  EXPECT_EQ(table.Value(), at6 + "\n" + second);
  // Holder 8 gets the other one; holder 9 finds none left to take.
  EXPECT_TRUE(table.Remove(first, 8));
  // Holder 8 named the pose of the first line, which no longer exists, so the like line that
  // nobody held was removed.
  EXPECT_EQ(table.Value(), at6);
  table.SavePose("Interactive Box", "icon_cola", "可乐", 12, {9, 0, 9}, {}, nullptr, 9);
  // The line left over has the same identity but belongs to holder 7, so neither the pose save nor
  // this call may touch it.
  EXPECT_FALSE(table.LowerCount(first, 1, nullptr, 9));
  EXPECT_EQ(table.Value(), at6);
}

}  // namespace
