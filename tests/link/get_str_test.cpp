/*
 * Table-driven checks of GetStr. Each case expects the text between the first begin marker and the
 * first end marker after it. The result is empty when either marker is missing, the match is
 * case-sensitive, or nothing lies between the markers. The lambda passed to
 * INSTANTIATE_TEST_SUITE_P turns each case's name field into its test name.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/get_str.h"

namespace {

struct GetStrCase {
    const char* name;
    const char* source;
    const char* begin;
    const char* end;
    const char* expected;
};

class GetStrTest : public testing::TestWithParam<GetStrCase> {};

TEST_P(GetStrTest, CutsBetweenTheMarkers) {
    const GetStrCase& c = GetParam();
    EXPECT_EQ(GetStr(c.source, c.begin, c.end), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PortNames, GetStrTest,
    testing::Values(GetStrCase{"BetweenTheMarkers", "USB-SERIAL (COM12)", "COM", ")", "12"},
                    GetStrCase{"NoEndMarker", "USB-SERIAL (COM12", "COM", ")", ""},
                    GetStrCase{"FirstOccurrence", "Port (COM3) (COM4)", "COM", ")", "3"},
                    GetStrCase{"EndSearchedAfterBegin", "a) Port (COM7)", "COM", ")", "7"},
                    GetStrCase{"CaseSensitive", "usb-serial (com5)", "COM", ")", ""},
                    GetStrCase{"NoBeginMarker", "Serial (ttyUSB0)", "COM", ")", ""},
                    GetStrCase{"NothingBetween", "(COM)", "COM", ")", ""}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
