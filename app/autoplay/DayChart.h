#pragma once

// A small picture of the day: the balance (green) and the customers served
// (blue) against simulated time, each scaled to its own range, on a grid.

#include <cstdint>
#include <vector>

#include "app/autoplay/DayReport.h"

namespace autoplay {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

RgbImage DrawDayChart(const std::vector<DaySample>& samples, int width = 480, int height = 240);

}  // namespace autoplay
