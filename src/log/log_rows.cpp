/*
 * Renders the parts of a measurement log as CSV text and turns results into rows. logRowOf and
 * gapRow build fixed-size LogRow values; logHeaderBlock, logColumnHeader and appendLogRow render
 * them, and appendLocalTime gives each row's time in local time with its UTC offset. LogInterval
 * sits between results and rows. add sums each result into the open interval and returns the
 * previous interval's mean once a result lands past its end; close does the same on a timer;
 * closeBeforeGap empties the interval ahead of a gap row.
 */
#include "log/log_rows.h"

#include <limits>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/csv_text.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The counters of a log keep their last value over an interval; everything else is averaged.
bool keepsLastValue(Quantity quantity) {
    return quantity == Quantity::AmpereHours || quantity == Quantity::WattHours ||
           quantity == Quantity::IntegrationTime;
}

// `name` cut to what the row holds, never inside a UTF-8 character.
std::array<char, RangeNameCapacity> rangeName(std::string_view name) {
    // The array is zero-filled and the name is cut to at most RangeNameCapacity - 1 bytes, so a
    // zero always follows it and voltageRangeName can read data() as a C string.
    std::array<char, RangeNameCapacity> held{};
    std::size_t length = std::min(name.size(), RangeNameCapacity - 1);
    // Bytes of the form 10xxxxxx continue a UTF-8 character. While the byte at the cut is one of
    // them, the cut moves back, so a character is dropped whole and never split.
    while (length > 0 && length < name.size() && (std::uint8_t(name[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(name.begin(), length, held.begin());
    return held;
}

// A field as it stands, or quoted with its quotes doubled where it holds a comma, a quote or
// a line break.
void appendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendValue(std::string& out, float value) {
    // A non-finite value leaves the field empty, which the reader reads back as NaN.
    if (!std::isfinite(value))
        return;
    char text[32];
    // to_chars with no format writes the shortest text that reads back to the same float, with '.'
    // whatever the locale.
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace

LogRow logRowOf(const SamplingDataType& measurement, LogClock::time_point time,
                std::string_view voltageRange, std::string_view currentRange) {
    LogRow row;
    row.time = time;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        row.values[k] = float(quantities()[k].valueIn(measurement));
    row.voltageRange = rangeName(voltageRange);
    row.currentRange = rangeName(currentRange);
    return row;
}

LogRow gapRow(LogClock::time_point time) {
    LogRow row;
    row.time = time;
    row.values.fill(std::numeric_limits<float>::quiet_NaN());
    row.gap = true;
    return row;
}

std::string intervalText(seconds interval) {
    const long long count = interval.count();
    // 90 gives "90 s", 600 gives "10 min" and 7200 gives "2 h"; zero or a negative length means
    // every result.
    if (count <= 0)
        return "every result";
    if (count % 3600 == 0)
        return std::to_string(count / 3600) + " h";
    if (count % 60 == 0)
        return std::to_string(count / 60) + " min";
    return std::to_string(count) + " s";
}

std::string logHeaderBlock(const LogHeader& header) {
    std::string block;
    const auto line = [&block](std::string_view key, std::string_view value) {
        block.append("# ").append(key).append(": ").append(value).append(CsvLineEnd);
    };
    // This line has no ": ", so the reader leaves it out of its header list.
    block.append("# Voltrane measurement log").append(CsvLineEnd);
    line("Console", header.console);
    line("Instrument", header.instrument);
    line("Port", header.port);
    line("Address", std::to_string(header.address));
    line("Interval", intervalText(header.interval));
    std::string started;
    appendLocalTime(started, header.start);
    line("Started", started);
    return block;
}

std::string logColumnName(const QuantityInfo& quantity) {
    // The reader's columnOf matches this exact text, so changing it makes the reader treat those
    // columns of older logs as unknown.
    std::string name(quantity.names[std::size_t(2)]);
    if (!quantity.unit.empty())
        name.append(" (").append(quantity.unit).append(")");
    return name;
}

std::string logColumnHeader() {
    std::string header = "Time";
    for (const QuantityInfo& quantity : quantities())
        header.append(",").append(logColumnName(quantity));
    // The column order here is Time, then the quantities in table order, then the two ranges;
    // appendLogRow writes its fields in the same order.
    header.append(",U Range,I Range").append(CsvLineEnd);
    return header;
}

void appendLocalTime(std::string& out, LogClock::time_point time) {
    const long long sinceEpoch = std::chrono::floor<milliseconds>(time.time_since_epoch()).count();
    // Floor division keeps the milliseconds within 0..999 before 1970: -1 ms gives -1 s and 999
    // ms.
    const long long wholeSeconds = sinceEpoch >= 0 ? sinceEpoch / 1000 : (sinceEpoch - 999) / 1000;
    const int millisecond = int(sinceEpoch - wholeSeconds * 1000);
    const std::time_t clock = std::time_t(wholeSeconds);
    std::tm local{};
    localtime_r(&clock, &local);
    // tm_gmtoff is in seconds east of UTC: -19800 s is -330 min, which is written as -05:30.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long offset = std::labs(offsetMinutes);
    char text[64];
    const int length = std::snprintf(
        text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millisecond,
        offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    // snprintf returns a negative value on failure, or else the untruncated length; the clamp
    // keeps the append inside text.
    out.append(text, std::size_t(std::clamp(length, 0, int(sizeof text) - 1)));
}

void appendLogRow(std::string& out, const LogRow& row) {
    appendLocalTime(out, row.time);
    if (row.gap) {
        // A gap row is the time followed by QuantityCount + 2 empty fields, one for each quantity
        // and two for the ranges, so it has the header's field count.
        out.append(QuantityCount + 2, ',');
        out += CsvLineEnd;
        return;
    }
    for (const float value : row.values) {
        out += ',';
        appendValue(out, value);
    }
    out += ',';
    appendCsvField(out, row.voltageRangeName());
    out += ',';
    appendCsvField(out, row.currentRangeName());
    out += CsvLineEnd;
}

std::optional<LogRow> LogInterval::add(const LogRow& result) {
    // A length of zero or less passes each result through as its own row.
    if (length_.count() <= 0)
        return result;
    std::optional<LogRow> closed;
    if (!end_) {
        // The first result after construction or after a gap opens an interval that ends one
        // length later.
        end_ = result.time + length_;
    } else if (result.time >= *end_) {
        // The row returned is the mean of the results before this one, stamped with the interval's
        // end. end_ then moves on by whole lengths past this result and skips empty intervals:
        // with end 100 s, length 10 s and a result at 125 s, the new end is 100 + 10 × (25/10 + 1)
        // = 130 s.
        closed = finish();
        if (closed)
            closed->time = *end_;
        *end_ += length_ * ((result.time - *end_) / length_ + 1);
    }
    // This result is summed only after the old interval is finished, so it opens the new one.
    for (std::size_t k = 0; k < QuantityCount; ++k)
        sums_[k] += double(result.values[k]);
    last_ = result;
    ++count_;
    return closed;
}

std::optional<LogRow> LogInterval::close(LogClock::time_point now) {
    // Nothing closes before the end is reached, or when the interval holds no results; end_ then
    // stays where it is until a later call or add moves it.
    if (!end_ || now < *end_ || count_ == 0)
        return std::nullopt;
    std::optional<LogRow> closed = finish();
    closed->time = *end_;
    *end_ += length_ * ((now - *end_) / length_ + 1);
    return closed;
}

std::optional<LogRow> LogInterval::closeBeforeGap() {
    // With no end set, the next add opens a fresh interval at its own time. The row returned here
    // keeps the time of its last result, because finish sets no other time.
    end_.reset();
    return count_ == 0 ? std::nullopt : finish();
}

// The mean of the results so far, at the time of the last one; the sums start afresh.
std::optional<LogRow> LogInterval::finish() {
    if (count_ == 0)
        return std::nullopt;
    // Copying the last result carries over its time, ranges and counters, and only the averaged
    // quantities are overwritten. A NaN in any result makes that quantity's mean NaN.
    LogRow row = last_;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        if (!keepsLastValue(quantities()[k].quantity))
            row.values[k] = float(sums_[k] / double(count_));
    sums_.fill(0);
    count_ = 0;
    return row;
}
