// A measurement log read back: what the console wrote, and what a damaged file still gives.
#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <string>

#include "files/known_measurement.h"
#include "log/log_reader.h"
#include "log/log_rows.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::ElementsAre;

// A UTC time with 250 ms, so the milliseconds show in every time text.
const LogClock::time_point Start = sys_days{2026y / 12 / 13} + 8h + 30min + 250ms;

std::int64_t millisecondsOf(LogClock::time_point time) {
    // Floored, so a time before the epoch rounds down: 1 ms before it gives -1.
    return floor<milliseconds>(time.time_since_epoch()).count();
}

// A log as the console writes it: four results 200 ms apart and a gap after them.
std::string writtenLog() {
    // Address 3 and interval 0 s; the header block makes six name-value pairs after its title
    // line.
    std::string log = logHeaderBlock({"Voltrane 1.0", "KTR3310", "/dev/ttyUSB0", 3, 0s, Start}) +
                      logColumnHeader();
    for (int k = 0; k < 4; ++k) {
        SamplingDataType m = knownMeasurement();
        // Each row's U RMS is the known value plus k, so row 3 reads 3 more than row 0.
        m.U_rms += float(k);
        // The current range name holds a quote and a comma, so the row needs CSV quoting that the
        // reader must undo.
        appendLogRow(log, logRowOf(m, Start + k * 200ms, "600 V", "R \"x\", y"));
    }
    // Rows stand at 0, 200, 400 and 600 ms; the gap row at 3 s makes the fifth.
    appendLogRow(log, gapRow(Start + 3s));
    return log;
}

TEST(LogReader, ReadsBackEveryRowAsWritten) {
    const std::optional<LogSeries> series = readLog(writtenLog());
    ASSERT_TRUE(series);
    ASSERT_EQ(series->rows(), 5u);
    EXPECT_EQ(series->skippedLines, 0u);
    EXPECT_TRUE(series->unknownColumns.empty());
    // Empty range names leave only the quantities to compare against row 0.
    const LogRow first = logRowOf(knownMeasurement(), Start, "", "");
    for (std::size_t k = 0; k < QuantityCount; ++k)
        EXPECT_EQ(series->values[0][k], first.values[k]) << quantities()[k].id;
    EXPECT_EQ(series->values[3][0], first.values[0] + 3);
    EXPECT_EQ(series->times[1], millisecondsOf(Start + 200ms));
    EXPECT_THAT(series->gaps, ElementsAre(0, 0, 0, 0, 1));
    // A gap row's quantities read as no number.
    EXPECT_TRUE(std::isnan(series->values[4][0]));
    EXPECT_EQ(series->times[4], millisecondsOf(Start + 3s));
    ASSERT_EQ(series->header.size(), 6u);
    EXPECT_EQ(series->header[0], (std::pair<std::string, std::string>{"Console", "Voltrane 1.0"}));
    EXPECT_EQ(series->header[3], (std::pair<std::string, std::string>{"Address", "3"}));
}

// Each damaged line is skipped and counted; the first one says why.
TEST(LogReader, SkipsWhatItCannotReadAndSaysWhy) {
    const std::string log = writtenLog();
    // Everything from the first data row on: the search starts after the column header so only a
    // row's time is found.
    const std::string row = log.substr(log.find("2026-12-13T", log.find("Time,")));
    const std::string firstRow = row.substr(0, row.find('\n') + 1);
    // The last line, the gap row, found by searching back from before the final line end.
    const std::string lastRow = row.substr(row.rfind('\n', row.size() - 2) + 1);
    const struct {
        const char* name;
        std::string text;
        std::size_t rows;
        std::size_t skipped;
        const char* first;
    } cases[] = {
        {"CutShort", log + firstRow.substr(0, 50), 5, 1, "line 14: cut short"},
        {"CutInTheLastField", log + lastRow.substr(0, lastRow.size() - 3), 5, 1,
         "line 14: cut short"},
        {"NoNumber", log + "2026-12-13T08:30:00.250Z,abc" + std::string(22, ',') + "\r\n", 5, 1,
         "line 14: a value is no number"},
        {"FewerFields", log + "2026-12-13T08:30:00.250Z,1,2\r\n", 5, 1,
         "line 14: its fields are not the header's"},
        {"NoTime", log + "yesterday" + std::string(23, ',') + "\r\n", 5, 1, "line 14: no time"},
        {"QuoteLeftOpen", log + "\"2026" + std::string(23, ',') + "\r\n", 5, 1,
         "line 14: a quote is left open"},
        {"SeveralInTheMiddle", log.substr(0, log.size() - lastRow.size()) + "x\r\ny\r\n" + lastRow,
         5, 2, "line 13: its fields are not the header's"},
        {"BareLineEnds", log + "\n\r\n\n", 5, 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<LogSeries> series = readLog(c.text);
        ASSERT_TRUE(series) << c.name;
        EXPECT_EQ(series->rows(), c.rows) << c.name;
        EXPECT_EQ(series->skippedLines, c.skipped) << c.name;
        EXPECT_EQ(series->firstSkipped, c.first) << c.name;
    }
}

// A log from elsewhere: columns the console does not know are named and left out, and the
// quantities it lacks read as no number.
TEST(LogReader, TakesTheColumnsItKnowsWhereverTheyStand) {
    // Columns out of order, one unknown, times with an offset, a quoted comma, an empty PF and
    // bare LF line ends.
    const std::optional<LogSeries> series = readLog("Channel,U RMS (V),Time,PF\n"
                                                    "A,229.5,2026-12-13T09:30:00+01:00,0.5\n"
                                                    "\"B, 2\",230,2026-12-13T09:30:01.5+01:00,\n");
    ASSERT_TRUE(series);
    ASSERT_EQ(series->rows(), 2u);
    EXPECT_THAT(series->unknownColumns, ElementsAre("Channel"));
    EXPECT_EQ(series->values[0][std::size_t(Quantity::VoltageRms)], 229.5f);
    EXPECT_EQ(series->values[0][std::size_t(Quantity::PowerFactor)], 0.5f);
    EXPECT_TRUE(std::isnan(series->values[0][std::size_t(Quantity::Frequency)]));
    EXPECT_TRUE(std::isnan(series->values[1][std::size_t(Quantity::PowerFactor)]));
    // 09:30:01.5 minus 09:30:00 at the same offset is 1500 ms.
    EXPECT_EQ(series->times[1] - series->times[0], 1500);
    EXPECT_THAT(series->gaps, ElementsAre(0, 0));
}

TEST(LogReader, FindsNoLogWithoutATimeColumn) {
    // None has a Time column; in the last, the quote never closes, so "Time" is not read as a
    // column.
    for (const char* text : {"", "# only a comment\r\n", "U RMS (V),PF\r\n1,2\r\n",
                             "Voltage\r\n,TRMS,229.8,V,\r\n", "\"Time\r\n"})
        EXPECT_FALSE(readLog(text)) << text;
}

TEST(LogTime, ReadsTheIso8601TimesOfALog) {
    const std::int64_t at = millisecondsOf(Start);
    // The offset is subtracted: 03:00 at -05:30 is 08:30 UTC. Fractions of fewer than three digits
    // are scaled and more are truncated (.25 is 250, .250999 is 250). An impossible date or hour,
    // a missing offset, a dot without digits, a one-digit offset hour, a space for T and trailing
    // text are all refused.
    const struct {
        const char* text;
        std::optional<std::int64_t> milliseconds;
    } cases[] = {
        {"2026-12-13T08:30:00.250Z", at},
        {"2026-12-13T09:30:00.250+01:00", at},
        {"2026-12-13T03:00:00.250-05:30", at},
        {"2026-12-13T08:30:00.25Z", at},
        {"2026-12-13T08:30:00.250999+00:00", at},
        {"2026-12-13T08:30:00Z", at - 250},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-12-13T24:00:00Z", std::nullopt},
        {"2026-12-13T08:30:00.250", std::nullopt},
        {"2026-12-13T08:30:00.Z", std::nullopt},
        {"2026-12-13T08:30:00.250+1:00", std::nullopt},
        {"2026-12-13 08:30:00Z", std::nullopt},
        {"2026-12-13T08:30:00.250+01:00 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logTimeMilliseconds(c.text), c.milliseconds) << c.text;
}

} // namespace
