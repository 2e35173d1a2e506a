/*
 * Checks devicePathForPort. A port listed with a non-empty path in the settings map gets that
 * path. Otherwise ports 1 to 32, 33 to 64 and 65 to 96 map to ttyS, ttyUSB and ttyACM devices
 * numbered from 0. Every other number gives an empty string.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/case_names.h"
#include "serial/port_names.h"

namespace {

// Port 33 has an empty path here, and its case expects /dev/ttyUSB0 from the default rule, so an
// empty entry counts as unset.
const PortDevicePaths FromSettings = {
    {5, "/dev/serial/by-id/usb-Analyzer_0001-if00"},
    {200, "/dev/pts/7"},
    {33, ""}, // a key left empty in the settings file
};

struct PortCase {
    int number;
    const char* expected;
};

void PrintTo(const PortCase& c, std::ostream* out) {
    *out << "port " << c.number;
}

// PortCase has no label of its own, so each instance is named from its number, for example Port64.
std::string portName(const testing::TestParamInfo<PortCase>& info) {
    return "Port" + integerName(info.param.number);
}

class DevicePathForPort : public testing::TestWithParam<PortCase> {};

TEST_P(DevicePathForPort, FollowsTheSettingsThenTheDefaultRule) {
    EXPECT_EQ(devicePathForPort(GetParam().number, FromSettings), GetParam().expected);
}

// For example, port 64 is the 32nd port of the second range (64 minus 33 is 31), so it gives
// /dev/ttyUSB31. Port 97 lies past the last range, so it gives an empty string.
INSTANTIATE_TEST_SUITE_P(PortNames, DevicePathForPort,
                         testing::Values(PortCase{1, "/dev/ttyS0"}, PortCase{2, "/dev/ttyS1"},
                                         PortCase{32, "/dev/ttyS31"}, PortCase{33, "/dev/ttyUSB0"},
                                         PortCase{64, "/dev/ttyUSB31"},
                                         PortCase{65, "/dev/ttyACM0"},
                                         PortCase{96, "/dev/ttyACM31"}, PortCase{97, ""},
                                         PortCase{255, ""}, PortCase{0, ""}, PortCase{-1, ""},
                                         PortCase{256, ""},
                                         PortCase{5, "/dev/serial/by-id/usb-Analyzer_0001-if00"},
                                         PortCase{200, "/dev/pts/7"}),
                         portName);

} // namespace
