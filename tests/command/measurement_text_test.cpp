// A measurement as the commands print it: the JSON line programs read, and the table a person
// reads.
#include <gmock/gmock.h>

#include <chrono>
#include <limits>
#include <set>

#include "base/time_zone.h"
#include "command/measurement_text.h"
#include "files/known_measurement.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// A fixed instant, 08:30:00.250 UTC, so no expected text depends on when the test runs.
const LogClock::time_point Winter = sys_days{2026y / 12 / 13} + 8h + 30min + 250ms;

// Written by hand from the known measurement: THD in percent, the shortest text that reads
// back into each float, the keys with their units.
TEST(MeasurementJson, IsOneLineWithEveryQuantityUnderItsNameAndUnit) {
    // A POSIX TZ rule one hour east of UTC with summer time from the last Sunday of March to the
    // last Sunday of October; December falls in standard time, so the 08:30 UTC instant is written
    // as 09:30 with +01:00.
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The second argument becomes "seq", and the two range texts come out as given.
    EXPECT_EQ(measurementJson(logRowOf(knownMeasurement(), Winter, "600 V", "2.0 A"), 7),
              "{\"time\":\"2026-12-13T09:30:00.250+01:00\",\"seq\":7,"
              "\"voltage_rms_v\":229.8764,\"voltage_peak_v\":325.5,\"voltage_dc_v\":0.25,"
              "\"frequency_hz\":50,\"voltage_crest_factor\":1.375,\"voltage_thd_percent\":6.25,"
              "\"current_rms_a\":0.1,\"current_peak_a\":2,\"current_dc_a\":-0.125,"
              "\"phase_deg\":-30,\"current_crest_factor\":1.5,\"current_thd_percent\":0,"
              "\"active_power_w\":1000,\"apparent_power_va\":1250.5,"
              "\"reactive_power_var\":-750.25,\"power_factor\":0.8,\"impedance_ohm\":12.5,"
              "\"ampere_hours\":1e-06,\"watt_hours\":123456792,\"integration_time_s\":3600,"
              "\"average_power_w\":0,\"voltage_range\":\"600 V\",\"current_range\":\"2.0 A\"}");
}

TEST(MeasurementJson, WritesNullForNoNumberAndEscapesTexts) {
    // UTC0 pins the offset at zero, so the time field does not depend on the machine's zone.
    const TimeZone zone("UTC0");
    SamplingDataType broken = knownMeasurement();
    // NaN and infinity have no JSON number form, and each must come out as null.
    broken.U_rms = std::numeric_limits<float>::quiet_NaN();
    broken.I_rms = std::numeric_limits<float>::infinity();
    // The voltage range holds a quotation mark and a backslash and the current range holds a tab,
    // so every escape shows up in one line.
    const std::string json = measurementJson(logRowOf(broken, Winter, "a \"b\"\\", "\t"), 1);
    EXPECT_THAT(json, testing::HasSubstr("\"voltage_rms_v\":null,"));
    EXPECT_THAT(json, testing::HasSubstr("\"current_rms_a\":null,"));
    EXPECT_THAT(json, testing::HasSubstr("\"voltage_range\":\"a \\\"b\\\"\\\\\""));
    EXPECT_THAT(json, testing::HasSubstr("\"current_range\":\"\\t\"}"));
    EXPECT_EQ(jsonString(std::string_view("\x01", 1)), "\"\\u0001\"");
}

// The harmonic orders 0 to 50 as lists, after the ranges; the DC order first.
TEST(MeasurementJson, CarriesTheHarmonicOrdersWhenAsked) {
    const TimeZone zone("UTC0");
    HarmonicSpectra spectra;
    // Order n gets n volts and n/4 amperes, so every entry can be predicted: order 1 gives 1 and
    // 0.25, and order 50 gives 50 and 12.5.
    for (int order = 0; order < HarmonicOrdersComputed; ++order) {
        spectra.U_Z_Data[std::size_t(order)] = float(order);
        spectra.I_Z_Data[std::size_t(order)] = float(order) / 4;
    }
    // Passing the spectra as the third argument adds the two lists; without it the line ends at
    // current_range, as in the first test.
    const std::string json =
        measurementJson(logRowOf(knownMeasurement(), Winter, "600 V", "2.0 A"), 1, &spectra);
    EXPECT_THAT(json, testing::HasSubstr("\"current_range\":\"2.0 A\",\"voltage_harmonics_v\":"
                                         "[0,1,2,3,"));
    // The voltage list ends at 50, so it holds 51 entries from order 0, and the current list
    // follows it directly.
    EXPECT_THAT(json, testing::HasSubstr(",49,50],\"current_harmonics_a\":[0,0.25,0.5,"));
    EXPECT_THAT(json, testing::EndsWith(",12.25,12.5]}"));
    const std::string text =
        measurementTextBlock(logRowOf(knownMeasurement(), Winter, "600 V", "2.0 A"), 1, &spectra);
    // Zero is shown as a bare 0, while other values get five significant digits: 1 reads 1.0000
    // and 0.25 reads 0.25000.
    EXPECT_THAT(text, testing::HasSubstr("\n  Order           U (V)          I (A)\n"
                                         "      0               0              0\n"
                                         "      1          1.0000        0.25000\n"));
    EXPECT_THAT(text, testing::EndsWith("     50          50.000         12.500\n"));
}

// Keys are what scripts are written against: distinct, snake_case, stable.
TEST(MeasurementKey, IsDistinctSnakeCaseForEveryQuantity) {
    // Collected in a set, so any two quantities that share a key leave it smaller than
    // QuantityCount.
    std::set<std::string> keys;
    for (const QuantityInfo& quantity : quantities()) {
        const std::string key = measurementKey(quantity);
        // Only lowercase letters and underscores are allowed, the first and last character must be
        // letters, and at least two characters are needed.
        EXPECT_THAT(key, testing::MatchesRegex("[a-z][a-z_]*[a-z]")) << key;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), QuantityCount);
}

TEST(MeasurementTextBlock, AlignsNamesValuesAndUnits) {
    const TimeZone zone("UTC0");
    const std::string block =
        measurementTextBlock(logRowOf(knownMeasurement(), Winter, "600 V", "2.0 A"), 2);
    // The header is "#" with the sequence number and the time; each line below holds an indented
    // name, the value aligned to the right, and the unit.
    EXPECT_THAT(block, testing::StartsWith("#2  2026-12-13T08:30:00.250+00:00\n"
                                           "  U RMS                    229.88 V\n"
                                           "  U Peak                   325.50 V\n"
                                           "  U DC                    0.25000 V\n"));
    // Five significant digits whatever the size; less than a ten-thousandth reads 0.
    EXPECT_THAT(block, testing::HasSubstr("\n  PF                      0.80000\n"));
    // Ampere-hours is 1e-06 in the JSON but below a ten-thousandth, so it reads 0 here.
    EXPECT_THAT(block, testing::HasSubstr("\n  AH                            0 Ah\n"));
    // Watt-hours is written out in full rather than as an exponent, even with more than five
    // significant digits.
    EXPECT_THAT(block, testing::HasSubstr("\n  WH                    123456792 Wh\n"));
    EXPECT_THAT(block, testing::HasSubstr("\n  Reactive Power          -750.25 var\n"));
    EXPECT_THAT(block, testing::EndsWith("\n  U Range                   600 V\n"
                                         "  I Range                   2.0 A\n"));
}

} // namespace
