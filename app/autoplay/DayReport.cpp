/*
 * Turns the figures collected in a DayReport into the plain text printed at the end of the day.
 * Short lines go through a fixed buffer, while the free-form lists are appended directly, so their
 * length is not limited and a percent sign in them is harmless.
 */
#include "app/autoplay/DayReport.h"

#include <cstdio>

namespace autoplay {

int32_t Total(const std::map<std::string, int32_t>& reasons) {
  int32_t n = 0;
  for (const auto& [reason, count] : reasons) n += count;
  return n;
}

std::string Clock(float seconds) {
  char text[16];
  // The fraction is cut off, not rounded: 74.9 seconds reads as 1:14.
  const int second = static_cast<int>(seconds);
  std::snprintf(text, sizeof text, "%d:%02d", second / 60, second % 60);
  return text;
}

std::string DayReport::Text() const {
  char line[256];
  std::string out = "---- day report ----\n";
  auto add = [&](const char* fmt, auto... values) {
    // snprintf cuts a line at 255 characters instead of overrunning the buffer, which each call
    // reuses.
    std::snprintf(line, sizeof line, fmt, values...);
    out += line;
  };
  auto reasons = [&](const std::map<std::string, int32_t>& tally) {
    for (const auto& [reason, count] : tally) add("                   %4d %s\n", count, reason.c_str());
  };
  // The length of the day is the time of the last sample, so samples must be in time order.
  const float minutes = samples.empty() ? 0 : samples.back().time / 60.0f;
  add("simulated time     %.1f min\n", minutes);
  add("orders             %d (%.2f$: %d goods, %d pieces of furniture)\n", orders, orderSpent, goodsOrdered,
      furnitureOrdered);
  add("shop offers bought %.2f$\n", purchases);
  add("goods shelved      %d\n", goodsShelved);
  add("goods sold         %d\n", goodsSold);
  add("sales              %.2f$\n", sales);
  add("balance            %.2f$ (started with %.2f$)\n", balance, startBalance);
  // A negative time means that level 2 was not reached, and the line then leaves the time out.
  if (levelTwoAt >= 0)
    add("store level        %d (level 2 at %s)\n", level, Clock(levelTwoAt).c_str());
  else
    add("store level        %d\n", level);
  add("customers served   %d (%d at the counter, %d by hired cashiers)\n", served + servedByCashiers, served,
      servedByCashiers);
  add("customers lost     %d\n", Total(lost));
  reasons(lost);
  add("turned away        %d\n", Total(turnedAway));
  reasons(turnedAway);
  add("longest visit      %.0f s (%d customers stuck)\n", longestVisit, stuckCustomers);
  add("invariant breaks   %d\n", violationCount);
  for (const std::string& s : violations) out += "  - " + s + "\n";
  out += "the bot's time:\n";
  for (const auto& [what, seconds] : timeSpent) add("  %-22s %5.1f min\n", what.c_str(), seconds / 60.0f);
  out += "what the bot did:\n";
  for (const std::string& s : steps) out += "  - " + s + "\n";
  out += why.empty() ? "nothing went wrong\n" : "why (what went wrong or was not done):\n";
  for (const std::string& s : why) out += "  - " + s + "\n";
  return out;
}

}  // namespace autoplay
