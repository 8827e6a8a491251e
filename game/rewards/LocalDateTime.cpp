/*
 * Builds the panel's date and time from the system clock or from a given millisecond count.
 */
#include "game/rewards/LocalDateTime.h"

#include <chrono>
#include <ctime>

LocalDateTime LocalDateTime::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t utcMillis = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  // Without a local conversion, UTC stands in for local time.
  if (!localtime_r(&seconds, &local)) return FromLocalMillis(utcMillis);
  LocalDateTime result;
  result.dayOfMonth = local.tm_mday;
  // tm_gmtoff is in seconds east of UTC: 28800 adds 28800000 ms.
  result.localMillis = utcMillis + static_cast<int64_t>(local.tm_gmtoff) * 1000;
  return result;
}

LocalDateTime LocalDateTime::FromLocalMillis(int64_t millis) {
  using namespace std::chrono;
  // floor rounds down before 1970 too: -1 ms falls on day 31.
  const auto day = floor<days>(sys_time<milliseconds>(milliseconds(millis)));
  LocalDateTime result;
  result.dayOfMonth = static_cast<int32_t>(static_cast<unsigned>(year_month_day(day).day()));
  result.localMillis = millis;
  return result;
}
