// The player bot plays a fresh shop for a few simulated minutes through the
// stick, the look area, the buttons and the keypads; every simulated second
// the shop must hold together, and by the end it must have served and earned.

#include <gtest/gtest.h>

#include <cmath>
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

TEST(AutoplayTest, TheBotOpensTheShopServesCustomersAndEarnsWhileTheShopHoldsTogether) {
  testing_support::TempDir dir;
  engine::Random::Seed(3);
  engine::Input::Reset();
  ShopSession shop(dir.Path() / "shop.db");
  int32_t seconds = 0;
  bool everOpen = false;
  int32_t unrecordedFor = 0;
  autoplay::AutoplayBot bot(shop.Engine(), 270.0f, [&](const autoplay::DaySample& s) {
    ++seconds;
    everOpen = everOpen || s.storeOpen;
    EXPECT_TRUE(std::isfinite(s.balance)) << "at " << s.time << " s";
    EXPECT_GE(s.balance, 0.0f) << "at " << s.time << " s";
    EXPECT_EQ(s.hookErrors, 0) << "at " << s.time << " s";
    // A delivery lands within the second its record is written.
    unrecordedFor = s.unrecordedObjects > 0 ? unrecordedFor + 1 : 0;
    EXPECT_LE(unrecordedFor, 1) << s.unrecordedObjects << " placed boxes or pieces without a record at " << s.time
                                << " s (" << s.placedObjects << " placed)";
  });
  const autoplay::DayReport report = bot.Play();
  SCOPED_TRACE(report.Text());

  EXPECT_GE(seconds, 270);
  EXPECT_TRUE(everOpen) << "the door was opened";
  EXPECT_NE(LivePiece<KeshShelf>(shop, "ShelfWood"), nullptr) << "a shelf unit stands";
  EXPECT_GE(report.orders, 1);
  EXPECT_GT(report.goodsShelved, 0);
  EXPECT_GE(report.served, 3) << "customers paid at the counter";
  EXPECT_GT(report.sales, 0.0f);
  EXPECT_GT(report.goodsSold, 0);
  // A customer in the way may cost a walk; a refused payment or order is a fault.
  for (const std::string& why : report.why) {
    EXPECT_EQ(why.find("refused"), std::string::npos) << why;
    EXPECT_EQ(why.find("was not taken"), std::string::npos) << why;
    EXPECT_EQ(why.find("did not"), std::string::npos) << why;
  }
  // Money is conserved: no reward pays without a host in the tests.
  EXPECT_NEAR(report.balance, report.startBalance - report.orderSpent + report.sales, 0.01f);
  EXPECT_NEAR(shop.Store().GetFloat(KeshRef::CashValue), report.balance, 0.01f) << "the balance is saved";

  // The day's chart has both lines on it.
  const autoplay::RgbImage chart = autoplay::DrawDayChart(report.samples, 200, 100);
  ASSERT_EQ(chart.rgb.size(), 200u * 100u * 3u);
  int green = 0, blue = 0;
  for (size_t i = 0; i < chart.rgb.size(); i += 3) {
    green += chart.rgb[i] == 30 && chart.rgb[i + 1] == 150 && chart.rgb[i + 2] == 60;
    blue += chart.rgb[i] == 40 && chart.rgb[i + 1] == 90 && chart.rgb[i + 2] == 200;
  }
  EXPECT_GT(green, 100);
  EXPECT_GT(blue, 100);
  engine::Input::Reset();
}

TEST(AutoplayTest, AfterARestartInTheMiddleOfTheDayTheShopIsBackAndTheBotCarriesOn) {
  testing_support::TempDir dir;
  engine::Random::Seed(5);
  engine::Input::Reset();
  autoplay::DayReport morning;
  std::vector<std::string> records;
  {
    ShopSession shop(dir / "shop.db");
    morning = autoplay::AutoplayBot(shop.Engine(), 150.0f).Play();
    records = RecordIdentities(shop.Store());
  }
  ASSERT_GE(morning.served, 1) << morning.Text();
  ASSERT_FALSE(records.empty());

  engine::Input::Reset();
  ShopSession shop(dir / "shop.db");
  int32_t hookErrors = 0;
  autoplay::AutoplayBot bot(shop.Engine(), 150.0f, [&](const autoplay::DaySample& s) { hookErrors += s.hookErrors; });
  const autoplay::DayReport afternoon = bot.Play();
  SCOPED_TRACE(afternoon.Text());
  EXPECT_NEAR(afternoon.startBalance, morning.balance, 0.01f) << "the balance came back";
  // Restored, not started again: no naming, no second shelf unit.
  for (const std::string& step : afternoon.steps) {
    EXPECT_EQ(step.find("named"), std::string::npos) << step;
    EXPECT_EQ(step.find("placed"), std::string::npos) << step;
    EXPECT_EQ(step.find("shelf unit"), std::string::npos) << step;
  }
  EXPECT_EQ(engine::FindObjectsOfType<KeshShelf>(false).size(), 1u) << "the same one shelf unit";
  EXPECT_GE(afternoon.served, 1) << "the bot carries on serving";
  EXPECT_EQ(hookErrors, 0);
  for (const std::string& why : afternoon.why) EXPECT_EQ(why.find("did not"), std::string::npos) << why;
  engine::Input::Reset();
}

TEST(AutoplayTest, TheProgramPlaysADayAndReportsIt) {
  testing_support::TempDir dir;
  const auto png = dir.Path() / "day.png";
  const ProgramRun run = RunShop(dir.Path(), "--headless --autoplay --seconds 200 --data-dir \"" +
                                                 (dir.Path() / "data").string() + "\" --report \"" + png.string() + "\"");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {"[  1:00] balance", "---- day report ----", "orders ", "goods sold", "sales ", "balance ",
                           "store level", "customers served", "customers lost", "turned away"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(png));
  EXPECT_GT(std::filesystem::file_size(png), 100u);

  const ProgramRun bad = RunShop(dir.Path(), "--headless --report x.png");
  EXPECT_EQ(bad.exitCode, 2) << "a chart needs the bot's day";
}

}  // namespace
