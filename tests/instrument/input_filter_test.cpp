/*
 * Checks two functions against a set of field rules: ruleValue gives a text's number only when the
 * whole text is one the rule takes, and shownAsFault says whether the field should show red. Each
 * case pairs a rule and a text with both expected outcomes. An empty text, a lone minus or a minus
 * with the separator alone is no value but not red, so a field does not turn red while an entry is
 * still being typed. The separator is passed in, so the same text can be valid under one locale
 * and refused under another.
 */
#include "instrument/input_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each rule gives an input type, then the lowest and highest value taken; the cases below hold
// each end, e.g. "255" passes for Address and "256" fails.
constexpr InputRule Phase{InputType::SignedDecimal, -30, 30};
// Ratio is the only rule here with a fourth argument, false; its cases refuse "00" and "-0.0"
// while Phase takes "0".
constexpr InputRule Ratio{InputType::SignedDecimal, -100000, 100000, false};
// As an unsigned integer rule, Crossover refuses a decimal ("60.5") and a minus sign ("-1"), not
// only values above 500.
constexpr InputRule Crossover{InputType::UnsignedInteger, 0, 500};
constexpr InputRule Address{InputType::UnsignedInteger, 1, 255};

struct TextCase {
    const char* name;
    InputRule rule;
    std::string text;
    std::optional<double> value;
    // Whether shownAsFault is expected to mark this text; a text can have no value and still not
    // be red.
    bool red;
};

class FieldText : public testing::TestWithParam<TextCase> {};

// A text is taken as it was typed: its whole value, or none and red, never part of it.
TEST_P(FieldText, HoldsItsWholeValueOrShowsRed) {
    const TextCase& c = GetParam();
    // The third argument is the decimal separator; all parameterised cases use '.'.
    EXPECT_EQ(ruleValue(c.rule, c.text, '.'), c.value);
    EXPECT_EQ(shownAsFault(c.rule, c.text, '.'), c.red);
}

// The name lambda turns each case's name into the test's name, so a failure names the case rather
// than an index.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldText,
    testing::Values(TextCase{"AddressAtItsEnd", Address, "255", 255, false},
                    TextCase{"AddressBeyond", Address, "256", std::nullopt, true},
                    TextCase{"AddressWithLetters", Address, "3x7y9", std::nullopt, true},
                    TextCase{"PhaseWithLetters", Phase, "-45.5abc", std::nullopt, true},
                    TextCase{"PhaseBeyond", Phase, "-45.5", std::nullopt, true},
                    TextCase{"PhaseInRange", Phase, " -4.5 ", -4.5, false},
                    TextCase{"CrossoverBeyond", Crossover, "600", std::nullopt, true},
                    TextCase{"CrossoverDecimal", Crossover, "60.5", std::nullopt, true},
                    TextCase{"CrossoverNegative", Crossover, "-1", std::nullopt, true},
                    TextCase{"RatioInExponentForm", Ratio, "-1.5e5", std::nullopt, true},
                    TextCase{"RatioTwoSeparators", Ratio, "1.2.3", std::nullopt, true},
                    TextCase{"RatioZeroWritten00", Ratio, "00", std::nullopt, true},
                    TextCase{"RatioZeroWithDecimals", Ratio, "-0.0", std::nullopt, true},
                    TextCase{"PhaseZero", Phase, "0", 0, false},
                    TextCase{"EmptyIsNoValueYet", Ratio, "", std::nullopt, false},
                    TextCase{"ALoneMinusIsOnItsWay", Ratio, "-", std::nullopt, false},
                    TextCase{"ALoneSeparatorIsOnItsWay", Ratio, "-.", std::nullopt, false}),
    [](const testing::TestParamInfo<TextCase>& test) { return std::string(test.param.name); });

// The same text "1,5" is 1.5 with ',' as separator but no value and red with '.', so the separator
// must come from the locale and not be fixed.
TEST(FieldText, TheLocalesSeparatorIsTaken) {
    EXPECT_EQ(ruleValue(Ratio, "1,5", ','), 1.5);
    EXPECT_EQ(ruleValue(Ratio, "1,5", '.'), std::nullopt);
    EXPECT_TRUE(shownAsFault(Ratio, "1,5", '.'));
    // With ',' as separator, "-," is an entry on its way, as "-." is with '.'.
    EXPECT_FALSE(shownAsFault(Ratio, "-,", ','));
}

} // namespace
