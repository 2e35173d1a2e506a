#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr int SignificantDigits = 15;
constexpr int LowestPlainExponent = -5;
constexpr int HighestPlainExponent = 14;

// A positive finite value rounded to 15 significant digits: the digits without trailing
// zeros and the decimal exponent of the first one.
struct DecimalDigits {
    char digits[SignificantDigits];
    int count = 0;
    int exponent = 0;
};

// to_chars rounds the exact binary value, so ties are genuine and go to even.
DecimalDigits roundToSignificantDigits(double magnitude) {
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(std::begin(buffer), std::end(buffer), magnitude,
                      std::chars_format::scientific, SignificantDigits - 1);
    const char* exponentMark = std::find(buffer, written.ptr, 'e');
    DecimalDigits decimal;
    for (const char* c = buffer; c != exponentMark; ++c)
        if (*c != '.')
            decimal.digits[decimal.count++] = *c;
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0')
        --decimal.count;
    const char* exponentText = exponentMark + 1;
    if (*exponentText == '+') // from_chars takes no plus sign
        ++exponentText;
    std::from_chars(exponentText, written.ptr, decimal.exponent);
    return decimal;
}

// The digits with the separator after the first `integerDigits`, when any digits follow;
// zeros fill up to the separator's place.
char* writeDigits(char* out, const DecimalDigits& decimal, int integerDigits,
                  char decimalSeparator) {
    const int whole = std::min(decimal.count, integerDigits);
    out = std::copy_n(decimal.digits, whole, out);
    out = std::fill_n(out, integerDigits - whole, '0');
    if (decimal.count > integerDigits) {
        *out++ = decimalSeparator;
        out = std::copy(decimal.digits + integerDigits, decimal.digits + decimal.count, out);
    }
    return out;
}

char* writePlain(char* out, const DecimalDigits& decimal, char decimalSeparator) {
    if (decimal.exponent >= 0)
        return writeDigits(out, decimal, decimal.exponent + 1, decimalSeparator);
    *out++ = '0';
    *out++ = decimalSeparator;
    out = std::fill_n(out, -decimal.exponent - 1, '0');
    return std::copy_n(decimal.digits, decimal.count, out);
}

char* writeExponent(char* out, const DecimalDigits& decimal, char decimalSeparator) {
    out = writeDigits(out, decimal, 1, decimalSeparator);
    *out++ = 'E';
    return std::to_chars(out, out + 8, decimal.exponent).ptr;
}

char* writeText(char* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

// Inputs a plain conversion to int64 would leave undefined: NaN gives 0, the rest saturate.
std::optional<std::int64_t> beyondInt64(double x) {
    constexpr double TwoTo63 = 9223372036854775808.0;
    if (std::isnan(x))
        return 0;
    if (x >= TwoTo63)
        return std::numeric_limits<std::int64_t>::max();
    if (x < -TwoTo63)
        return std::numeric_limits<std::int64_t>::min();
    return std::nullopt;
}

} // namespace

char* writeGeneral(char* out, double value, char decimalSeparator) {
    if (std::isnan(value))
        return writeText(out, "NAN");
    if (std::isinf(value))
        return writeText(out, value < 0 ? "-INF" : "INF");
    if (value == 0)
        return writeText(out, "0");
    if (value < 0)
        *out++ = '-';
    const DecimalDigits decimal = roundToSignificantDigits(std::fabs(value));
    const bool plain =
        decimal.exponent >= LowestPlainExponent && decimal.exponent <= HighestPlainExponent;
    return plain ? writePlain(out, decimal, decimalSeparator)
                 : writeExponent(out, decimal, decimalSeparator);
}

std::string formatGeneral(double value, char decimalSeparator) {
    char text[GeneralTextCapacity];
    return std::string(text, writeGeneral(text, value, decimalSeparator));
}

void appendGeneral(std::string& out, double value, char decimalSeparator) {
    char text[GeneralTextCapacity];
    out.append(text, writeGeneral(text, value, decimalSeparator));
}

// Conversion to integer truncates and the remainder x - whole is exact, so neither depends
// on the rounding mode.
std::int64_t Round(double x) {
    if (std::optional<std::int64_t> limit = beyondInt64(x))
        return *limit;
    std::int64_t whole = static_cast<std::int64_t>(x);
    double fraction = x - static_cast<double>(whole);
    double distance = std::fabs(fraction);
    bool awayFromZero = distance > 0.5 || (distance == 0.5 && whole % 2 != 0);
    if (awayFromZero)
        whole += fraction > 0 ? 1 : -1;
    return whole;
}

std::int64_t Trunc(double x) {
    if (std::optional<std::int64_t> limit = beyondInt64(x))
        return *limit;
    return static_cast<std::int64_t>(x);
}
