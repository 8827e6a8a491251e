#pragma once

// What the bot's day leaves behind: a sample of the shop once a simulated
// second, and the report printed at the end.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace autoplay {

struct DaySample {
  float time = 0;
  float balance = 0;
  int32_t level = 0;
  int32_t served = 0;
  int32_t hookErrors = 0;
  bool storeOpen = false;
  int32_t onShelves = 0;
  int32_t inBoxes = 0;
  int32_t withCustomers = 0;  // taken from the shelves, not yet paid for
  int32_t placedObjects = 0;      // registered boxes and furniture pieces
  int32_t unrecordedObjects = 0;  // of them without a saved record (below 0: records without an object)
  // The shop's books that did not balance in this second.
  std::vector<std::string> violations;
};

struct DayReport {
  int32_t orders = 0;
  // Money in double: float sums of a day of sales drift by cents.
  double orderSpent = 0;
  int32_t goodsOrdered = 0;  // goods only, furniture not counted
  int32_t furnitureOrdered = 0;
  double purchases = 0;  // shop offers bought on the computer
  int32_t goodsShelved = 0;
  int32_t goodsSold = 0;  // paid for, at the counter or a hired cashier
  double sales = 0;
  double startBalance = 0;
  float balance = 0;
  int32_t startLevel = 0;
  int32_t level = 0;
  float levelTwoAt = -1;  // simulated seconds; -1 while not reached
  int32_t served = 0;     // at the counter by the bot
  int32_t servedByCashiers = 0;
  int32_t stuckCustomers = 0;
  float longestVisit = 0;  // seconds, the longest any customer stayed
  // Why customers left without buying, and how many for each reason.
  std::map<std::string, int32_t> lost;
  std::map<std::string, int32_t> turnedAway;
  int32_t violationCount = 0;
  std::vector<std::string> violations;  // the first few, with their times
  std::map<std::string, float> timeSpent;  // simulated seconds, by what the bot was doing
  std::vector<std::string> why;         // what went wrong or could not be done, in order
  std::vector<std::string> steps;       // what the bot did, in order
  std::vector<DaySample> samples;
  std::string Text() const;
};

int32_t Total(const std::map<std::string, int32_t>& reasons);
// Simulated seconds as "m:ss", the way the report dates its lines.
std::string Clock(float seconds);

}  // namespace autoplay
