#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::NumberText {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a whole number of cents written with their point: "5" ->
// "0.05", "1440" -> "14.40".
void AppendCentDigits(std::string& out, bool negative, std::string_view digits) {
  if (negative) out += '-';
  if (digits.size() < 3) {
    out += "0.";
    out.append(2 - digits.size(), '0');
    out.append(digits);
    return;
  }
  out.append(digits.substr(0, digits.size() - 2));
  out += '.';
  out.append(digits.substr(digits.size() - 2));
}

// Strips the spaces and a leading '+'; from_chars takes '-' itself. Returns
// false when what is left cannot start a plain decimal number, which is what
// keeps "nan", "inf", "+-1" and "" out.
bool Prepare(std::string_view& text, bool allowPoint) {
  text = Trim(text);
  std::string_view body = text;
  if (!body.empty() && body.front() == '+') {
    text.remove_prefix(1);
    body.remove_prefix(1);
  } else if (!body.empty() && body.front() == '-') {
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  return IsDigit(body.front()) || (allowPoint && body.front() == '.');
}

template <typename T>
std::optional<T> ParseReal(std::string_view text) {
  if (!Prepare(text, true)) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string ShortestFloat(float value) {
  if (value == 0.0f) return "0";  // also turns -0 into "0"
  char buffer[64];
  const float magnitude = std::fabs(value);
  std::to_chars_result result;
  if (std::isfinite(value) && magnitude >= 1e-5f && magnitude < 1e15f)
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void AppendFixed2(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += ShortestFloat(value);
    return;
  }
  // A float times 100 is exact in a double (24 + 7 bits), so the rounding
  // below sees the float's true value, not a decimal approximation of it.
  const double cents = std::round(static_cast<double>(value) * 100.0);
  const double magnitude = std::fabs(cents);
  char buffer[64];
  const std::to_chars_result result =
      magnitude < 1e15 ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(magnitude))
                       : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
  AppendCentDigits(out, cents < 0, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::string Fixed2(float value) {
  std::string text;
  AppendFixed2(text, value);
  return text;
}

int64_t Cents(double amount) { return std::llround(amount * 100.0); }

std::string CentsText(int64_t cents) {
  // The magnitude as unsigned: the lowest int64 has no positive counterpart.
  const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buffer[24];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  std::string text;
  AppendCentDigits(text, cents < 0, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
  return text;
}

std::optional<int64_t> ParseCents(std::string_view text) {
  if (!Prepare(text, true)) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (const char c : whole)
    if (!IsDigit(c)) return std::nullopt;
  for (const char c : fraction)
    if (!IsDigit(c)) return std::nullopt;
  // Digits past the cents must all be zeros.
  for (size_t i = 2; i < fraction.size(); ++i)
    if (fraction[i] != '0') return std::nullopt;
  // Up to a trillion: more than any balance, well inside int64 once times 100.
  if (whole.size() > 13) return std::nullopt;
  int64_t cents = 0;
  for (const char c : whole) cents = cents * 10 + (c - '0');
  for (size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return negative ? -cents : cents;
}

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<int32_t> ParseInt32(std::string_view text) {
  if (!Prepare(text, false)) return std::nullopt;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace engine::NumberText
