#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/quantities.h"

// A measurement log read back: the rows it could read in the order of the file, whichever
// console wrote it and however it ended. A line that cannot be read is skipped and counted,
// never guessed at: a line cut short (the last one of a log whose writer was killed), a time
// that is no time, a value that is no number. Columns the console does not know are left
// out; quantities the log lacks read as not-a-number.
struct LogSeries {
    // Milliseconds since 1970-01-01 UTC, one per row.
    std::vector<std::int64_t> times;
    // The quantities of each row in the parameter table's order; NaN where a field is empty.
    std::vector<std::array<float, QuantityCount>> values;
    // 1 for a gap row (the link was lost), 0 for a result.
    std::vector<std::uint8_t> gaps;
    // "# Key: value" lines of the header block, in their order.
    std::vector<std::pair<std::string, std::string>> header;

    std::size_t skippedLines = 0;
    // Why the first skipped line was skipped, with its line number: "line 12: cut short".
    std::string firstSkipped;
    // The column names the console does not know, in their order.
    std::vector<std::string> unknownColumns;

    std::size_t rows() const { return times.size(); }
};

// Reads the text of a log. Gives nothing when the text has no column header with a
// "Time" column (then it is no log).
std::optional<LogSeries> readLog(std::string_view text);

// Reads the log in a file; throws FileError when the file cannot be read or is no log.
LogSeries readLogFile(const std::string& path);

// Where the rows of a log's text begin: just after its column header line; npos while the
// text has no whole column header. A log still being written is followed by reading what
// it gained since, after its header block and column header again.
std::size_t logBodyOffset(std::string_view text);

// "2026-12-13T09:30:00.250+01:00" (milliseconds optional, "Z" for UTC) as milliseconds since
// 1970-01-01 UTC; nothing for a text that is no such time.
std::optional<std::int64_t> logTimeMilliseconds(std::string_view text);
