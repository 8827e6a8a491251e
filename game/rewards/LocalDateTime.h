#pragma once

#include <cstdint>

// The local date and time the daily reward panel counts by: the day of the
// month for sign-ins, and the milliseconds since 1 January 1970 read on the
// local clock (so local midnight falls on whole days) for the stamina refill.
struct LocalDateTime {
  int32_t dayOfMonth = 1;
  int64_t localMillis = 0;

  // The machine's local time now.
  static LocalDateTime Now();
  // The date and time of a local-clock millisecond count.
  static LocalDateTime FromLocalMillis(int64_t millis);
};
