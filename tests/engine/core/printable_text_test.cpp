/*
 * Checks that control characters and malformed UTF-8 become visible escapes while other text,
 * multi-byte characters included, passes unchanged, and that log lines get the same treatment.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/PrintableText.h"

namespace {

using engine::IsPrintable;
using engine::PrintableText;

TEST(PrintableText, EscapesWhatWouldDriveATerminalAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"超市 12.50$", "超市 12.50$"},
      {"\x1b[2J", "\\u001B[2J"},
      {"a\nb\r\tc", "a\\u000Ab\\u000D\\u0009c"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\x7f", "\\u007F"},
      {"\xc2\x9b" "31m", "\\u009B31m"},  // the one-character CSI
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xe8\xb6", "\\xE8\\xB6"},          // a character cut short
      {"\xc0\xaf", "\\xC0\\xAF"},          // an overlong "/"
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a lone surrogate
      {"\xf0\x9f\x9b\x92", "\xf0\x9f\x9b\x92"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(PrintableText(c.text), c.printed);
    EXPECT_EQ(IsPrintable(c.text), c.text == c.printed);
    // Escaping is final: a second pass would find nothing to change.
    EXPECT_TRUE(IsPrintable(PrintableText(c.text)));
  }
}

TEST(PrintableText, TheLogWritesEveryLineAsPlainText) {
  engine::Log::Capture logs;
  engine::Log::Warning("box of \x1b]0;owned\x07 records 3 goods");
  ASSERT_EQ(logs.Lines().size(), 1u);
  EXPECT_EQ(logs.Lines()[0].text, "box of \\u001B]0;owned\\u0007 records 3 goods");
}

}  // namespace
