#pragma once

// The picture of the bot's day, readable at 100 %: a title; the balance
// (green, in $, left axis) and the customers served (blue, right axis)
// against simulated minutes; labelled ticks on all three axes; a legend; and
// an orange line where the store gained a level. Text is drawn with the
// built-in segment font of stb_easy_font, so no font file is needed.

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay/DayReport.h"

namespace autoplay {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The line colours, for anyone who looks for them in the picture.
struct ChartColors {
  static constexpr uint8_t Balance[3] = {30, 150, 60};
  static constexpr uint8_t Served[3] = {40, 90, 200};
  static constexpr uint8_t LevelUp[3] = {230, 130, 20};
};

// Non-finite values (a damaged save can hold NaN or infinity) are left out
// of the lines and the axes; they never reach an integer conversion.
RgbImage DrawDayChart(const std::vector<DaySample>& samples, int width = 960, int height = 540);

// Tick values for an axis over [lo, hi]: round steps of 1, 2 or 5 times a
// power of ten, about `count` of them, covering both ends. `integers` keeps
// steps at 1 or more. Empty for non-finite input.
std::vector<double> AxisTicks(double lo, double hi, int count, bool integers = false);
// A tick's label: as many decimals as the step needs, none for whole steps.
std::string TickLabel(double value, double step);

}  // namespace autoplay
