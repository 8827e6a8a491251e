/*
 * One pass from left to right copies text into `plain` and leaves out the tags it recognises,
 * while a stack of colours lets a closing tag return to the enclosing colour. A run is closed just
 * before the stack changes and once at the end, so it gets the colour that was in force while its
 * bytes were copied.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine {

namespace {

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Six digits leave alpha at 1.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
    // The end pointer check rejects pairs such as "1G", where parsing stops after one digit
    // without an error.
    if (ec != std::errc() || ptr != hex.data() + 2 * i + 2) return std::nullopt;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

RichText RichText::Parse(std::string_view text) {
  RichText out;
  std::vector<std::optional<Color>> stack;
  auto current = [&]() { return stack.empty() ? std::optional<Color>{} : stack.back(); };
  auto cut = [&]() {
    const size_t begin = out.runs.empty() ? 0 : out.runs.back().end;
    // Tags with no text between them add no empty run.
    if (out.plain.size() > begin) out.runs.push_back({begin, out.plain.size(), current()});
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        if (tag.starts_with("color=#")) {
          if (auto color = ParseHexColor(tag.substr(7))) {
            cut();
            stack.push_back(color);
            i = close + 1;
            continue;
          }
        } else if (tag == "/color" && !stack.empty()) {
          cut();
          stack.pop_back();
          i = close + 1;
          continue;
        } else if (tag == "b" || tag == "/b") {
          i = close + 1;
          continue;
        }
      }
    }
    // Only this one character is copied, so a tag right behind a stray '<' is still found: "<<b>"
    // leaves "<".
    out.plain.push_back(text[i]);
    ++i;
  }
  cut();
  return out;
}

}  // namespace engine
