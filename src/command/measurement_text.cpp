/*
 * Turns one measurement log row, with an optional harmonic spectrum, into the JSON line or the
 * aligned text block that the window-less commands print. Both paths walk the global quantity
 * table in its order, indexing row.values by the same position. They then append the two range
 * names and, when harmonics are given, orders 0 to PrintedHarmonicOrders − 1 of the voltage and
 * current magnitude arrays. The JSON path keys each value with measurementKey and writes the
 * shortest round-trip number; the text path rounds with readableNumber.
 */
#include "command/measurement_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// A unit missing from the table also maps to an empty token, so its key is the bare identifier. Ah
// and Wh are listed with an empty token and get the same bare key.
std::string_view unitToken(std::string_view unit) {
    struct Token {
        std::string_view unit;
        std::string_view token;
    };
    static constexpr Token Tokens[] = {
        {"V", "v"},        {"A", "a"},   {"W", "w"},       {"VA", "va"},
        {"var", "var"},    {"Hz", "hz"}, {"%", "percent"}, {"deg", "deg"},
        {"\u03a9", "ohm"}, {"s", "s"},   {"Ah", ""},       {"Wh", ""},
    };
    for (const Token& token : Tokens)
        if (token.unit == unit)
            return token.token;
    return {};
}

// std::to_chars without a precision writes the shortest text that parses back to the same float,
// e.g. 0.1f as "0.1". NaN and infinities, which JSON cannot hold, become null.
void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Five significant digits in fixed notation, as a person reads a meter; what is less than
// a ten-thousandth reads 0.
std::string readableNumber(float value) {
    if (!std::isfinite(value))
        return "-";
    const double magnitude = std::abs(double(value));
    // Zero falls in here too, so log10 below never sees 0.
    if (magnitude < 1e-4)
        return "0";
    // decimals = 4 − floor(log10|v|), clamped to 0..6. For 219.99 the floor is 2, giving 2
    // decimals and "219.99". For 0.012345 the floor is −2, giving 6 and "0.012345". For 123456 the
    // result is −1, clamped to 0, giving "123456".
    const int decimals = std::clamp(4 - int(std::floor(std::log10(magnitude))), 0, 6);
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

std::string timeText(const LogRow& row) {
    std::string text;
    appendLocalTime(text, row.time);
    return text;
}

} // namespace

std::string measurementKey(const QuantityInfo& quantity) {
    std::string key(quantity.id);
    const std::string_view token = unitToken(quantity.unit);
    if (!token.empty())
        key.append("_").append(token);
    return key;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string measurementJson(const LogRow& row, std::uint64_t seq,
                            const HarmonicSpectra* harmonics) {
    // Fields come in a fixed order: time, seq, each quantity in table order, the two range names,
    // then the optional harmonic lists.
    std::string out = "{\"time\":" + jsonString(timeText(row)) + ",\"seq\":" + std::to_string(seq);
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        out += ",\"" + measurementKey(quantities()[k]) + "\":";
        appendNumber(out, row.values[k]);
    }
    out += ",\"voltage_range\":" + jsonString(row.voltageRangeName());
    out += ",\"current_range\":" + jsonString(row.currentRangeName());
    if (harmonics) {
        // Writes the key and a JSON array of exactly PrintedHarmonicOrders numbers, with commas
        // only between entries; a non-finite magnitude appears as null.
        const auto list = [&out](std::string_view key, const HarmonicMagnitudes& magnitudes) {
            out += ",\"" + std::string(key) + "\":[";
            for (int order = 0; order < PrintedHarmonicOrders; ++order) {
                if (order > 0)
                    out += ',';
                appendNumber(out, magnitudes[std::size_t(order)]);
            }
            out += ']';
        };
        list("voltage_harmonics_v", harmonics->U_Z_Data);
        list("current_harmonics_a", harmonics->I_Z_Data);
    }
    return out + "}";
}

std::string measurementTextBlock(const LogRow& row, std::uint64_t seq,
                                 const HarmonicSpectra* harmonics) {
    std::string out = "#" + std::to_string(seq) + "  " + timeText(row) + "\n";
    const auto line = [&out](std::string_view name, std::string_view value, std::string_view unit) {
        // The name is left-aligned in 16 columns, the value right-aligned in 14, then the unit
        // follows; snprintf cuts anything past the buffer.
        char text[128];
        std::snprintf(text, sizeof text, "  %-16.*s %14.*s %.*s", int(name.size()), name.data(),
                      int(value.size()), value.data(), int(unit.size()), unit.data());
        std::string shown = text;
        // An empty unit leaves a trailing space after the value; stripping it keeps the range
        // lines free of trailing blanks.
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        out += shown + "\n";
    };
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        const QuantityInfo& quantity = quantities()[k];
        const std::string value = readableNumber(row.values[k]);
        // The label is the third entry of the quantity's names table.
        line(quantity.names[std::size_t(2)], value, quantity.unit);
    }
    line("U Range", row.voltageRangeName(), {});
    line("I Range", row.currentRangeName(), {});
    if (harmonics) {
        const auto orderLine = [&out](const std::string& order, const std::string& voltage,
                                      const std::string& current) {
            // Columns are 5, 15 and 14 wide, all right-aligned, so the header "U (V)" sits over
            // the voltage values printed below it.
            char text[96];
            std::snprintf(text, sizeof text, "  %5s %15s %14s\n", order.c_str(), voltage.c_str(),
                          current.c_str());
            out += text;
        };
        orderLine("Order", "U (V)", "I (A)");
        for (int order = 0; order < PrintedHarmonicOrders; ++order)
            orderLine(std::to_string(order),
                      readableNumber(harmonics->U_Z_Data[std::size_t(order)]),
                      readableNumber(harmonics->I_Z_Data[std::size_t(order)]));
    }
    return out;
}
