#include "app/autoplay/DayChart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace autoplay {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

void Put(RgbImage& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// Bresenham, two pixels thick so the line reads at a glance.
void Line(RgbImage& image, int x0, int y0, int x1, int y1, Rgb c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Put(image, x0, y0, c);
    Put(image, x0, y0 + 1, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

RgbImage DrawDayChart(const std::vector<DaySample>& samples, int width, int height) {
  RgbImage image;
  image.width = std::max(width, 16);
  image.height = std::max(height, 16);
  image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
  const int margin = 8;
  const int left = margin, right = image.width - margin, top = margin, bottom = image.height - margin;
  const Rgb grid{225, 225, 225}, axis{90, 90, 90};
  for (int i = 0; i <= 4; ++i) {
    const int y = top + (bottom - top) * i / 4;
    Line(image, left, y, right, y, grid);
  }
  Line(image, left, bottom, right, bottom, axis);
  Line(image, left, top, left, bottom, axis);
  if (samples.size() < 2) return image;

  const float t0 = samples.front().time, t1 = std::max(samples.back().time, t0 + 1e-3f);
  auto plot = [&](const std::function<float(const DaySample&)>& value, Rgb colour) {
    float lo = value(samples.front()), hi = lo;
    for (const DaySample& s : samples) {
      const float v = value(s);
      if (std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    if (hi - lo < 1e-3f) hi = lo + 1;
    auto px = [&](const DaySample& s) { return left + static_cast<int>((s.time - t0) / (t1 - t0) * (right - left)); };
    auto py = [&](const DaySample& s) {
      const float v = std::isfinite(value(s)) ? value(s) : lo;
      return bottom - static_cast<int>((v - lo) / (hi - lo) * (bottom - top));
    };
    for (size_t i = 1; i < samples.size(); ++i)
      Line(image, px(samples[i - 1]), py(samples[i - 1]), px(samples[i]), py(samples[i]), colour);
  };
  plot([](const DaySample& s) { return s.balance; }, Rgb{30, 150, 60});
  plot([](const DaySample& s) { return static_cast<float>(s.served); }, Rgb{40, 90, 200});
  return image;
}

}  // namespace autoplay
