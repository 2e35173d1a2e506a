/*
 * Formats a value for a value cell: it scales values above 1000 to kilo, rounds through the two
 * rates, forces a decimal and cuts the number. The unit is appended after the cut, so " K" and the
 * unit are never cut off.
 */
#include "display/text_rules.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"

namespace {

constexpr float Kilo = 1000.0f;
constexpr std::string_view KiloPrefix = " K";

} // namespace

std::string PrintTextString(float Data, std::string_view UnitStr, int StrLength, float aRate,
                            float bRate, char decimalSeparator) {
    float v = Data;
    std::string unit(UnitStr);
    // Strictly greater, so exactly 1000 stays "1000.0" without " K". 1500 with " V" becomes 1.5
    // with unit " K V".
    if (std::fabs(v) > Kilo) {
        v = v / Kilo;
        unit.insert(0, KiloPrefix);
    }
    std::int64_t n = Round(static_cast<double>(v) * static_cast<double>(aRate));
    double q = static_cast<double>(n) / static_cast<double>(bRate);

    std::string text = formatGeneral(q, decimalSeparator);
    if (text.find(decimalSeparator) == std::string::npos) {
        text += decimalSeparator;
        text += '0';
    }
    // A negative StrLength is treated as 0, which leaves only the unit.
    text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(StrLength, 0))));
    return text + unit;
}
