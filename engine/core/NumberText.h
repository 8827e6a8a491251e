#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as the player sees and types them. Always the point as decimal
// separator, whatever the machine's locale.
namespace engine::NumberText {

// Shortest text that parses back to the same float: 2.5 -> "2.5", 3 -> "3",
// 700 -> "700", 0.1f -> "0.1". Plain digits for magnitudes in [1e-5, 1e15),
// exponent form outside that ("1e+20"). Negative zero prints "0" (it compares
// equal to zero anyway, and "-0" on a price tag looks broken). NaN and
// infinities print "nan", "inf", "-inf", which ParseFloat rejects.
std::string ShortestFloat(float value);

// Exactly two decimals, halves rounded away from zero on the float's exact
// value: 700 -> "700.00", -3.5 -> "-3.50", 0.125 -> "0.13". A value that
// rounds to zero prints "0.00", never "-0.00".
std::string Fixed2(float value);

// Parsing shared by all number fields. Accepted: optional surrounding ASCII
// whitespace, one optional leading '+' or '-', then the number and nothing
// else. Float forms: "12", "12.5", ".5", "5.", "1e5", "1.5E-3". Rejected:
// "", a second point, thousands separators, hex, "nan"/"inf", values too
// large for the type, and non-zero values so small they would read as zero.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// Decimal digits only (no point, no exponent), within the 32-bit range.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace engine::NumberText
