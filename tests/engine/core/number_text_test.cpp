/*
 * Pins down how numbers turn into text and back in engine::NumberText, mostly with tables of input
 * and exact expected result. The float tests run in both directions: formatted text is compared as
 * a string, and parsed values are compared by bit pattern. The parsers return an optional, so bad
 * input shows up as an empty result and a test must check for a value before reading it. The cents
 * tests tie a float amount, its whole count of cents and its two-decimal text together, so that
 * the three cannot drift apart.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/NumberText.h"

namespace NumberText = engine::NumberText;

namespace {

// Comparing bits is stricter than ==, which treats 0.0f and -0.0f as equal.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST(NumberText, ShortestFloatTable) {
  struct Case {
    float value;
    const char* text;
  };
  // Both zeros print as "0", so the sign of -0.0f is lost in the text. Large whole values show the
  // float that is really stored: near 123456789 floats are 8 apart, hence 123456792.
  const Case cases[] = {
      {2.5f, "2.5"},        {3.0f, "3"},
      {700.0f, "700"},      {12.5f, "12.5"},
      {-3.5f, "-3.5"},      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {0.0f, "0"},          {-0.0f, "0"},
      {700000.0f, "700000"},  // plain digits, not "7e+05"
      {123456789.0f, "123456792"},
      {0.00001f, "0.00001"},  {1e-6f, "1e-06"},
      {1e20f, "1e+20"},     {-1e20f, "-1e+20"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText::ShortestFloat(c.value), c.text) << "for " << c.value;
}

// What the payment check relies on: typing a shown number gives back the
// very same float. Walks the whole finite range of both signs.
TEST(NumberText, ShortestFloatParsesBackToTheSameFloat) {
  int checked = 0;
  // The walk starts at 1, the smallest subnormal, because -0.0f prints as "0" and would come back
  // with different bits. It stops before 0x7f800000, infinity, whose text ParseFloat refuses. The
  // step 0x10001 moves the high and low halves of the pattern together, so exponents and low
  // mantissa bits both vary.
  for (uint32_t bits = 1; bits < 0x7f800000u; bits += 0x10001u) {
    for (uint32_t sign : {0u, 0x80000000u}) {
      const float value = std::bit_cast<float>(bits | sign);
      const std::string text = NumberText::ShortestFloat(value);
      const auto back = NumberText::ParseFloat(text);
      // Must be an ASSERT: the next line dereferences the optional.
      ASSERT_TRUE(back.has_value()) << text;
      ASSERT_EQ(Bits(*back), Bits(value)) << text;
      ++checked;
    }
  }
  for (float price : {0.01f, 0.1f, 0.7f, 1.1f, 2.35f, 9.99f, 19.9f, 123.45f, 1234.56f})
    EXPECT_EQ(Bits(*NumberText::ParseFloat(NumberText::ShortestFloat(price))), Bits(price)) << price;
  // Guards against a loop that silently covers too little: 32640 patterns times two signs gives
  // 65280 checks.
  EXPECT_GT(checked, 60000);
}

TEST(NumberText, Fixed2Table) {
  struct Case {
    float value;
    const char* text;
  };
  // A minus sign survives only if a nonzero digit does: -0.001f gives "0.00", but -0.05f gives
  // "-0.05". Rounding may carry into the whole part, as 99.999f does.
  const Case cases[] = {
      {700.0f, "700.00"},   {-3.5f, "-3.50"},   {12.5f, "12.50"},     {0.0f, "0.00"},
      {-0.0f, "0.00"},      {-0.001f, "0.00"},  {0.5f, "0.50"},       {0.01f, "0.01"},
      {0.125f, "0.13"},     {-0.125f, "-0.13"},  // exact halves round away from zero
      {2.675f, "2.67"},     // the float is 2.67499995..., below the half
      {1.005f, "1.00"},     {99.999f, "100.00"}, {1234567.0f, "1234567.00"},
      {16777216.0f, "16777216.00"}, {3e9f, "3000000000.00"},
      {-0.05f, "-0.05"},    {0.07f, "0.07"},     {-1.0f, "-1.00"},
      // either side of the largest count of cents written as a whole number
      {1e13f, "9999999827968.00"}, {2e13f, "19999999655936.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::Fixed2(c.value), c.text) << "for " << c.value;
    // The prefix shows that AppendFixed2 adds to the string and keeps what was there.
    std::string after = "x=";
    NumberText::AppendFixed2(after, c.value);
    EXPECT_EQ(after, std::string("x=") + c.text) << "for " << c.value;
  }
  EXPECT_EQ(NumberText::Fixed2(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(NumberText, ParseFloatAccepts) {
  struct Case {
    const char* text;
    float value;
  };
  // 16777217 is 2^24 + 1, halfway between two floats, and goes to the even one, 16777216. 1e-40 is
  // subnormal yet still accepted.
  const Case cases[] = {
      {"12.5", 12.5f},   {"  700 ", 700.0f},  {"+2.5", 2.5f},  {"-3", -3.0f},          {".5", 0.5f},
      {"5.", 5.0f},      {"1e5", 1e5f},       {"1.5E-3", 0.0015f}, {"\t0\n", 0.0f},   {"007", 7.0f},
      {"0.1", 0.1f},     {"16777217", 16777216.0f}, {"3.4028234e38", FLT_MAX}, {"1e-40", 1e-40f},
  };
  for (const auto& c : cases) {
    const auto value = NumberText::ParseFloat(c.text);
    ASSERT_TRUE(value.has_value()) << "'" << c.text << "'";
    EXPECT_EQ(Bits(*value), Bits(c.value)) << "'" << c.text << "'";
  }
  // Parsing keeps the sign of zero, although ShortestFloat does not print it.
  EXPECT_TRUE(std::signbit(*NumberText::ParseFloat("-0")));
}

TEST(NumberText, ParseFloatRejects) {
  // Out-of-range numbers fail in both directions: 1e39 is not turned into infinity, nor 1e-50 into
  // zero. Inner spaces, a second sign, hex, a suffix and non-ASCII bytes fail as well.
  const char* cases[] = {"",     "   ",  "1.2.3", "1,5",  "1 000", "abc",  "12a",    "nan",  "NaN",
                         "inf",  "-inf", "infinity", "+-1", "-+1", "++1",  "--1",    "+",    "-",
                         ".",    "1e",   "1e+",  "0x10",  "1e39", "-1e39", "1e-50", "1_0",  "\xd9\xa3",
                         "\xef\xbc\x91\xef\xbc\x92", "1.5f", "- 1"};
  for (const char* text : cases) EXPECT_FALSE(NumberText::ParseFloat(text).has_value()) << "'" << text << "'";
}

TEST(NumberText, ParseDouble) {
  // Neither 0.1 nor 1e300 would survive a detour through float.
  EXPECT_EQ(NumberText::ParseDouble(" 0.1 "), 0.1);
  EXPECT_EQ(NumberText::ParseDouble("+1e300"), 1e300);
  EXPECT_FALSE(NumberText::ParseDouble("1e400").has_value());
  EXPECT_FALSE(NumberText::ParseDouble("0.1.2").has_value());
  EXPECT_FALSE(NumberText::ParseDouble("nan").has_value());
}

TEST(NumberText, ParseInt32Table) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Both int32_t limits parse, and one step past either gives nullopt instead of wrapping or
  // clamping. Whole values in float notation, such as "1.0" and "1e5", are refused too.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {" -17 ", -17},
      {"+5", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"1.0", std::nullopt},
      {"1e5", std::nullopt},
      {"12a", std::nullopt},
      {"0x1A", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+-1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"abc", std::nullopt},
      {".5", std::nullopt},
      {"\xd9\xa3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText::ParseInt32(c.text), c.value) << "'" << c.text << "'";
}

// Money: what a float shows to the cent is the amount that pays it.
TEST(NumberText, CentsOfFloatsThatAreNotExactInBinary) {
  struct Case {
    float amount;
    int64_t cents;
    const char* text;
  };
  // At 131072 floats are 1/64 apart, so 131072.01f is stored as 131072.015625 and rounds to
  // 13107202 cents.
  const Case cases[] = {{4.8f * 3, 1440, "14.40"}, {0.1f + 0.1f + 0.1f, 30, "0.30"}, {1.15f * 7, 805, "8.05"},
                        // The float's own value is rounded: 2.675f is 2.67499995.
                        {2.675f, 267, "2.67"},      {0.0f, 0, "0.00"},                {-3.5f, -350, "-3.50"},
                        {0.125f, 13, "0.13"},       {131072.01f, 13107202, "131072.02"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText::Cents(c.amount), c.cents) << c.amount;
    EXPECT_EQ(NumberText::CentsText(NumberText::Cents(c.amount)), c.text) << c.amount;
    EXPECT_EQ(NumberText::CentsText(NumberText::Cents(c.amount)), NumberText::Fixed2(c.amount)) << c.amount;
  }
  EXPECT_EQ(NumberText::CentsText(5), "0.05");
  // -5 / 100 is 0 in integer division, so the sign cannot come from the whole part.
  EXPECT_EQ(NumberText::CentsText(-5), "-0.05");
  // INT64_MIN has no positive counterpart in int64_t, so plain negation would overflow here.
  EXPECT_EQ(NumberText::CentsText(INT64_MIN), "-92233720368547758.08");
}

TEST(NumberText, ParseCentsTable) {
  // Extra decimals pass only when they are zeros: "14.400" is 1440, while "14.401" is refused, not
  // rounded. Exponents are refused, unlike in ParseFloat. Thirteen whole digits pass and fourteen
  // do not, though that amount in cents would still fit int64_t. An empty {} stands for nullopt,
  // which is distinct from zero cents.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"14.40", 1440},  {"14.4", 1440},   {"14.400", 1440}, {"14", 1400},      {" 14.4 ", 1440},
      {"+2.5", 250},    {"-2.5", -250},   {".5", 50},       {"5.", 500},       {"0.30", 30},
      {"14.401", {}},   {"14.400001", {}}, {"1e2", {}},      {"", {}},          {".", {}},
      {"-", {}},        {"1.2.3", {}},    {"1,5", {}},      {"12a", {}},       {"nan", {}},
      {"1234567890123.45", 123456789012345}, {"12345678901234", {}},
  };
  for (const auto& [text, cents] : cases) EXPECT_EQ(NumberText::ParseCents(text), cents) << "'" << text << "'";
}

}  // namespace
