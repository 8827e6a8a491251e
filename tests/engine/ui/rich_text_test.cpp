/*
 * Parses small marked-up strings and checks both halves of the result: the plain text that remains
 * and the runs that colour stretches of it.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using engine::Color;
using engine::RichText;

TEST(RichText, ColourTagsBecomeRunsAndLeaveThePlainText) {
  const RichText total = RichText::Parse("12.5<color=#14EE00>$</color>");
  EXPECT_EQ(total.plain, "12.5$");
  ASSERT_EQ(total.runs.size(), 2u);
  EXPECT_FALSE(total.runs[0].color);
  // The end is exclusive: 12.5 fills offsets 0 to 3, so its run ends at 4, where the dollar sign's
  // run begins.
  EXPECT_EQ(total.runs[0].end, 4u);
  ASSERT_TRUE(total.runs[1].color);
  EXPECT_EQ(*total.runs[1].color, Color(0x14 / 255.0f, 0xEE / 255.0f, 0, 1));
  EXPECT_EQ(total.runs[1].begin, 4u);
  EXPECT_EQ(total.runs[1].end, 5u);
}

TEST(RichText, MalformedOrUnknownMarkupStaysAsWritten) {
  for (const char* text : {"<color=#12>x</color>", "a < b", "<i>x</i>", "</color>x", "<color=#zzzzzz>x"}) {
    const RichText r = RichText::Parse(text);
    EXPECT_EQ(r.plain, text) << text;
  }
  EXPECT_EQ(RichText::Parse("<b>超市</b>").plain, "超市");
  EXPECT_TRUE(RichText::Parse("").runs.empty());
}
