#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What one pixel column of a trend shows of a quantity: the least and the greatest value
// of the points in its stretch of time, whether it has any, and whether the link was lost
// within it (the line breaks there).
struct TrendSpan {
    float min = 0;
    float max = 0;
    bool any = false;
    bool gap = false;
};

// One quantity over time, as the trend view reads it: its points in time order, and the
// least and greatest value of each block of points and of each run of blocks, so that a
// stretch of any length is summed up in the time of a few of them, never of every point.
class TrendSeries {
public:
    static constexpr std::size_t BlockSize = 16;
    static constexpr std::size_t RunSize = 64 * BlockSize;

    // A point at `time` (milliseconds, never before the last); a value that is no number
    // counts as none. A gap point marks a link loss.
    void append(std::int64_t time, float value, bool gap = false);
    // The points before `time` are left out from now on (the view keeps a day at the most);
    // the file keeps them.
    void dropBefore(std::int64_t time);

    std::size_t size() const { return times_.size() - first_; }
    // The times of the first and the last point kept; only while there is one.
    std::int64_t firstTime() const { return times_[first_]; }
    std::int64_t lastTime() const { return times_.back(); }

    // The points with a time in [from, to).
    TrendSpan span(std::int64_t from, std::int64_t to) const;
    // The spans of `columns.size()` columns of equal width side by side from `from` to `to`,
    // as a redraw asks for them: each column's first point found after the one before.
    void spans(std::int64_t from, std::int64_t to, std::span<TrendSpan> columns) const;

private:
    // Index of the first point at or after `time`.
    std::size_t indexOf(std::int64_t time) const;
    std::size_t indexOf(std::int64_t time, std::size_t from) const;
    // The points [begin, end), the whole runs and blocks among them from their summaries.
    TrendSpan indexSpan(std::size_t begin, std::size_t end) const;
    enum class Level { Points, Blocks, Runs };
    TrendSpan pointsSpan(std::size_t begin, std::size_t end) const;
    TrendSpan summedSpan(Level level, std::size_t begin, std::size_t end) const;

    std::vector<std::int64_t> times_;
    std::vector<float> values_;
    std::vector<std::uint8_t> gaps_;
    // Per block of BlockSize points and per run of RunSize points, from the first ever.
    std::vector<TrendSpan> blocks_;
    std::vector<TrendSpan> runs_;
    std::size_t first_ = 0;
};
