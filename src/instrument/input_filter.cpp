/*
 * Checks the texts of the settings edits. Spaces and tabs around a text are trimmed; integers are
 * parsed into a 64-bit value, and decimals are parsed after the user's separator is swapped for
 * '.'. The value must then pass the rule's range and zero test.
 */
#include "instrument/input_filter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool integerType(InputType type) {
    return type == InputType::SignedInteger || type == InputType::UnsignedInteger;
}

std::optional<double> integerNumber(std::string_view text) {
    const std::string_view plain = trimmed(text);
    std::int64_t value = 0;
    const char* end = plain.data() + plain.size();
    // The whole trimmed text must be the number: "12.5" stops at the dot and "+3" does not parse,
    // so both give none.
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (plain.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return double(value);
}

} // namespace

std::optional<double> decimalNumber(std::string_view text, char decimalSeparator) {
    std::string plain(trimmed(text));
    // With ',' as the separator, "1,5" becomes "1.5" and gives 1.5; any exponent is refused, so
    // "1e3" gives none.
    std::replace(plain.begin(), plain.end(), decimalSeparator, '.');
    if (plain.empty() || plain.find_first_of("eE") != std::string::npos)
        return std::nullopt;
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> ruleValue(const InputRule& rule, std::string_view text,
                                char decimalSeparator) {
    const std::optional<double> value =
        integerType(rule.type) ? integerNumber(text) : decimalNumber(text, decimalSeparator);
    // A value out of range, or any zero such as "0.0" under a rule whose zeroTaken is false, gives
    // none.
    if (!value || *value < rule.min || *value > rule.max || (*value == 0 && !rule.zeroTaken))
        return std::nullopt;
    return value;
}

bool shownAsFault(const InputRule& rule, std::string_view text, char decimalSeparator) {
    const std::string_view plain = trimmed(text);
    const std::string separator(1, decimalSeparator);
    // Partial input stays uncoloured while it is typed. With ',' as the separator, an empty edit,
    // "-", "," and "-," pass; any other text is red exactly when ruleValue refuses it.
    if (plain.empty() || plain == "-" || plain == separator || plain == "-" + separator)
        return false;
    return !ruleValue(rule, text, decimalSeparator);
}
