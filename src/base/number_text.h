#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Up to 15 significant digits of `value`, correctly rounded (ties to even), without trailing
// zeros; plain notation for decimal exponents -5..14, otherwise "1.5E-6" style. Zero is "0",
// NaN "NAN", infinities "INF" and "-INF". `decimalSeparator` replaces '.'.
std::string formatGeneral(double value, char decimalSeparator = '.');
// The same text appended to `out`, for writers of many numbers.
void appendGeneral(std::string& out, double value, char decimalSeparator = '.');

// Room for the longest general text, "-1.23456789012345E-308".
inline constexpr std::size_t GeneralTextCapacity = 24;
// Writes the general text at `out` (GeneralTextCapacity chars at most) and returns its end.
char* writeGeneral(char* out, double value, char decimalSeparator = '.');

// Nearest integer with ties to even, whatever the floating-point rounding mode; NaN gives 0
// and values beyond the int64 range saturate at its limits.
std::int64_t Round(double x);

// Integer part (toward zero); NaN gives 0 and values beyond the int64 range saturate.
std::int64_t Trunc(double x);
