#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/quantities.h"
#include "base/sampling_data.h"

// The rows of a measurement log: one result (or the mean of an interval's results) per row,
// or a gap where the link was lost. Rows are CSV: '.' in numbers whatever the locale, CR LF,
// UTF-8, a field quoted where it holds a comma, a quote or a line break.

using LogClock = std::chrono::system_clock;

// The range names of a row fit here, so that a row is made without allocating.
inline constexpr std::size_t RangeNameCapacity = 24;

struct LogRow {
    LogClock::time_point time;
    // In the units of the parameter table, in its order; a gap row holds none (NaN).
    std::array<float, QuantityCount> values{};
    // The measuring ranges by name, cut to RangeNameCapacity bytes.
    std::array<char, RangeNameCapacity> voltageRange{};
    std::array<char, RangeNameCapacity> currentRange{};
    bool gap = false;

    std::string_view voltageRangeName() const { return voltageRange.data(); }
    std::string_view currentRangeName() const { return currentRange.data(); }
};

// The row of a measurement taken at `time` on the named ranges.
LogRow logRowOf(const SamplingDataType& measurement, LogClock::time_point time,
                std::string_view voltageRange, std::string_view currentRange);
// The row that stands for a link loss at `time`: the time and empty fields.
LogRow gapRow(LogClock::time_point time);

// What the header block says about a log.
struct LogHeader {
    std::string console;    // "Voltrane 1.4.0"
    std::string instrument; // the model as the instrument reports it
    std::string port;       // the device, as "/dev/ttyUSB0"
    int address = 1;
    std::chrono::seconds interval{0}; // 0: every result
    LogClock::time_point start;
};

// The comment lines ("# Key: value") the log begins with, each ending in CR LF.
std::string logHeaderBlock(const LogHeader& header);
// "Time,U RMS (V),U Peak (V),...,U Range,I Range" and CR LF: the quantities by their English
// names with their units.
std::string logColumnHeader();
// The column of one quantity: "U RMS (V)", "PF".
std::string logColumnName(const QuantityInfo& quantity);

// "every result", "1 s", "10 min", "1 h": an interval as the header block and the page name it.
std::string intervalText(std::chrono::seconds interval);

// `time` in local time, ISO 8601 with milliseconds and the UTC offset:
// "2026-12-13T09:30:00.250+01:00".
void appendLocalTime(std::string& out, LogClock::time_point time);
// One row and CR LF. Appends without allocating while `out` has room for it (a row is at
// most LogRowCapacity bytes). A value that is not finite is left empty.
void appendLogRow(std::string& out, const LogRow& row);
inline constexpr std::size_t LogRowCapacity = 1024;

// The rows of a log at one interval: every result as it comes, or one row per interval
// holding the mean of its results. The mean is taken of every quantity but the ampere-hours,
// the watt-hours and the integration time, and the ranges, which take their last value.
// An interval's row carries the time its interval ended; intervals follow each other from
// the first result on.
class LogInterval {
public:
    explicit LogInterval(std::chrono::seconds length) : length_(length) {}

    // Takes a result; gives the row of the interval it closes, if any (every result closes
    // its own when the interval is 0).
    std::optional<LogRow> add(const LogRow& result);
    // The row of the interval open at `now` once it has ended, if it has results.
    std::optional<LogRow> close(LogClock::time_point now);
    // The link was lost at `time`: the open interval's row, if it has results, goes first;
    // the gap row follows and the next result starts an interval afresh.
    std::optional<LogRow> closeBeforeGap();

private:
    std::optional<LogRow> finish();

    std::chrono::seconds length_;
    std::optional<LogClock::time_point> end_;
    std::array<double, QuantityCount> sums_{};
    LogRow last_;
    std::size_t count_ = 0;
};
