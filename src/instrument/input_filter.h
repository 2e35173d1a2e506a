#pragma once

#include <optional>
#include <string_view>

// The numbers the instrument settings page's edits take: each edit takes numbers of one kind
// within one range. An edit holds whatever is typed into it; a text that is no such number
// shows red, and is refused with the field's message when it would be sent.

enum class InputType {
    SignedDecimal = 0,
    UnsignedDecimal = 1,
    SignedInteger = 2,
    UnsignedInteger = 3
};

struct InputRule {
    InputType type;
    double min;
    double max;
    bool zeroTaken = true; // false: zero, however written, is no value of the rule
};

// The value `text` holds as a number of `rule`'s kind within its range, blanks around it
// ignored; nothing for a text that holds none (empty, no number, a decimal where an integer
// is taken, outside the range, a zero the rule does not take).
std::optional<double> ruleValue(const InputRule& rule, std::string_view text,
                                char decimalSeparator);

// True when an edit of `rule` shows `text` red: it holds no value of the rule and is not the
// beginning of a number being typed (empty, a lone "-" or separator, "-" and separator).
bool shownAsFault(const InputRule& rule, std::string_view text, char decimalSeparator);

// The number `text` holds with `decimalSeparator` as its separator, blanks around it
// ignored; nothing when it holds no complete number.
std::optional<double> decimalNumber(std::string_view text, char decimalSeparator);
