/*
 * Walks text one UTF-8 sequence at a time and escapes what would not print plainly. Sequence
 * measures and decodes the bytes at an index, and both public functions advance by the length it
 * returns. Sharing it and IsControl keeps the check and the conversion in agreement.
 */
#include "engine/core/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence at `i` and its code point;
// 0 when the bytes there are not one.
size_t Sequence(std::string_view text, size_t i, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length;
  uint32_t least;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; the loop below would otherwise
  // read past the view.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past U+10FFFF: C0 80 decodes to 0, below the
  // 0x80 that two bytes must reach.
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    const size_t length = Sequence(text, i, codePoint);
    char escape[8];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[i])));
      out += escape;
      // Skips one byte only, so a good character after a broken lead survives: C3 41 gives "\xC3"
      // and then "A".
      ++i;
    } else if (IsControl(codePoint)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(codePoint));
      out += escape;
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

bool IsPrintable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    const size_t length = Sequence(text, i, codePoint);
    if (length == 0 || IsControl(codePoint)) return false;
    i += length;
  }
  return true;
}

}  // namespace engine
