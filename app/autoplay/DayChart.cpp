/*
 * Turns a day's samples into a chart held in memory as RGB bytes. DrawDayChart sets the margins,
 * gets round tick values from AxisTicks, takes each axis range from its outermost ticks and paints
 * through Canvas. Later drawing covers earlier drawing, so the order matters: grid and axes, level
 * marks, curves, then the legend. Non-finite values are dropped before a range is taken, and
 * ToPixel stands between computed coordinates and integer pixels.
 */
#include "app/autoplay/DayChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include <stb_easy_font.h>

namespace autoplay {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb FromArray(const uint8_t (&c)[3]) { return {c[0], c[1], c[2]}; }

constexpr Rgb White{255, 255, 255}, Ink{40, 40, 40}, Soft{110, 110, 110}, Grid{228, 228, 228};
constexpr Rgb BalanceColor = FromArray(ChartColors::Balance), ServedColor = FromArray(ChartColors::Served),
              LevelColor = FromArray(ChartColors::LevelUp);

// A coordinate as a pixel: never a conversion of NaN or of a value past int.
int ToPixel(double v) {
  if (!std::isfinite(v)) return 0;
  // The cap also bounds Line, which walks pixel by pixel: a value far outside its axis costs a
  // couple of million steps at worst, and adding a margin to the result cannot overflow an int.
  return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
}

class Canvas {
 public:
  explicit Canvas(RgbImage& image) : image_(image) {}

  // Pixels outside the image are dropped here, so Line and Text may be given coordinates that run
  // over the edge.
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* p = &image_.rgb[(static_cast<size_t>(y) * image_.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }

  // The right and bottom edges are exclusive, and an empty or inverted rectangle draws nothing.
  // Clamping first keeps the loops within the image, however large the rectangle is.
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image_.width), y1 = std::min(y1, image_.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Put(x, y, c);
  }

  // Bresenham, `thick` pixels wide downwards so a line reads at a glance;
  // `dash` > 0 draws every other run of that many pixels.
  void Line(int x0, int y0, int x1, int y1, Rgb c, int thick = 1, int dash = 0) {
    // dy is kept negative, so one error term serves both directions. From (0,0) to (3,1), err
    // starts at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int n = 0;; ++n) {
      // n counts steps along the line, not distance: with dash 4, steps 0 to 3 are drawn and 4 to
      // 7 skipped.
      if (dash <= 0 || (n / dash) % 2 == 0)
        for (int t = 0; t < thick; ++t) Put(x0, y0 + t, c);
      // Tested after drawing, so both end points are painted and a line of no length still leaves
      // a dot.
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

  // Text in stb_easy_font's segments, each font pixel `scale` pixels square.
  // Only printable ASCII reaches the font (its table has nothing else).
  static int TextWidth(const std::string& text, int scale) {
    std::string printable = Printable(text);
    return stb_easy_font_width(printable.data()) * scale;
  }
  static int TextHeight(int scale) { return 7 * scale; }

  void Text(int x, int y, const std::string& text, Rgb c, int scale) {
    std::string printable = Printable(text);
    // A quad is 4 vertices of 16 bytes, 64 bytes in all, so this allows 24 quads a character. The
    // extra 64 bytes keep the buffer non-empty for empty text.
    std::vector<char> quads(printable.size() * 64 * 24 + 64);
    const int count = stb_easy_font_print(0, 0, printable.data(), nullptr, quads.data(), static_cast<int>(quads.size()));
    for (int q = 0; q < count; ++q) {
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (int v = 0; v < 4; ++v) {
        // Each 16-byte vertex starts with x and y as floats. Only the bounding box of the four is
        // kept, which is the whole shape because the font's segments are axis-aligned rectangles.
        const float* p = reinterpret_cast<const float*>(quads.data() + (q * 4 + v) * 16);
        x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]);
        x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
      }
      Fill(x + ToPixel(x0 * scale), y + ToPixel(y0 * scale), x + ToPixel(x1 * scale), y + ToPixel(y1 * scale), c);
    }
  }

 private:
  static std::string Printable(const std::string& text) {
    std::string out;
    // Replacement goes byte by byte, so a UTF-8 character of two bytes becomes two question marks.
    // A line break is replaced as well, which keeps every text on one line.
    for (char ch : text) out += (ch >= 32 && ch <= 126) ? ch : '?';
    return out;
  }

  RgbImage& image_;
};

struct Range {
  double lo = 0, hi = 1;
};

// The finite values' range, or nothing when there are none.
std::optional<Range> FiniteRange(const std::vector<DaySample>& samples, const std::function<double(const DaySample&)>& value) {
  std::optional<Range> r;
  for (const DaySample& s : samples) {
    const double v = value(s);
    if (!std::isfinite(v)) continue;
    // The first finite value seeds both ends; starting from Range's default of 0 to 1 would pull
    // those numbers into the result.
    if (!r) r = Range{v, v};
    r->lo = std::min(r->lo, v);
    r->hi = std::max(r->hi, v);
  }
  return r;
}

}  // namespace

// Picks the smallest round step that is at least the even share of the range, then runs from the
// multiple below lo to the one above hi. For 0 to 30 with count 8 the share is 3.75, the step 5
// and the ticks 0, 5, ... 30.
std::vector<double> AxisTicks(double lo, double hi, int count, bool integers) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || count < 1) return {};
  if (hi < lo) std::swap(lo, hi);
  // A flat range is widened so that a step can be found: a balance that stays at 500 gets an axis
  // around 499.5 to 500.5.
  if (hi - lo < 1e-9 * std::max(1.0, std::abs(hi))) {
    lo -= integers ? 1 : 0.5;
    hi += integers ? 1 : 0.5;
  }
  const double raw = (hi - lo) / count;
  // At huge magnitudes the widening above is lost in rounding and raw stays 0, or hi - lo
  // overflows to infinity. Both end without ticks, and log10 is never given such a value.
  if (!std::isfinite(raw) || raw <= 0) return {};
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  // A range of 0 to 1 with count 5 gives a step of 0.2, which rounds to 0; the lower bound of 1
  // turns that into the ticks 0 and 1.
  if (integers) step = std::max(1.0, std::round(step));
  std::vector<double> ticks;
  // A hair over a round end (30.0003 minutes) does not add a step.
  const double first = std::floor(lo / step + 1e-3) * step, last = std::ceil(hi / step - 1e-3) * step;
  // Half a step of slack absorbs the error that repeated addition builds up, so the last tick is
  // not lost. The cap of 64 ends the loop even when step is too small to change t.
  for (double t = first; t <= last + step * 0.5 && ticks.size() < 64; t += step) ticks.push_back(t);
  return ticks;
}

std::string TickLabel(double value, double step) {
  if (!std::isfinite(value)) return "?";
  if (std::abs(value) >= 1e9) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
  }
  // A step of 0.5 gives ceil(0.30) = 1 decimal and 0.02 gives ceil(1.70) = 2. The small
  // subtraction keeps rounding noise from adding a decimal to an exact power such as 0.1.
  const int decimals = step >= 1 || step <= 0 || !std::isfinite(step)
                           ? 0
                           : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  char text[48];
  // A tick meant to be zero can come out of the additions as a tiny negative number, which would
  // print as "-0.0".
  std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step * 1e-6 ? 0.0 : value);
  return text;
}

RgbImage DrawDayChart(const std::vector<DaySample>& samples, int width, int height) {
  RgbImage image;
  // The size is forced into 16 to 8192 a side, so callers must read the dimensions from the
  // returned image rather than assume the ones they asked for.
  image.width = std::clamp(width, 16, 8192);
  image.height = std::clamp(height, 16, 8192);
  image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
  Canvas canvas(image);

  // Text and margins scale with the picture; 2 font pixels a pixel at 960×540.
  const int scale = std::clamp(std::min(image.width / 480, image.height / 270), 1, 4);
  const int textH = Canvas::TextHeight(scale);
  // Each margin is held to a third of the picture, so opposite margins cannot meet on a small one.
  // At 960×540 scale is 2, which gives left 120, right 864, top 74 and bottom 484.
  const int left = std::min(image.width / 3, 12 * scale + 8 * 6 * scale);
  const int right = image.width - std::min(image.width / 3, 12 * scale + 6 * 6 * scale);
  const int top = std::min(image.height / 3, 3 * textH + 16 * scale);
  const int bottom = image.height - std::min(image.height / 3, 2 * textH + 14 * scale);
  const int plotW = std::max(right - left, 1), plotH = std::max(bottom - top, 1);

  // A sample without a finite time has no place on the x axis. It is removed whole, so the curves
  // join its neighbours directly.
  std::vector<DaySample> finiteTime;
  for (const DaySample& s : samples)
    if (std::isfinite(s.time)) finiteTime.push_back(s);
  const auto minutes = FiniteRange(finiteTime, [](const DaySample& s) { return s.time / 60.0; });
  const double lastMinute = minutes ? minutes->hi : 0;

  char title[128];
  std::snprintf(title, sizeof title, "The bot's day: balance and customers served, %.0f simulated minutes",
                lastMinute);
  int titleScale = scale + 1;
  while (titleScale > 1 && Canvas::TextWidth(title, titleScale) > image.width - 16) --titleScale;
  canvas.Text((image.width - Canvas::TextWidth(title, titleScale)) / 2, 6 * scale, title, Ink, titleScale);

  // Axes and their ranges: time, money on the left, customers on the right.
  const auto money = FiniteRange(finiteTime, [](const DaySample& s) { return s.balance; });
  const auto served = FiniteRange(finiteTime, [](const DaySample& s) { return static_cast<double>(s.served); });
  const std::vector<double> xTicks = AxisTicks(0, std::max(lastMinute, 1.0), 8);
  const std::vector<double> moneyTicks = money ? AxisTicks(money->lo, money->hi, 5) : std::vector<double>{};
  const std::vector<double> servedTicks =
      served ? AxisTicks(0, std::max(served->hi, 1.0), 5, true) : std::vector<double>{};
  // Using the outermost ticks instead of the data's extremes keeps the curves inside the frame:
  // balances from 480 to 1230 get an axis from 400 to 1400. The fallback keeps X and Y from
  // dividing by zero when there are fewer than two ticks.
  auto span = [](const std::vector<double>& ticks, Range fallback) {
    return ticks.size() >= 2 ? Range{ticks.front(), ticks.back()} : fallback;
  };
  const Range xRange = span(xTicks, {0, 1}), moneyRange = span(moneyTicks, {0, 1}),
              servedRange = span(servedTicks, {0, 1});
  auto X = [&](double minute) { return left + ToPixel((minute - xRange.lo) / (xRange.hi - xRange.lo) * plotW); };
  // Rows count downwards, so larger values are subtracted from bottom. A balance of 900 on an axis
  // of 400 to 1400 sits half the plot height above it.
  auto Y = [&](double v, Range r) { return bottom - ToPixel((v - r.lo) / (r.hi - r.lo) * plotH); };

  const int tick = 4 * scale;
  for (double m : moneyTicks) {
    const int y = Y(m, moneyRange);
    canvas.Line(left, y, right, y, Grid);
    const std::string label = TickLabel(m, moneyTicks[1] - moneyTicks[0]);
    canvas.Line(left - tick, y, left, y, Ink);
    canvas.Text(left - tick - 3 * scale - Canvas::TextWidth(label, scale), y - textH / 2, label, Ink, scale);
  }
  for (double c : servedTicks) {
    const int y = Y(c, servedRange);
    canvas.Line(right, y, right + tick, y, Ink);
    canvas.Text(right + tick + 3 * scale, y - textH / 2, TickLabel(c, 1), Ink, scale);
  }
  for (double m : xTicks) {
    const int x = X(m);
    canvas.Line(x, bottom, x, bottom + tick, Ink);
    const std::string label = TickLabel(m, xTicks.size() >= 2 ? xTicks[1] - xTicks[0] : 1);
    canvas.Text(x - Canvas::TextWidth(label, scale) / 2, bottom + tick + 3 * scale, label, Ink, scale);
  }
  canvas.Line(left, bottom, right, bottom, Ink, 1);
  canvas.Line(left, top, left, bottom, Ink, 1);
  canvas.Line(right, top, right, bottom, Ink, 1);
  const std::string xTitle = "simulated time (minutes)";
  canvas.Text(left + (plotW - Canvas::TextWidth(xTitle, scale)) / 2, image.height - textH - 6 * scale, xTitle, Soft,
              scale);
  canvas.Text(left - Canvas::TextWidth("balance ($)", scale) / 2, top - textH - 5 * scale, "balance ($)", BalanceColor,
              scale);
  const std::string servedTitle = "customers served";
  canvas.Text(std::min(right - Canvas::TextWidth(servedTitle, scale) / 2, image.width - Canvas::TextWidth(servedTitle, scale) - 2),
              top - textH - 5 * scale, servedTitle, ServedColor, scale);

  // Level-ups: where a sample's level is above the one before.
  for (size_t i = 1; i < finiteTime.size(); ++i) {
    // Starting at the second sample leaves the day's first level unmarked. A jump of several
    // levels between two samples gets one line, labelled with the level reached.
    if (finiteTime[i].level <= finiteTime[i - 1].level) continue;
    const int x = X(finiteTime[i].time / 60.0);
    canvas.Line(x, top, x, bottom, LevelColor, 1, 4 * scale);
    const std::string label = "level " + std::to_string(finiteTime[i].level);
    canvas.Text(x + 3 * scale, top + 3 * scale, label, LevelColor, scale);
  }

  // The lines; a non-finite value breaks its line instead of bending it.
  auto plot = [&](const std::function<double(const DaySample&)>& value, Range r, Rgb colour) {
    for (size_t i = 1; i < finiteTime.size(); ++i) {
      const double a = value(finiteTime[i - 1]), b = value(finiteTime[i]);
      // Both ends must be finite, so one bad value removes the segments on either side of it. A
      // single sample draws no line at all.
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      canvas.Line(X(finiteTime[i - 1].time / 60.0), Y(a, r), X(finiteTime[i].time / 60.0), Y(b, r), colour, 2);
    }
  };
  if (money) plot([](const DaySample& s) { return s.balance; }, moneyRange, BalanceColor);
  if (served) plot([](const DaySample& s) { return static_cast<double>(s.served); }, servedRange, ServedColor);

  // The legend, in the plot's top left corner.
  const struct {
    const char* text;
    Rgb colour;
    // Half the dash length of the level lines in the plot, so that the short swatch still shows
    // several dashes.
    int dash;
  } legend[] = {{"balance ($, left)", BalanceColor, 0},
                {"customers served (right)", ServedColor, 0},
                {"store level gained", LevelColor, 2 * scale}};
  int legendW = 0;
  for (const auto& l : legend) legendW = std::max(legendW, Canvas::TextWidth(l.text, scale));
  const int row = textH + 5 * scale, swatch = 16 * scale, lx = left + 8 * scale, ly = top + 8 * scale;
  // The white box goes over the curves, hiding whatever runs beneath the legend so that its text
  // stays readable. The 3 here, in the loop and in the border lines must follow the number of
  // legend entries.
  canvas.Fill(lx, ly, lx + swatch + legendW + 14 * scale, ly + row * 3 + 6 * scale, White);
  for (int i = 0; i < 3; ++i) {
    const int y = ly + 4 * scale + i * row + textH / 2;
    canvas.Line(lx + 4 * scale, y, lx + 4 * scale + swatch, y, legend[i].colour, 2, legend[i].dash);
    canvas.Text(lx + 8 * scale + swatch, y - textH / 2, legend[i].text, Ink, scale);
  }
  canvas.Line(lx, ly, lx + swatch + legendW + 14 * scale, ly, Soft);
  canvas.Line(lx, ly + row * 3 + 6 * scale, lx + swatch + legendW + 14 * scale, ly + row * 3 + 6 * scale, Soft);
  canvas.Line(lx, ly, lx, ly + row * 3 + 6 * scale, Soft);
  canvas.Line(lx + swatch + legendW + 14 * scale, ly, lx + swatch + legendW + 14 * scale, ly + row * 3 + 6 * scale, Soft);
  return image;
}

}  // namespace autoplay
