#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Names of value-parameterised cases, made of the case alone: letters, digits and '_', the
// same from run to run, so that a case can be picked by its name.

namespace case_names {

inline bool isAsciiLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The word for a sign that carries meaning in a case; empty for one that only separates.
inline std::string_view signWord(char c) {
    switch (c) {
    case '=':
        return "Equals";
    case ';':
        return "Semicolon";
    case '#':
        return "Hash";
    case '[':
        return "OpenBracket";
    case ']':
        return "CloseBracket";
    case '&':
        return "And";
    case '%':
        return "Percent";
    case '+':
        return "Plus";
    default:
        return {};
    }
}

} // namespace case_names

// A description in words as a CamelCase name: "one byte short" gives "OneByteShort",
// "';' comment" "SemicolonComment", "0.4 ms after" "0_4MsAfter", "2020-03-26" "2020_03_26".
inline std::string caseName(std::string_view words) {
    using namespace case_names;
    std::string name;
    bool wordStarts = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char c = words[i];
        if (isAsciiLetterOrDigit(c)) {
            if (wordStarts && isAsciiDigit(c) && !name.empty() && isAsciiDigit(name.back()))
                name += '_';
            name += wordStarts && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            wordStarts = false;
        } else if (c == '\'' && !wordStarts && i + 1 < words.size() &&
                   isAsciiLetterOrDigit(words[i + 1])) {
            // An apostrophe inside a word, as in "page's".
        } else {
            name += signWord(c);
            wordStarts = true;
        }
    }
    return name;
}

// A text exactly as it is: runs of letters, digits and '_' kept, every other character
// spelled out, all joined by '_': "  x=1" gives "Blank_Blank_x_Equals_1", "" "Empty".
inline std::string textName(std::string_view text) {
    using namespace case_names;
    if (text.empty())
        return "Empty";
    std::string name;
    bool inRun = false;
    for (const char c : text) {
        if (isAsciiLetterOrDigit(c) || c == '_') {
            if (!inRun && !name.empty())
                name += '_';
            name += c;
            inRun = true;
            continue;
        }
        if (!name.empty())
            name += '_';
        inRun = false;
        switch (c) {
        case ' ':
            name += "Blank";
            break;
        case '\t':
            name += "Tab";
            break;
        case '\r':
            name += "CR";
            break;
        case '\n':
            name += "LF";
            break;
        case '\0':
            name += "Nul";
            break;
        case '"':
            name += "Quote";
            break;
        case '\'':
            name += "Apostrophe";
            break;
        case '-':
            name += "Minus";
            break;
        case '.':
            name += "Point";
            break;
        default:
            if (signWord(c).empty())
                name += "Char" + std::to_string(static_cast<unsigned char>(c));
            else
                name += signWord(c);
        }
    }
    return name;
}

// A whole number: "42", "Minus3".
inline std::string integerName(long long number) {
    return number < 0 ? "Minus" + std::to_string(-number) : std::to_string(number);
}

// A number by its shortest exact text: "2_5", "Minus0_5", "1000_0", "1e15", "1_5eMinus6",
// "Minus0_0", "NaN", "MinusInf". Whole numbers keep a "_0", so no name is digits only.
template <typename Number>
std::string numberName(Number number) {
    if (std::isnan(number))
        return "NaN";
    std::string name = std::signbit(number) ? "Minus" : "";
    number = std::fabs(number);
    if (std::isinf(number))
        return name + "Inf";
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
    const std::string_view shortest(text, static_cast<std::size_t>(written.ptr - text));
    const std::size_t e = shortest.find('e');
    const std::string_view mantissa = shortest.substr(0, e);
    if (const std::size_t point = mantissa.find('.'); point != std::string_view::npos)
        name +=
            std::string(mantissa.substr(0, point)) + "_" + std::string(mantissa.substr(point + 1));
    else
        name += std::string(mantissa) + (e == std::string_view::npos ? "_0" : "");
    if (e != std::string_view::npos) {
        std::string_view exponent = shortest.substr(e + 1);
        name += "e";
        if (exponent.front() == '-')
            name += "Minus";
        if (exponent.front() == '-' || exponent.front() == '+')
            exponent.remove_prefix(1);
        while (exponent.size() > 1 && exponent.front() == '0')
            exponent.remove_prefix(1);
        name += exponent;
    }
    return name;
}

// Names a case by its description, the field `what`: a name generator for any case struct
// that has one.
inline constexpr auto byWhat = [](const auto& info) { return caseName(info.param.what); };
