/*
 * Parses the CSV text of a measurement log back into a LogSeries. readLog walks the text line by
 * line: "#" lines before the column header go to the header list, the first other line becomes the
 * column header, and each later line goes through Reader::takeRow. takeRow splits the line with
 * splitFields, maps each field to a quantity by the column it sits under, and appends one time,
 * one array of values and one gap flag. Lines that fail are counted by Reader::skip instead.
 * logBodyOffset finds where the rows start, and logTimeMilliseconds turns the time field into UTC
 * milliseconds.
 */
#include "log/log_reader.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "base/file_image.h"
#include "log/log_rows.h"

namespace {

// Negative codes mark columns that hold no quantity; takeRow passes over every column below zero,
// so only codes 0 and up index values.
constexpr int TimeColumn = -1;
constexpr int UnknownColumn = -2;
constexpr int RangeColumn = -3;

// What an empty field, or a quantity the log has no column for, reads as.
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

// The fields of one CSV line. A quoted field is given without its outer quotes (its doubled
// quotes stay doubled: no field the reader takes a value from holds one). False for a quote
// left open.
bool splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t at = 0;
    while (true) {
        if (at < line.size() && line[at] == '"') {
            std::size_t end = at + 1;
            while (true) {
                end = line.find('"', end);
                if (end == std::string_view::npos)
                    return false;
                // A doubled quote inside quotes belongs to the field, so the search for the
                // closing quote goes on past it.
                if (end + 1 < line.size() && line[end + 1] == '"') {
                    end += 2;
                    continue;
                }
                break;
            }
            fields.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
            // After a closing quote only a comma or the line's end may follow, so `"a"b` fails.
            if (at < line.size() && line[at] != ',')
                return false;
        } else {
            const std::size_t end = std::min(line.find(',', at), line.size());
            fields.push_back(line.substr(at, end - at));
            at = end;
        }
        // A comma just before the line's end leaves `at` at the end, so the next pass adds an
        // empty last field: `a,"b,c",` gives a, b,c and an empty field.
        if (at >= line.size())
            return true;
        ++at; // the comma
    }
}

// These names must match logColumnName and the range names of logColumnHeader exactly; any other
// name becomes UnknownColumn.
int columnOf(std::string_view name) {
    if (name == "Time")
        return TimeColumn;
    if (name == "U Range" || name == "I Range")
        return RangeColumn;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        if (name == logColumnName(quantities()[k]))
            return int(k);
    return UnknownColumn;
}

// Two to four digits at `at` as a number, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return -1;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

// Empty reads as NaN, so the fields of a gap row pass. Anything from_chars does not consume whole,
// such as `1.5V`, is no number.
std::optional<float> valueOf(std::string_view field) {
    if (field.empty())
        return NotANumber;
    float value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

class Reader {
public:
    explicit Reader(LogSeries& series) : series_(series) {}

    // Takes the column header; false when it has no time column.
    bool takeColumns(std::string_view line) {
        std::vector<std::string_view> names;
        if (!splitFields(line, names))
            return false;
        // An unknown name keeps its place in columns_ as UnknownColumn, so the fields of each row
        // still line up with the columns by position.
        for (const std::string_view name : names) {
            columns_.push_back(columnOf(name));
            if (columns_.back() == UnknownColumn)
                series_.unknownColumns.emplace_back(name);
        }
        // The first Time column found is the time field; a later one is passed over like a range
        // column.
        for (std::size_t k = 0; k < columns_.size(); ++k)
            if (columns_[k] == TimeColumn) {
                timeField_ = k;
                return true;
            }
        return false;
    }

    void takeRow(std::string_view line, std::size_t number) {
        if (!splitFields(line, fields_))
            return skip(number, "a quote is left open");
        // Each row must have exactly as many fields as the header, so that each field maps to the
        // column at the same position.
        if (fields_.size() != columns_.size())
            return skip(number, "its fields are not the header's");
        const std::optional<std::int64_t> time = logTimeMilliseconds(fields_[timeField_]);
        if (!time)
            return skip(number, "no time");
        std::array<float, QuantityCount> values;
        values.fill(NotANumber);
        // A row is a gap when every field but the time is empty, range fields included; this is
        // how appendLogRow writes a gap row.
        bool empty = true;
        for (std::size_t k = 0; k < fields_.size(); ++k) {
            if (k != timeField_ && !fields_[k].empty())
                empty = false;
            if (columns_[k] < 0)
                continue;
            const std::optional<float> value = valueOf(fields_[k]);
            if (!value)
                return skip(number, "a value is no number");
            // If two columns carry the same quantity name, the later field's value is kept.
            values[std::size_t(columns_[k])] = *value;
        }
        // The three vectors grow only together, and only after every check has passed, so a
        // skipped row leaves no trace in them.
        series_.times.push_back(*time);
        series_.values.push_back(values);
        series_.gaps.push_back(empty ? 1 : 0);
    }

    void skip(std::size_t number, const char* why) {
        // Every skipped line is counted; only the first one keeps its reason.
        if (series_.skippedLines++ == 0)
            series_.firstSkipped = "line " + std::to_string(number) + ": " + why;
    }

private:
    LogSeries& series_;
    std::vector<int> columns_;
    std::size_t timeField_ = 0;
    // Kept between rows so that clear() reuses its storage.
    std::vector<std::string_view> fields_;
};

void takeHeaderLine(std::string_view line, LogSeries& series) {
    // Drops the '#' and the spaces after it, then splits at the first ": ". A line with no ": ",
    // such as the log's title line, adds nothing.
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const std::size_t colon = line.find(": ");
    if (colon != std::string_view::npos)
        series.header.emplace_back(line.substr(0, colon), line.substr(colon + 2));
}

} // namespace

std::optional<std::int64_t> logTimeMilliseconds(std::string_view text) {
    using namespace std::chrono;
    // YYYY-MM-DDTHH:MM:SS, then .fff (1 to 9 digits), then Z or +HH:MM / -HH:MM
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    // The digit groups are range-checked here; the date as a whole is checked by year_month_day,
    // which rejects days such as the 31st of April.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (!date.ok())
        return std::nullopt;
    std::size_t at = 19;
    int milliseconds = 0;
    if (text[at] == '.') {
        std::size_t end = at + 1;
        // The scan stops once nine digits are taken; a tenth digit then fails the zone check
        // below.
        while (end < text.size() && end - at <= 9 && text[end] >= '0' && text[end] <= '9')
            ++end;
        const std::size_t count = end - at - 1;
        if (count == 0 || count > 9)
            return std::nullopt;
        // Only the first three digits make milliseconds, padded with zeros: `.5` gives 500 and
        // `.123456` gives 123.
        for (std::size_t k = 0; k < 3; ++k)
            milliseconds = milliseconds * 10 + (k < count ? text[at + 1 + k] - '0' : 0);
        at = end;
    }
    int offsetMinutes = 0;
    if (at + 1 == text.size() && text[at] == 'Z') {
        offsetMinutes = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') &&
               text[at + 3] == ':') {
        const int oh = digits(text, at + 1, 2), om = digits(text, at + 4, 2);
        if (oh < 0 || oh > 23 || om < 0 || om > 59)
            return std::nullopt;
        offsetMinutes = (text[at] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    // For 2026-12-13T09:30:00.250+01:00 the local time is 09:30:00.250; taking away 60 minutes of
    // offset gives 08:30:00.250 UTC.
    const auto local = sys_days{date} + hours{h} + minutes{mi} + seconds{s} +
                       std::chrono::milliseconds{milliseconds};
    return (local - minutes{offsetMinutes}).time_since_epoch().count();
}

std::optional<LogSeries> readLog(std::string_view text) {
    LogSeries series;
    Reader reader(series);
    bool columns = false;
    std::size_t number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the line numbers in firstSkipped match the
        // file.
        ++number;
        const std::size_t end = text.find('\n');
        const bool whole = end != std::string_view::npos;
        std::string_view line = text.substr(0, whole ? end : text.size());
        text.remove_prefix(whole ? end + 1 : text.size());
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        // A '#' line after the column header is passed over.
        if (line.front() == '#') {
            if (!columns)
                takeHeaderLine(line, series);
            continue;
        }
        // The first line that is neither blank nor a comment must be the column header; if it has
        // no Time column, the text is no log.
        if (!columns) {
            if (!reader.takeColumns(line))
                return std::nullopt;
            columns = true;
        } else if (!whole) {
            reader.skip(number, "cut short");
        } else {
            reader.takeRow(line, number);
        }
    }
    // Text holding only comments and blank lines is no log either.
    if (!columns)
        return std::nullopt;
    return series;
}

std::size_t logBodyOffset(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t end = text.find('\n', offset);
        if (end == std::string_view::npos)
            return std::string_view::npos;
        const std::string_view line = text.substr(offset, end - offset);
        // Blank lines, lone "\r" lines and comments are passed over. The first other line that
        // ends in '\n' is the column header, and the offset just past that '\n' is returned.
        if (!line.empty() && line != "\r" && line.front() != '#')
            return end + 1;
        offset = end + 1;
    }
    return std::string_view::npos;
}

LogSeries readLogFile(const std::string& path) {
    std::optional<LogSeries> series = readLog(readWholeFile(path));
    if (!series)
        throw FileError("\"" + path + "\" is not a measurement log");
    return std::move(*series);
}
