#include "instrument/input_filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool signedType(InputType type) {
    return type == InputType::SignedDecimal || type == InputType::SignedInteger;
}

bool decimalType(InputType type) {
    return type == InputType::SignedDecimal || type == InputType::UnsignedDecimal;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool inRange(const InputRule& rule, double value) {
    return value >= rule.min && value <= rule.max;
}

// The value the range test reads for `key` typed after `text`.
double valueWithKey(std::string_view text, char key, char decimalSeparator) {
    if (text.empty() || text == "-")
        return isDigit(key) ? key - '0' : 0;
    const std::string typed = isDigit(key) ? std::string(text) + key : std::string(text);
    return decimalNumber(typed, decimalSeparator).value_or(0);
}

bool characterAccepted(InputType type, std::string_view text, char key, char decimalSeparator) {
    if (key == '\b' || isDigit(key))
        return true;
    const std::string_view kept = trimmed(text);
    if (key == '-' && signedType(type))
        return kept.find('-') == std::string_view::npos;
    if (key == decimalSeparator && decimalType(type))
        return kept.find(decimalSeparator) == std::string_view::npos;
    return false;
}

} // namespace

std::optional<double> decimalNumber(std::string_view text, char decimalSeparator) {
    std::string plain(trimmed(text));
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

KeyVerdict filterKey(const InputRule& rule, std::string_view text, char key,
                     char decimalSeparator) {
    if (!inRange(rule, valueWithKey(text, key, decimalSeparator)))
        return {false, false};
    return {characterAccepted(rule.type, text, key, decimalSeparator), true};
}

bool acceptsText(const InputRule& rule, std::string_view text, char decimalSeparator) {
    std::string typed;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char key = text[k];
        if (key == '-' && k != 0)
            return false;
        if (!characterAccepted(rule.type, typed, key, decimalSeparator) || key == '\b')
            return false;
        typed += key;
    }
    // What a number starts with is still on its way to one.
    const std::string separator(1, decimalSeparator);
    if (typed.empty() || typed == "-" || typed == separator || typed == "-" + separator)
        return true;
    const std::optional<double> value = decimalNumber(typed, decimalSeparator);
    return value && inRange(rule, *value);
}
