/*
 * Pins down two number helpers with table-driven cases. formatGeneral writes a double with up to
 * fifteen significant digits, in plain or E notation, using a given decimal separator. Round and
 * Trunc convert a double to int64, rounding ties to even or truncating toward zero; they saturate
 * at the int64 limits and give 0 for NaN. The integerCases table drives both the default-mode
 * tests and a fixture that switches the floating-point rounding mode in SetUp and restores
 * round-to-nearest in TearDown.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "base/case_names.h"
#include "base/number_text.h"

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

struct GeneralCase {
    double value;
    char separator;
    std::string expected;
};

// Hexfloat prints the exact bits, so cases that differ only in the last binary digit can be told
// apart in failures.
void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << std::hexfloat << c.value << " '" << c.separator << "' -> " << c.expected;
}

// The value by its shortest exact text: "229_876", "Minus2_25e20", "1_5eMinus6", "NaN".
std::string generalName(const testing::TestParamInfo<GeneralCase>& info) {
    return numberName(info.param.value);
}

class FormatGeneralTest : public testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, GivesFifteenSignificantDigits) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(formatGeneral(c.value, c.separator), c.expected);
}

// 0.1f widened to double keeps the float's error, which fifteen digits expose; 0.1 + 0.2 rounds
// back to 0.3 at fifteen digits. Trailing zeros are dropped, and plain notation covers 1e-5 up to
// 999999999999999.
INSTANTIATE_TEST_SUITE_P(
    PlainNotation, FormatGeneralTest,
    testing::Values(GeneralCase{static_cast<double>(0.1f), '.', "0.100000001490116"},
                    GeneralCase{1.0, '.', "1"}, GeneralCase{1000.0, '.', "1000"},
                    GeneralCase{100.0, '.', "100"}, GeneralCase{-3.0, '.', "-3"},
                    GeneralCase{229.876, '.', "229.876"}, GeneralCase{-0.5, '.', "-0.5"},
                    GeneralCase{0.1 + 0.2, '.', "0.3"},
                    GeneralCase{2.0 / 3, '.', "0.666666666666667"},
                    GeneralCase{0.000123, '.', "0.000123"}, GeneralCase{1e-5, '.', "0.00001"},
                    GeneralCase{1e14, '.', "100000000000000"},
                    GeneralCase{123456789012345.0, '.', "123456789012345"},
                    GeneralCase{999999999999999.0, '.', "999999999999999"}),
    generalName);

// Below 1e-5 and from 1E15 upward the E form is used, with a capital E, no plus sign and no
// leading exponent zeros. denorm_min shows that subnormal values keep fifteen digits too.
INSTANTIATE_TEST_SUITE_P(
    ExponentNotation, FormatGeneralTest,
    testing::Values(GeneralCase{1.5e-6, '.', "1.5E-6"},
                    GeneralCase{9.99999999999999e-6, '.', "9.99999999999999E-6"},
                    GeneralCase{1e15, '.', "1E15"}, GeneralCase{-2.25e20, '.', "-2.25E20"},
                    GeneralCase{1e100, '.', "1E100"},
                    GeneralCase{std::numeric_limits<double>::denorm_min(), '.',
                                "4.94065645841247E-324"}),
    generalName);

// The exponent that picks the notation is the one of the rounded value.
INSTANTIATE_TEST_SUITE_P(RoundingCrossesADecade, FormatGeneralTest,
                         testing::Values(GeneralCase{std::nextafter(1e-5, 0.0), '.', "0.00001"},
                                         GeneralCase{999999999999999.5, '.', "1E15"}),
                         generalName);

// Exactly representable values whose 16th significant digit is a final 5.
INSTANTIATE_TEST_SUITE_P(TiesToEven, FormatGeneralTest,
                         testing::Values(GeneralCase{1000000000000005.0, '.', "1E15"},
                                         GeneralCase{1000000000000015.0, '.',
                                                     "1.00000000000002E15"},
                                         GeneralCase{1234567890123.125, '.', "1234567890123.12"},
                                         GeneralCase{1234567890123.375, '.', "1234567890123.38"}),
                         generalName);

// Negative zero prints as "0" with no sign. NaN and the infinities print in capitals, with a sign
// only for minus infinity.
INSTANTIATE_TEST_SUITE_P(SpecialValues, FormatGeneralTest,
                         testing::Values(GeneralCase{0.0, '.', "0"}, GeneralCase{-0.0, '.', "0"},
                                         GeneralCase{Nan, '.', "NAN"}, GeneralCase{Inf, '.', "INF"},
                                         GeneralCase{-Inf, '.', "-INF"}),
                         generalName);

// The separator replaces only the decimal point, in plain and E forms alike; whole numbers carry
// none.
INSTANTIATE_TEST_SUITE_P(CommaSeparator, FormatGeneralTest,
                         testing::Values(GeneralCase{3.12, ',', "3,12"},
                                         GeneralCase{1.5e-6, ',', "1,5E-6"},
                                         GeneralCase{1000.0, ',', "1000"},
                                         GeneralCase{-0.00001, ',', "-0,00001"}),
                         generalName);

// One input with its expected Round and Trunc results; both fixtures below share these cases.
struct IntegerCase {
    double x;
    std::int64_t rounded;
    std::int64_t truncated;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << std::hexfloat << c.x;
}

// Covers halves rounding to even in both signs, and values one ulp either side of 2.5, such as
// 2.5000000000000004, which rounds to 3 but truncates to 2. It also covers halves near 2^51, where
// the spacing of doubles is still 0.5. At the ends, 2^63 saturates to Int64Max while -2^63 is
// exactly Int64Min.
const std::vector<IntegerCase> integerCases = {
    {0.0, 0, 0},
    {-0.0, 0, 0},
    {0.5, 0, 0},
    {-0.5, 0, 0},
    {1.5, 2, 1},
    {2.5, 2, 2},
    {3.5, 4, 3},
    {-2.5, -2, -2},
    {-3.5, -4, -3},
    {-2.7, -3, -2},
    {0.49999999999999994, 0, 0}, // floor(x + 0.5) would give 1
    {2.4999999999999996, 2, 2},
    {2.5000000000000004, 3, 2},
    {2251799813685248.5, 2251799813685248, 2251799813685248}, // 2^51 + 0.5, last halves
    {2251799813685249.5, 2251799813685250, 2251799813685249},
    {-2251799813685249.5, -2251799813685250, -2251799813685249},
    {9007199254740992.0, 9007199254740992, 9007199254740992}, // 2^53
    {9007199254740994.0, 9007199254740994, 9007199254740994},
    {9223372036854774784.0, 9223372036854774784, 9223372036854774784}, // below 2^63
    {9223372036854775808.0, Int64Max, Int64Max},                       // 2^63
    {-9223372036854775808.0, Int64Min, Int64Min},
    {1e300, Int64Max, Int64Max},
    {-1e300, Int64Min, Int64Min},
    {Inf, Int64Max, Int64Max},
    {-Inf, Int64Min, Int64Min},
    {Nan, 0, 0},
};

// The value by its shortest exact text: "Minus2_5", "2_4999999999999996", "MinusInf".
std::string integerCaseName(const testing::TestParamInfo<IntegerCase>& info) {
    return numberName(info.param.x);
}

class RoundTruncTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(RoundTruncTest, RoundGoesToNearestWithTiesToEven) {
    EXPECT_EQ(Round(GetParam().x), GetParam().rounded);
}

TEST_P(RoundTruncTest, TruncGoesTowardZero) {
    EXPECT_EQ(Trunc(GetParam().x), GetParam().truncated);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTruncTest, testing::ValuesIn(integerCases), integerCaseName);

class RoundTruncRoundingModeTest : public testing::TestWithParam<int> {
protected:
    // fesetround returns non-zero for a mode the platform does not support, and the assertion then
    // stops the test before any case runs.
    void SetUp() override { ASSERT_EQ(std::fesetround(GetParam()), 0); }
    // The floating-point environment outlives this test, so the default is restored for the tests
    // that follow.
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

// Under FE_UPWARD a conversion that follows the mode, such as std::nearbyint, would turn 2.5 into
// 3, so the table's 2 shows that Round rounds ties to even whatever the mode.
TEST_P(RoundTruncRoundingModeTest, ResultsDoNotDependOnTheMode) {
    for (const IntegerCase& c : integerCases) {
        EXPECT_EQ(Round(c.x), c.rounded) << std::hexfloat << c.x;
        EXPECT_EQ(Trunc(c.x), c.truncated) << std::hexfloat << c.x;
    }
}

std::string roundingModeName(const testing::TestParamInfo<int>& info) {
    // Turns each standard mode macro into a readable test name; any other value falls back to its
    // number.
    switch (info.param) {
    case FE_UPWARD:
        return "Upward";
    case FE_DOWNWARD:
        return "Downward";
    case FE_TOWARDZERO:
        return "TowardZero";
    case FE_TONEAREST:
        return "ToNearest";
    }
    return "Mode" + std::to_string(info.param);
}

// Round-to-nearest is left out here because the Table suite already runs under it.
INSTANTIATE_TEST_SUITE_P(DirectedModes, RoundTruncRoundingModeTest,
                         testing::Values(FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO), roundingModeName);

} // namespace
