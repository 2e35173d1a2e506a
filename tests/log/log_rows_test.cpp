// The text of a measurement log's rows and header, and the means of an interval.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/time_zone.h"
#include "files/known_measurement.h"
#include "log/log_rows.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 2026-12-13 08:30:00.250 UTC, a winter day, and a summer one.
const LogClock::time_point Winter = sys_days{2026y / 12 / 13} + 8h + 30min + 250ms;
// One millisecond before midnight UTC, so a positive offset carries local time into the next day:
// at +02:00 it reads 2026-07-02T01:59:59.999.
const LogClock::time_point Summer = sys_days{2026y / 7 / 1} + 23h + 59min + 59s + 999ms;

std::string localTime(LogClock::time_point time) {
    std::string text;
    appendLocalTime(text, time);
    return text;
}

TEST(LogTime, IsLocalIso8601WithMillisecondsAndTheOffset) {
    const struct {
        const char* zone;
        LogClock::time_point time;
        const char* text;
    } cases[] = {
        {"UTC0", Winter, "2026-12-13T08:30:00.250+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Winter, "2026-12-13T09:30:00.250+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Summer, "2026-07-02T01:59:59.999+02:00"},
        {"IST-5:30", Winter, "2026-12-13T14:00:00.250+05:30"},
        {"EST5EDT,M3.2.0,M11.1.0", Winter, "2026-12-13T03:30:00.250-05:00"},
        {"NST3:30NDT,M3.2.0,M11.1.0", Summer, "2026-07-01T21:29:59.999-02:30"},
        {"UTC0", LogClock::time_point{} - 1ms, "1969-12-31T23:59:59.999+00:00"},
    };
    for (const auto& c : cases) {
        // The case's zone, a POSIX TZ string, is the one appendLocalTime converts in while `zone`
        // lives.
        const TimeZone zone(c.zone);
        // For example, IST-5:30 puts 08:30 UTC at 14:00; NST3:30NDT in summer puts 23:59:59.999 at
        // 21:29:59.999, -02:30.
        EXPECT_EQ(localTime(c.time), c.text) << c.zone;
    }
}

// Twenty-four columns; the ohm sign is written as UTF-8.
TEST(LogColumns, NameEachQuantityWithItsUnitAfterTheTime) {
    EXPECT_EQ(logColumnHeader(),
              "Time,U RMS (V),U Peak (V),U DC (V),Frequency (Hz),U CF,U THD (%),I RMS (A),"
              "I Peak (A),I DC (A),Phase (deg),I CF,I THD (%),Active Power (W),"
              "Apparent Power (VA),Reactive Power (var),PF,Impedance (\u03a9),AH (Ah),WH (Wh),"
              "Time (s),Average Power (W),U Range,I Range\r\n");
}

TEST(LogRowText, HoldsEveryQuantityAsTheShortestTextOfItsFloat) {
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    std::string text;
    appendLogRow(text, logRowOf(knownMeasurement(), Winter, "600 V", "R \"x\", y"));
    // Written by hand from the known measurement: THD in percent, WH as the float holds it
    // (the shortest texts of 123456792 are nine digits either way; the exact one wins).
    EXPECT_EQ(text, "2026-12-13T09:30:00.250+01:00,229.8764,325.5,0.25,50,1.375,6.25,0.1,2,"
                    "-0.125,-30,1.5,0,1000,1250.5,-750.25,0.8,12.5,1e-06,123456792,3600,0,"
                    "600 V,\"R \"\"x\"\", y\"\r\n");
}

TEST(LogRowText, LeavesWhatIsNoNumberAndAGapEmpty) {
    const TimeZone zone("UTC0");
    SamplingDataType broken = knownMeasurement();
    // NaN and infinity both leave their field empty: U RMS is the first field after the time, I
    // RMS the eighth.
    broken.U_rms = std::numeric_limits<float>::quiet_NaN();
    broken.I_rms = std::numeric_limits<float>::infinity();
    std::string text;
    appendLogRow(text, logRowOf(broken, Winter, "", ""));
    EXPECT_THAT(text, testing::StartsWith("2026-12-13T08:30:00.250+00:00,,325.5,0.25,50,1.375,"
                                          "6.25,,2,"));
    // The average power of 0, then two empty range names.
    EXPECT_THAT(text, testing::EndsWith(",0,,\r\n"));

    text.clear();
    appendLogRow(text, gapRow(Winter));
    // A gap row is its time followed by 23 empty fields.
    EXPECT_EQ(text, "2026-12-13T08:30:00.250+00:00" + std::string(23, ',') + "\r\n");
}

// A range name longer than a row holds is cut, never inside a character.
TEST(LogRowText, CutsALongRangeNameAtACharacter) {
    // 23 bytes are kept at the most; a character that does not fit whole is left out.
    const LogRow whole =
        logRowOf(knownMeasurement(), Winter, std::string(21, 'x') + "\u03a9\u03a9", "");
    // The ohm sign is two bytes: 21 + 2 + 2 is 25, over the 23 kept, so only one sign stays,
    // making 23 bytes.
    EXPECT_EQ(whole.voltageRangeName(), std::string(21, 'x') + "\u03a9");
    const LogRow row = logRowOf(knownMeasurement(), Winter, std::string(22, 'x') + "\u03a9", "5 A");
    // 22 + 2 is 24, so the sign is dropped and 22 bytes remain.
    EXPECT_EQ(row.voltageRangeName(), std::string(22, 'x'));
    EXPECT_EQ(row.currentRangeName(), "5 A");
}

TEST(LogRowText, AppendsWithoutAllocatingWhileThereIsRoom) {
    std::string text;
    text.reserve(LogRowCapacity);
    const char* const buffer = text.data();
    SamplingDataType widest = knownMeasurement();
    // The negative smallest normal float has one of the longest shortest texts; a name of quotes
    // is cut to 23 bytes, then each quote is doubled inside enclosing quotes.
    for (float* field : {&widest.U_rms, &widest.U_peak, &widest.I_rms, &widest.ActivePower})
        *field = -1.17549435e-38f;
    appendLogRow(text, logRowOf(widest, Winter, std::string(40, ','), std::string(40, '"')));
    // An unchanged data pointer means appendLogRow did not reallocate within the reserved
    // capacity.
    EXPECT_EQ(text.data(), buffer);
    EXPECT_LE(text.size(), LogRowCapacity);
}

TEST(LogHeaderBlock, SaysWhatTheLogIsInCommentLines) {
    const TimeZone zone("UTC0");
    const LogHeader header{"Voltrane 1.0", "KTR3310", "/dev/ttyUSB0", 7, 10min, Winter};
    EXPECT_EQ(logHeaderBlock(header), "# Voltrane measurement log\r\n"
                                      "# Console: Voltrane 1.0\r\n"
                                      "# Instrument: KTR3310\r\n"
                                      "# Port: /dev/ttyUSB0\r\n"
                                      "# Address: 7\r\n"
                                      "# Interval: 10 min\r\n"
                                      "# Started: 2026-12-13T08:30:00.250+00:00\r\n");
}

TEST(LogHeaderBlock, NamesTheIntervalInItsLargestWholeUnit) {
    // Zero means every result is logged; 90 s is no whole number of minutes, so it stays in
    // seconds.
    EXPECT_EQ(intervalText(0s), "every result");
    EXPECT_EQ(intervalText(1s), "1 s");
    EXPECT_EQ(intervalText(90s), "90 s");
    EXPECT_EQ(intervalText(120s), "2 min");
    EXPECT_EQ(intervalText(1h), "1 h");
}

// A result with every quantity at `value`, taken `after` the winter time.
LogRow result(LogClock::duration after, float value, const char* range = "250 V") {
    // Starts from a default measurement and then sets every quantity to `value`.
    LogRow row = logRowOf(SamplingDataType{}, Winter + after, range, "5 A");
    row.values.fill(value);
    return row;
}

float valueOf(const LogRow& row, Quantity quantity) {
    return row.values[std::size_t(quantity)];
}

TEST(LogInterval, EveryResultIsARowOfItsOwn) {
    LogInterval every(0s);
    // With no interval, add returns each result at once at its own time, and close has nothing
    // left.
    const auto row = every.add(result(0s, 3));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->time, Winter);
    EXPECT_FALSE(every.close(Winter + 1h));
}

// The mean of each quantity over the interval, but the counters and the ranges at their
// last value; the row stands at the interval's end.
TEST(LogInterval, AnIntervalsRowIsTheMeanOfItsResults) {
    LogInterval second(1s);
    EXPECT_FALSE(second.add(result(0ms, 1)));
    EXPECT_FALSE(second.add(result(400ms, 2)));
    EXPECT_FALSE(second.add(result(800ms, 6, "600 V")));
    // The result at 1000 ms closes the interval from 0 to 1 s and opens the next; the row holds
    // the mean (1 + 2 + 6) / 3 = 3 of the earlier three.
    const auto row = second.add(result(1000ms, 100));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->time, Winter + 1s);
    EXPECT_EQ(valueOf(*row, Quantity::VoltageRms), 3);
    EXPECT_EQ(valueOf(*row, Quantity::AveragePower), 3);
    for (const Quantity last :
         {Quantity::AmpereHours, Quantity::WattHours, Quantity::IntegrationTime})
        EXPECT_EQ(valueOf(*row, last), 6) << quantityInfo(last).id;
    // The range name also comes from the last result, not the first.
    EXPECT_EQ(row->voltageRangeName(), "600 V");
    EXPECT_FALSE(row->gap);
}

TEST(LogInterval, AQuietIntervalIsClosedByTheClockAndAnEmptyOneWritesNothing) {
    LogInterval second(1s);
    second.add(result(0ms, 4));
    // At 999 ms the interval is still open.
    EXPECT_FALSE(second.close(Winter + 999ms));
    const auto row = second.close(Winter + 1s);
    ASSERT_TRUE(row);
    EXPECT_EQ(valueOf(*row, Quantity::VoltageRms), 4);
    EXPECT_FALSE(second.close(Winter + 5s)) << "no results since";
    // The intervals keep their grid: the next result falls in the one from 5 s to 6 s.
    EXPECT_FALSE(second.add(result(5500ms, 8)));
    const auto next = second.close(Winter + 6s);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->time, Winter + 6s);
}

TEST(LogInterval, AGapClosesTheOpenIntervalAtItsLastResultAndStartsAfresh) {
    LogInterval minute(1min);
    minute.add(result(0s, 2));
    minute.add(result(10s, 4));
    // The row stands at the last result, 10 s, not at the minute's end; its mean is (2 + 4) / 2 =
    // 3.
    const auto beforeGap = minute.closeBeforeGap();
    ASSERT_TRUE(beforeGap);
    EXPECT_EQ(beforeGap->time, Winter + 10s);
    EXPECT_EQ(valueOf(*beforeGap, Quantity::VoltageRms), 3);
    EXPECT_FALSE(minute.closeBeforeGap()) << "nothing open";
    // After the gap, a new grid starts at the 100 s result, so its interval ends at 160 s rather
    // than on the old minute grid.
    EXPECT_FALSE(minute.add(result(100s, 1)));
    EXPECT_FALSE(minute.close(Winter + 159s));
    const auto afterGap = minute.close(Winter + 160s);
    ASSERT_TRUE(afterGap);
    EXPECT_EQ(afterGap->time, Winter + 160s);
}

} // namespace
