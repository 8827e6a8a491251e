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
// Fixed2 written at the end of `out`.
void AppendFixed2(std::string& out, float value);

// Money in whole cents. Cents(amount) rounds like Fixed2 (halves away from
// zero): Cents(14.400001f) = 1440. CentsText(1440) = "14.40", the text Fixed2
// shows for that amount. ParseCents reads a typed amount exactly, with no
// float in between: "14.4", "14.40" and "14.400" are 1440; an amount finer
// than a cent ("14.401"), an exponent or anything ParseFloat refuses is not
// an amount of money.
int64_t Cents(double amount);
std::string CentsText(int64_t cents);
std::optional<int64_t> ParseCents(std::string_view text);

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
