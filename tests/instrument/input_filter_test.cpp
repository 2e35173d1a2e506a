#include "instrument/input_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr InputRule Phase{InputType::SignedDecimal, -30, 30};
constexpr InputRule Ratio{InputType::SignedDecimal, -100000, 100000};
constexpr InputRule Crossover{InputType::UnsignedInteger, 0, 500};
constexpr InputRule Address{InputType::UnsignedInteger, 1, 255};

struct KeyCase {
    const char* name;
    InputRule rule;
    std::string text;
    char key;
    bool accepted;
    bool inRange;
};

class KeyFilter : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilter, RangeFirstThenCharacter) {
    const KeyCase& c = GetParam();
    const KeyVerdict verdict = filterKey(c.rule, c.text, c.key, '.');
    EXPECT_EQ(verdict.accepted, c.accepted);
    EXPECT_EQ(verdict.inRange, c.inRange);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilter,
    testing::Values(KeyCase{"AddressUpTo255", Address, "25", '5', true, true},
                    KeyCase{"Address256TurnsRed", Address, "25", '6', false, false},
                    KeyCase{"MinusInAnUnsignedField", Crossover, "", '-', false, true},
                    KeyCase{"SecondSeparator", Ratio, "1.5", '.', false, true},
                    KeyCase{"FirstSeparator", Ratio, "15", '.', true, true},
                    KeyCase{"DigitAfterALoneMinusCountsAlone", Phase, "-", '7', true, true},
                    KeyCase{"BackspaceOutOfRange", Phase, "45", '\b', false, false},
                    KeyCase{"BackspaceInRange", Phase, "4", '\b', true, true},
                    KeyCase{"LetterInRange", Phase, "4", 'x', false, true},
                    KeyCase{"SecondMinus", Phase, "-1", '-', false, true},
                    KeyCase{"NegativePhaseBeyond", Phase, "-3", '1', false, false},
                    KeyCase{"DigitOnEmpty", Crossover, "", '9', true, true}),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

TEST(KeyFilter, TheLocalesSeparatorIsTheOneAccepted) {
    EXPECT_TRUE(filterKey(Ratio, "1", ',', ',').accepted);
    EXPECT_FALSE(filterKey(Ratio, "1", '.', ',').accepted);
    EXPECT_FALSE(filterKey(Ratio, "1,5", ',', ',').accepted);
}

// A paste is held to the rules the keys are held to.
TEST(KeyFilter, PastedTextFollowsTheSameRules) {
    EXPECT_TRUE(acceptsText(Ratio, "-12.5", '.'));
    EXPECT_TRUE(acceptsText(Address, "255", '.'));
    EXPECT_FALSE(acceptsText(Address, "256", '.'));
    EXPECT_FALSE(acceptsText(Crossover, "-1", '.'));
    EXPECT_FALSE(acceptsText(Ratio, "1.2.3", '.'));
    EXPECT_FALSE(acceptsText(Ratio, "1-2", '.'));
    EXPECT_FALSE(acceptsText(Ratio, "12a", '.'));
    EXPECT_TRUE(acceptsText(Ratio, "", '.'));
}

} // namespace
