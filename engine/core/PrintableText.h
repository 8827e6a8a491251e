#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` safe to print on a terminal, on one line: control characters (C0,
// DEL and C1, line breaks and tabs too) become "\u001B"-style escapes and
// bytes that are not UTF-8 become "\xFF"-style ones; everything else,
// Chinese included, stays as it is. Saved and shipped text reaches the log,
// and an escape sequence in it would drive the player's terminal.
std::string PrintableText(std::string_view text);

// True when PrintableText would leave `text` as it is.
bool IsPrintable(std::string_view text);

}  // namespace engine
