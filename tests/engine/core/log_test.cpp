// The log's record: the copy that keeps every line, switched off or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Log::Level;

TEST(LogTest, TheRecordKeepsEveryLineWhileTheLogIsSwitchedOff) {
  std::vector<std::string> record;
  engine::Log::Capture console;  // stands for standard error
  engine::Log::SetRecord([&](Level level, std::string_view line) { record.push_back(engine::Log::Prefix(level) + std::string(line)); });
  engine::Log::Info("before");
  engine::Log::SetEnabled(false);  // as the start screens do
  engine::Log::Warning("while off");
  engine::Log::Error("still off");
  engine::Log::SetEnabled(true);
  engine::Log::SetRecord({});
  engine::Log::Info("after");

  EXPECT_EQ(record, (std::vector<std::string>{"before", "warning: while off", "error: still off"}));
  ASSERT_EQ(console.Lines().size(), 2u) << "the console only while switched on";
  EXPECT_EQ(console.Lines()[0].text, "before");
  EXPECT_EQ(console.Lines()[1].text, "after");
}

}  // namespace
