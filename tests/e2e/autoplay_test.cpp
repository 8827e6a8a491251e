// The player bot plays a fresh shop through the stick, the look area, the
// buttons and the keypads. Every simulated second the shop's books must
// balance: goods ordered are on shelves, in boxes, with customers or sold;
// the money is what was started with, less orders and offers, plus sales;
// every level counts what its slots hold; nobody is stuck.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/DayChart.h"
#include "e2e/ShopPlay.h"
#include "e2e/ShopSession.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/frame/KeshRef.h"
#include "game/stock/KeshShelf.h"
#include "support/TempDir.h"

namespace {

using namespace e2e;

// Plays and checks each second's sample; the report comes back for the rest.
struct CheckedDay {
  autoplay::DayReport report;
  int32_t seconds = 0;
  // Latches: one sample with the door open keeps it true, even if the shop closes again later.
  bool everOpen = false;
};

// Play runs the whole day and calls the lambda with each sample, which fills day by reference. The
// checks there are non-fatal, so a bad second is reported with its time and the day goes on.
CheckedDay PlayChecked(ShopSession& shop, float seconds, bool untilLevelTwo = false) {
  CheckedDay day;
  autoplay::AutoplayBot bot(shop.Engine(), seconds, [&](const autoplay::DaySample& s) {
    ++day.seconds;
    day.everOpen = day.everOpen || s.storeOpen;
    // Positive infinity would pass the test for zero or more below, so finiteness is checked on
    // its own.
    EXPECT_TRUE(std::isfinite(s.balance)) << "at " << s.time << " s";
    EXPECT_GE(s.balance, 0.0f) << "at " << s.time << " s";
    EXPECT_EQ(s.hookErrors, 0) << "at " << s.time << " s";
    for (const std::string& broken : s.violations) ADD_FAILURE() << "at " << s.time << " s: " << broken;
  });
  // Has to be set before Play, which returns only when the day is over; >= also ends it if a level
  // is skipped.
  if (untilLevelTwo) bot.StopWhen([](const autoplay::DaySample& s) { return s.level >= 2; });
  day.report = bot.Play();
  return day;
}

// A customer in the way may cost a walk; a refused payment or order is a fault.
void ExpectNoFaults(const autoplay::DayReport& report) {
  // Faults are told from bad luck by these phrases alone, so a change to the bot's wording has to
  // be made here as well.
  for (const std::string& why : report.why) {
    EXPECT_EQ(why.find("refused"), std::string::npos) << why;
    EXPECT_EQ(why.find("was not taken"), std::string::npos) << why;
    EXPECT_EQ(why.find("did not"), std::string::npos) << why;
    EXPECT_EQ(why.find("booked"), std::string::npos) << why;
  }
  EXPECT_EQ(report.violationCount, 0);
  EXPECT_EQ(report.stuckCustomers, 0);
}

TEST(AutoplayTest, FromAFreshShopTheBotReachesLevelTwoWithinAnHourWhileTheBooksBalance) {
  testing_support::TempDir dir;
  // Seed and input come before the session, since its constructor already loads the scene and runs
  // the first frame.
  engine::Random::Seed(3);
  engine::Input::Reset();
  ShopSession shop(dir.Path() / "shop.db");
  const CheckedDay day = PlayChecked(shop, 3600.0f, true);
  const autoplay::DayReport& report = day.report;
  // From here on each failure carries the day's report; those raised while the bot was playing do
  // not.
  SCOPED_TRACE(report.Text());

  ASSERT_GT(report.levelTwoAt, 0.0f) << "level 2 within 60 simulated minutes";
  std::printf("level 2 at %d:%02d simulated, %d served, %.2f$ sales\n", static_cast<int>(report.levelTwoAt) / 60,
              static_cast<int>(report.levelTwoAt) % 60, report.served, report.sales);
  ::testing::Test::RecordProperty("level_two_at_seconds", static_cast<int>(report.levelTwoAt));
  EXPECT_TRUE(day.everOpen) << "the door was opened";
  EXPECT_NE(LivePiece<KeshShelf>(shop, "ShelfWood"), nullptr) << "a shelf unit stands";
  EXPECT_GT(report.goodsShelved, 0);
  EXPECT_GE(report.served, 1) << "customers paid at the counter";
  EXPECT_GT(report.goodsSold, report.served) << "a level is gained by sales of several goods";
  ExpectNoFaults(report);
  // With made-up sums: 700 at the start, less 300 in orders and 50 in purchases, plus 120 in
  // sales, must leave 470. The margin takes up rounding in the float sums.
  EXPECT_NEAR(report.balance, report.startBalance - report.orderSpent - report.purchases + report.sales, 0.05f);
  EXPECT_NEAR(shop.Store().GetFloat(KeshRef::CashValue), report.balance, 0.01f) << "the balance is saved";
  EXPECT_GE(shop.Store().GetFloat(KeshRef::StoreLevel), 2.0f) << "the level is saved";

  // The day's chart has both lines on it.
  const autoplay::RgbImage chart = autoplay::DrawDayChart(report.samples);
  int green = 0, blue = 0, orange = 0;
  // Compares all three bytes, so a pixel of a merely similar colour is not counted; i must be the
  // start of a pixel, which the loop's steps of 3 ensure.
  auto is = [&](size_t i, const uint8_t (&c)[3]) {
    return chart.rgb[i] == c[0] && chart.rgb[i + 1] == c[1] && chart.rgb[i + 2] == c[2];
  };
  for (size_t i = 0; i < chart.rgb.size(); i += 3) {
    green += is(i, autoplay::ChartColors::Balance);
    blue += is(i, autoplay::ChartColors::Served);
    orange += is(i, autoplay::ChartColors::LevelUp);
  }
  EXPECT_GT(green, 500);
  EXPECT_GT(blue, 500);
  EXPECT_GT(orange, 300) << "the level-up is marked";
  // Input is shared by the whole process. A failed assertion returns before this line, so the
  // tests that play in this process reset it at their start too.
  engine::Input::Reset();
}

TEST(AutoplayTest, AfterARestartInTheMiddleOfTheDayTheShopIsBackAndTheBotCarriesOn) {
  testing_support::TempDir dir;
  engine::Random::Seed(5);
  engine::Input::Reset();
  autoplay::DayReport morning;
  std::vector<std::string> records;
  size_t units = 0;
  {
    // The block ends the first session, closing its store before the second one opens the same
    // file; records and units are therefore read while the scene still lives.
    ShopSession shop(dir / "shop.db");
    morning = PlayChecked(shop, 240.0f).report;
    records = RecordIdentities(shop.Store());
    units = engine::FindObjectsOfType<KeshShelf>(false).size();
  }
  ASSERT_GE(morning.served, 1) << morning.Text();
  ASSERT_FALSE(records.empty());
  ASSERT_GE(units, 1u);

  engine::Input::Reset();
  ShopSession shop(dir / "shop.db");
  const CheckedDay afternoon = PlayChecked(shop, 180.0f);
  SCOPED_TRACE(afternoon.report.Text());
  EXPECT_NEAR(afternoon.report.startBalance, morning.balance, 0.01f) << "the balance came back";
  for (const std::string& step : afternoon.report.steps) EXPECT_EQ(step.find("named"), std::string::npos) << step;
  // The bot may have set up more units in the afternoon, so the count may grow but not shrink.
  EXPECT_GE(engine::FindObjectsOfType<KeshShelf>(false).size(), units) << "the morning's shelf units stand again";
  EXPECT_GE(afternoon.report.served, 1) << "the bot carries on serving";
  ExpectNoFaults(afternoon.report);
  engine::Input::Reset();
}

// Different seeds, different customers and walks: each run must end with
// nobody stuck, the bot still serving and the books balanced.
class AutoplaySeedTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AutoplaySeedTest, ADayEndsWithNobodyStuckAndTheBooksBalanced) {
  testing_support::TempDir dir;
  engine::Random::Seed(GetParam());
  engine::Input::Reset();
  ShopSession shop(dir.Path() / "shop.db");
  const CheckedDay day = PlayChecked(shop, 900.0f);
  const autoplay::DayReport& report = day.report;
  SCOPED_TRACE(report.Text());
  std::printf("seed %u: %d served, %d goods sold, %.2f$ sales, balance %.2f$, %d lost, %d turned away\n", GetParam(),
              report.served, report.goodsSold, report.sales, report.balance, autoplay::Total(report.lost),
              autoplay::Total(report.turnedAway));
  EXPECT_GE(report.served, 5);
  ExpectNoFaults(report);
  engine::Input::Reset();
}

// Each seed becomes a test with its own directory and store, so one failing seed does not stop the
// others.
INSTANTIATE_TEST_SUITE_P(FiveSeeds, AutoplaySeedTest, ::testing::Values(11u, 12u, 13u, 14u, 15u));

TEST(AutoplayTest, TheProgramPlaysADayAndReportsIt) {
  testing_support::TempDir dir;
  const auto png = dir.Path() / "day.png";
  // 200 s take the run past the progress line of minute one that is looked for below. The paths
  // are quoted because the command goes through a shell.
  const ProgramRun run = RunShop(dir.Path(), "--headless --autoplay --seconds 200 --data-dir \"" +
                                                 (dir.Path() / "data").string() + "\" --report \"" + png.string() + "\"");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"[  1:00] balance", "---- day report ----", "orders ", "goods sold", "sales ", "balance ",
                           "store level", "customers served", "customers lost", "turned away", "invariant breaks   0"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(png));
  EXPECT_GT(std::filesystem::file_size(png), 100u);

  // Reuses the output files of the first run, whose text RunShop has already copied into run.
  const ProgramRun bad = RunShop(dir.Path(), "--headless --report x.png");
  EXPECT_EQ(bad.exitCode, 2) << "a chart needs the bot's day";
}

}  // namespace
