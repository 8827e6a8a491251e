// Forty days on one data folder, the game started anew each morning the way
// kesh-shop starts it and the bot playing as it plays, leaving boxes where
// it leaves them (in front of the shelf units, too). Boxes pile up; every day
// must still sell, and no customer may stand anywhere for two minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/ShopAudit.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "support/TempDir.h"

namespace {

// Short days: the boxes still pile up, and the fault they caused (customers
// standing for ever before units they could not reach, holding them from
// everyone) left the shop selling nothing from the ninth of them on. Where
// the bot's boxes pile up changes with the game, so on every third day it
// also leaves one where customers stand at a unit, as a careless player
// does; with the fault, the day after the first such box sold nothing.
constexpr int Days = 40;
constexpr int DaySeconds = 240;
constexpr int CarelessEvery = 3;

TEST(FortyDays, EveryDaySellsAndNobodyStandsForTwoMinutes) {
  testing_support::TempDir dir;
  int gaveUp = 0, leftBeforeUnits = 0;
  for (int day = 1; day <= Days; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    engine::Input::Reset();
    std::string error;
    const auto options = ParseOptions({"--headless", "--autoplay", "--seconds", std::to_string(DaySeconds), "--seed",
                                       std::to_string(day), "--data-dir", (dir / "data").string()},
                                      error);
    ASSERT_TRUE(options) << error;
    app::Launch launch(*options);
    autoplay::AutoplayBot bot(launch.Engine(), DaySeconds);
    if (day % CarelessEvery == 2) bot.LeaveABoxBeforeAUnit();
    const autoplay::DayReport report = bot.Play();
    const auto unreachable = report.lost.find("could not reach its shelf unit");
    gaveUp += unreachable == report.lost.end() ? 0 : unreachable->second;
    const bool left = std::any_of(report.steps.begin(), report.steps.end(), [](const std::string& step) {
      return step.starts_with("left a box where customers stand");
    });
    leftBeforeUnits += left;
    std::printf("day %2d: %3d goods sold, %7.2f$, %d stuck, longest visit %3.0f s%s\n", day, report.goodsSold,
                report.sales, report.stuckCustomers, report.longestVisit, left ? ", a box left before a unit" : "");
    EXPECT_GE(report.goodsSold, 1) << report.Text();
    EXPECT_EQ(report.stuckCustomers, 0) << report.Text();
    EXPECT_EQ(launch.Engine().HookErrors(), 0);
  }
  std::printf("customers who gave up a unit they could not reach: %d\n", gaveUp);
  // Most careless days had a spare box to leave.
  EXPECT_GE(leftBeforeUnits, Days / CarelessEvery / 2);
  engine::Input::Reset();
}

}  // namespace
