#pragma once

#include <optional>
#include <string_view>

// The key filter of the instrument settings page's edits: each edit takes numbers of one
// kind within one range, checked key by key.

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
};

struct KeyVerdict {
    bool accepted = false;
    // False when the value the key would give lies outside the range; the edit then shows
    // its text in red.
    bool inRange = true;
};

// The verdict on `key` (a character, or '\b' for backspace) about to be typed at the end of
// `text`. The range test comes first: on an empty text or "-" a digit counts as its own
// value and any other key as 0; otherwise a digit counts as the text with it appended and
// any other key as the text as it stands. A text that is no number counts as 0. Then the
// character test of the rule's type: digits and backspace always, "-" for signed types and
// "." (the `decimalSeparator`) for decimal types, each at most once in the text.
KeyVerdict filterKey(const InputRule& rule, std::string_view text, char key, char decimalSeparator);

// True when `text` as a whole (a paste, say) is something the keys could have typed: only
// characters of the rule's type, each sign and separator at most once, "-" only in front,
// and a value in range.
bool acceptsText(const InputRule& rule, std::string_view text, char decimalSeparator);

// The number `text` holds with `decimalSeparator` as its separator, blanks around it
// ignored; nothing when it holds no complete number.
std::optional<double> decimalNumber(std::string_view text, char decimalSeparator);
