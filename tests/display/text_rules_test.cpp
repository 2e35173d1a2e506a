/*
 * Checks PrintTextString, which turns a float, a unit text, a length, two rates and a separator
 * into the text of one display cell. Each CellCase holds the call's arguments and the text it must
 * give, and the single parameterized test passes them straight through. Each instantiation gathers
 * cases for one rule: plain measurements, the move to the kilo unit, ties to even, cutting to the
 * length, the comma separator and a NaN. cellName turns each case into a readable test name built
 * from its value, its unit and any unusual length.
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
#include "base/packed_value.h"
#include "display/text_rules.h"

namespace {

// One call of PrintTextString and the text it must give; the fields follow the order of the call's
// arguments.
struct CellCase {
    float data;
    std::string unit;
    // Characters of the number kept, cut without rounding: 229.876 at length 6 becomes 229.87, and
    // at 0 or below only the unit is left.
    int length;
    float aRate;
    float bRate;
    char separator;
    std::string expected;
};

// gtest prints a failing parameter through this function; nine significant digits are enough to
// tell any two float values apart.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << std::setprecision(9) << c.data << " length " << c.length << " -> \"" << c.expected
        << '"';
}

// The length most cases ask for; a name mentions any other.
constexpr int UsualLength = 6;

// The value, its unit and any unusual length: "229_8764_V", "229_8764_V_Length3".
std::string cellName(const testing::TestParamInfo<CellCase>& info) {
    const CellCase& c = info.param;
    std::string name = numberName(c.data);
    if (const std::string unit = caseName(c.unit); !unit.empty())
        name += "_" + unit;
    // gtest needs the names within one instantiation to differ, and the Length cases all share
    // 229.8764 V, so only the length suffix tells them apart.
    if (c.length != UsualLength)
        name += "_Length" + integerName(c.length);
    return name;
}

class PrintTextStringTest : public testing::TestWithParam<CellCase> {};

TEST_P(PrintTextStringTest, GivesTheCellText) {
    const CellCase& c = GetParam();
    EXPECT_EQ(PrintTextString(valueOf(c.data), c.unit, c.length, c.aRate, c.bRate, c.separator),
              c.expected);
}

// With 100 in both rates, 123.456 is expected rounded at the second decimal to 123.46. With 1000,
// 229.8764 keeps three decimals as 229.876, and the length of 6 then cuts the last of them.
INSTANTIATE_TEST_SUITE_P(MeasurementCells, PrintTextStringTest,
                         testing::Values(CellCase{229.8764f, " V", 6, 1000, 1000, '.', "229.87 V"},
                                         CellCase{0.0f, " V", 6, 1000, 1000, '.', "0.0 V"},
                                         CellCase{1000.0f, " W", 6, 1000, 1000, '.', "1000.0 W"},
                                         CellCase{0.0312f * 10, " %", 6, 1000, 100, '.', "3.12 %"},
                                         CellCase{12.34567f, " A", 6, 10000, 10000, '.',
                                                  "12.345 A"},
                                         CellCase{123.456f, " deg", 6, 100, 100, '.', "123.46 deg"},
                                         CellCase{1.41421f, "  ", 6, 1000, 1000, '.', "1.414  "}),
                         cellName);

// Above 1000 in magnitude, strictly and before rounding, the value moves to the kilo unit.
INSTANTIATE_TEST_SUITE_P(
    KiloUnit, PrintTextStringTest,
    testing::Values(CellCase{1234.5f, " W", 6, 1000, 1000, '.', "1.235 K W"},
                    CellCase{-1234.5f, " W", 6, 1000, 1000, '.', "-1.235 K W"},
                    CellCase{2500.0f, " W", 6, 1000, 1000, '.', "2.5 K W"},
                    CellCase{static_cast<float>(3600), " S", 6, 1000, 1000, '.', "3.6 K S"},
                    CellCase{-1500.0f, " Var", 6, 1000, 1000, '.', "-1.5 K Var"},
                    CellCase{123456.7f, " W", 6, 1000, 1000, '.', "123.45 K W"},
                    CellCase{1000.0001f, " V", 6, 1000, 1000, '.', "1.0 K V"},
                    CellCase{-1000.0f, " W", 6, 1000, 1000, '.', "-1000. W"},
                    CellCase{999.9996f, " V", 6, 1000, 1000, '.', "1000.0 V"}),
    cellName);

// With 1 in both rates, 2.5 and -2.5 go to 2 and 3.5 goes to 4, the even neighbour; 0.0625 at 1000
// is 62.5 thousandths and becomes 0.062.
INSTANTIATE_TEST_SUITE_P(TiesToEven, PrintTextStringTest,
                         testing::Values(CellCase{2.5f, " V", 6, 1, 1, '.', "2.0 V"},
                                         CellCase{3.5f, " V", 6, 1, 1, '.', "4.0 V"},
                                         CellCase{-2.5f, " V", 6, 1, 1, '.', "-2.0 V"},
                                         CellCase{0.0625f, " V", 6, 1000, 1000, '.', "0.062 V"}),
                         cellName);

// The length cuts without rounding.
INSTANTIATE_TEST_SUITE_P(Length, PrintTextStringTest,
                         testing::Values(CellCase{229.8764f, " V", 3, 1000, 1000, '.', "229 V"},
                                         CellCase{9.99f, " V", 3, 1000, 1000, '.', "9.9 V"},
                                         CellCase{229.8764f, " V", 20, 1000, 1000, '.',
                                                  "229.876 V"},
                                         CellCase{229.8764f, " V", 0, 1000, 1000, '.', " V"},
                                         CellCase{229.8764f, " V", -3, 1000, 1000, '.', " V"}),
                         cellName);

// A whole number gains the separator in use, so a comma never meets a point.
INSTANTIATE_TEST_SUITE_P(CommaSeparator, PrintTextStringTest,
                         testing::Values(CellCase{0.0312f * 10, " %", 6, 1000, 100, ',', "3,12 %"},
                                         CellCase{0.0f, " V", 6, 1000, 1000, ',', "0,0 V"},
                                         CellCase{2500.0f, " W", 6, 1000, 1000, ',', "2,5 K W"},
                                         CellCase{-1500.0f, " Var", 6, 1000, 1000, ',',
                                                  "-1,5 K Var"}),
                         cellName);

// A NaN compares unequal to every number, and it is expected to print as zero with the usual one
// decimal.
INSTANTIATE_TEST_SUITE_P(GarbageValue, PrintTextStringTest,
                         testing::Values(CellCase{std::numeric_limits<float>::quiet_NaN(), " V", 6,
                                                  1000, 1000, '.', "0.0 V"}),
                         cellName);

} // namespace
