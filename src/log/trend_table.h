#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "log/log_reader.h"
#include "log/log_rows.h"

// What a stretch of time holds of one quantity: the least, the greatest and the sum of its
// values, how many there are, and whether the link was lost within it (a trace breaks there).
struct TrendSpan {
    float min = 0;
    float max = 0;
    double sum = 0;
    std::uint32_t count = 0;
    bool any = false;
    bool gap = false;

    double mean() const { return count > 0 ? sum / count : 0.0; }
};

// The rows of a log as the trend view reads them: their times, whether each is a gap, and
// per column (a quantity) its values and the spans of each block of rows and each run of
// blocks, so that a stretch of any length is summed up from a few of them, never from
// every row.
class TrendTable {
public:
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t RunSize = 64 * BlockSize;

    explicit TrendTable(std::size_t columns = QuantityCount);

    // A row at `time` (milliseconds, never before the last) with one value per column; a
    // value that is no number counts as none. A gap row marks a link loss.
    void append(std::int64_t time, std::span<const float> values, bool gap = false);
    void append(const LogRow& row);
    // The rows of a log read back, after those there are; gives how many were left out for
    // a time before the row's before them (a clock set back while the log was written).
    std::size_t append(const LogSeries& series);
    // The rows before `time` are left out from now on (the view keeps a day at the most);
    // the file keeps them.
    void dropBefore(std::int64_t time);
    void clear();

    std::size_t columns() const { return columns_.size(); }
    std::size_t size() const { return times_.size() - first_; }
    bool empty() const { return size() == 0; }
    // The times of the first and the last row kept; only while there is one.
    std::int64_t firstTime() const { return times_[first_]; }
    std::int64_t lastTime() const { return times_.back(); }

    // The values of `column` at times in [from, to).
    TrendSpan span(std::size_t column, std::int64_t from, std::int64_t to) const;
    // The spans of `spans.size()` stretches of equal length side by side from `from` to `to`,
    // as a redraw asks for one per pixel column.
    void spans(std::size_t column, std::int64_t from, std::int64_t to,
               std::span<TrendSpan> spans) const;
    // Where `count` stretches of equal length side by side from `from` to `to` begin and end
    // among the rows: count + 1 indices, the same for every column.
    std::vector<std::size_t> stretches(std::int64_t from, std::int64_t to, std::size_t count) const;
    // What a trace's pixel columns need of each stretch between `bounds` (from stretches()):
    // the least and greatest value, whether there is one and whether a gap is among them;
    // no sum and no count, so it costs less than spans(). Where the stretches hold four
    // blocks or more on the average, their inner bounds move to the nearest block boundary.
    void extremes(std::size_t column, std::span<const std::size_t> bounds,
                  std::span<TrendSpan> extremes) const;

    // The last row at or before `time`, counted from the first kept; none before the first.
    std::optional<std::size_t> rowAt(std::int64_t time) const;
    std::int64_t time(std::size_t row) const { return times_[first_ + row]; }
    float value(std::size_t column, std::size_t row) const {
        return columns_[column].values[first_ + row];
    }
    bool gap(std::size_t row) const { return gaps_[first_ + row] != 0; }

private:
    struct Column {
        std::vector<float> values;
        // Per block of BlockSize rows and per run of RunSize rows, from the first ever.
        std::vector<TrendSpan> blocks;
        std::vector<TrendSpan> runs;
    };
    enum class Level { Rows, Blocks, Runs };

    // Index of the first row at or after `time`.
    std::size_t indexOf(std::int64_t time) const;
    std::size_t indexOf(std::int64_t time, std::size_t from) const;
    // Summed: the sum and the count as well as the least and greatest value.
    template <bool Summed>
    TrendSpan rowsSpan(const Column& column, std::size_t begin, std::size_t end) const;
    template <bool Summed>
    TrendSpan summedSpan(const Column& column, Level level, std::size_t begin,
                         std::size_t end) const;

    std::vector<std::int64_t> times_;
    std::vector<std::uint8_t> gaps_;
    std::vector<Column> columns_;
    std::size_t first_ = 0;
};
