// The day chart: its axes' ticks, and a picture that holds whatever numbers
// a day (or a damaged save) brings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/autoplay/DayChart.h"

namespace {

using autoplay::AxisTicks;
using autoplay::ChartColors;
using autoplay::DaySample;
using autoplay::RgbImage;
using autoplay::TickLabel;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Counts exact matches in rows y0 up to but not including y1, where a negative y1 means the bottom
// of the picture. Pixels blended with another colour do not match.
int CountColour(const RgbImage& image, const uint8_t (&c)[3], int y0 = 0, int y1 = -1) {
  if (y1 < 0) y1 = image.height;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      // The comparison adds 0 or 1. Pixels lie row by row, three bytes each, hence the factor of 3
      // in the index.
      n += p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
    }
  return n;
}

// Only the first channel is compared, so a colour low in red counts as dark whatever its green and
// blue are.
int CountDark(const RgbImage& image, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < image.width; ++x) n += image.rgb[(static_cast<size_t>(y) * image.width + x) * 3] < 100;
  return n;
}

// A day: the balance dips on an order and climbs with sales; level 2 at minute 6.
std::vector<DaySample> ADay() {
  std::vector<DaySample> day;
  // One sample a second, 601 in all, so the index of a sample is also its second. The tests below
  // rely on that when they damage samples 100 to 109.
  for (int second = 0; second <= 600; ++second) {
    DaySample s;
    s.time = static_cast<float>(second);
    // 700 up to second 59, then a drop to 498 at second 60 (450 + 48) and a climb to 930 at second
    // 600.
    s.balance = second < 60 ? 700.0f : 450.0f + static_cast<float>(second) * 0.8f;
    s.served = second / 20;
    s.level = second < 360 ? 1 : 2;
    day.push_back(s);
  }
  return day;
}

TEST(DayChartTest, TicksAreRoundStepsCoveringTheRange) {
  struct Case {
    double lo, hi;
    int count;
    bool integers;
    std::vector<double> ticks;
  };
  // The count is a wish, not a limit: 463..962 asked for 5 gets 7 ticks, widened to 400 and 1000.
  // A sliver past a tick, as in 30.0003, adds no further tick. Whole-number axes keep a step of at
  // least 1, and an empty range such as 5..5 is widened to both sides.
  const Case cases[] = {
      {0, 30.0003, 8, false, {0, 5, 10, 15, 20, 25, 30}},
      {463, 962, 5, false, {400, 500, 600, 700, 800, 900, 1000}},
      {0, 0.3, 3, false, {0, 0.1, 0.2, 0.3}},
      {0, 3, 5, true, {0, 1, 2, 3}},
      {5, 5, 4, false, {4.5, 5, 5.5}},
  };
  for (const Case& c : cases) {
    const std::vector<double> ticks = AxisTicks(c.lo, c.hi, c.count, c.integers);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.lo << ".." << c.hi;
    // Compared with a tolerance, since multiples of 0.1 are not exact in binary.
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.lo << ".." << c.hi;
  }
  EXPECT_TRUE(AxisTicks(NaN, 1, 5).empty());
  EXPECT_TRUE(AxisTicks(0, Inf, 5).empty());
  EXPECT_LE(AxisTicks(-3e38, 3e38, 5).size(), 64u) << "bounded for absurd ranges";

  // The second argument is the tick step, and it sets the decimals: a step of 0.05 shows two, 0.1
  // shows one and 100 none.
  EXPECT_EQ(TickLabel(700, 100), "700");
  EXPECT_EQ(TickLabel(0.25, 0.05), "0.25");
  EXPECT_EQ(TickLabel(1e-17, 0.1), "0.0") << "a sum's rounding shows as zero";
  EXPECT_EQ(TickLabel(2e12, 1e12), "2e+12");
  EXPECT_EQ(TickLabel(NaN, 1), "?");
}

// The thresholds are loose lower bounds on pixel counts, so small changes of font or layout pass
// while a missing title, line or axis does not.
TEST(DayChartTest, ADayHasItsTitleAxesLegendLinesAndLevelUp) {
  const RgbImage chart = autoplay::DrawDayChart(ADay());
  ASSERT_EQ(chart.width, 960);
  ASSERT_EQ(chart.height, 540);
  ASSERT_EQ(chart.rgb.size(), 960u * 540u * 3u);
  EXPECT_GT(CountDark(chart, 0, 40), 300) << "a title across the top";
  EXPECT_GT(CountDark(chart, 500, 540), 300) << "tick labels and the time axis's name";
  EXPECT_GT(CountColour(chart, ChartColors::Balance), 1000);
  EXPECT_GT(CountColour(chart, ChartColors::Served), 1000);
  EXPECT_GT(CountColour(chart, ChartColors::LevelUp), 300) << "the level-up line and its label";

  // The same day with its level held at 1. The legend still uses the level-up colour, so the count
  // is compared with half of the first chart's instead of zero.
  std::vector<DaySample> flat = ADay();
  for (DaySample& s : flat) s.level = 1;
  const RgbImage noLevelUp = autoplay::DrawDayChart(flat);
  EXPECT_LT(CountColour(noLevelUp, ChartColors::LevelUp), CountColour(chart, ChartColors::LevelUp) / 2)
      << "only the legend's swatch without a level-up";
}

TEST(DayChartTest, NonFiniteAndHugeValuesAreLeftOutWithoutBreakingThePicture) {
  struct Case {
    const char* what;
    double balance;
    float time;
  };
  // 3e38 still fits in a float, so that case tests a finite value of absurd size, unlike the
  // infinite ones.
  const Case cases[] = {
      {"NaN balance", NaN, 100}, {"infinite balance", Inf, 100}, {"-inf balance", -Inf, 100},
      {"huge balance", 3e38, 100}, {"NaN time", 500, std::numeric_limits<float>::quiet_NaN()},
      {"infinite time", 500, std::numeric_limits<float>::infinity()},
  };
  for (const Case& c : cases) {
    std::vector<DaySample> day = ADay();
    // Ten of the 601 samples are damaged; the others must still give both curves enough pixels.
    for (int i = 100; i < 110; ++i) {
      day[i].balance = static_cast<float>(c.balance);
      day[i].time = c.time;
    }
    const RgbImage chart = autoplay::DrawDayChart(day);
    ASSERT_EQ(chart.rgb.size(), 960u * 540u * 3u) << c.what;
    EXPECT_GT(CountColour(chart, ChartColors::Served), 500) << c.what;
    EXPECT_GT(CountColour(chart, ChartColors::Balance), 200) << c.what;
  }
  // Nothing finite at all, one sample, none, and pictures too small for the margins.
  std::vector<DaySample> broken(3);
  for (DaySample& s : broken) s.balance = static_cast<float>(NaN), s.time = static_cast<float>(Inf);
  for (const auto& samples : {broken, std::vector<DaySample>(1), std::vector<DaySample>{}}) {
    EXPECT_EQ(autoplay::DrawDayChart(samples).rgb.size(), 960u * 540u * 3u);
    // A height of 10 comes back as 16 rows: the drawing raises pictures that are too low, while
    // the width of 20 is kept.
    EXPECT_EQ(autoplay::DrawDayChart(samples, 20, 10).rgb.size(), 20u * 16u * 3u);
  }
}

}  // namespace
