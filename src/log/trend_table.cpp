/*
 * Keeps a log's rows for the trend view in parallel arrays: times and gap flags shared by all
 * columns, and per column the values plus a summary span for each block of 16 rows and each run of
 * 1024. append() extends the newest block and run summaries as each row arrives. dropBefore()
 * moves the first kept row forward and erases whole runs from the front, so the summary indices
 * stay aligned with the row indices. Queries turn times into storage indices with indexOf().
 * summedSpan() then covers the range with whole run summaries, whole block summaries near its
 * ends, and single rows at the edges.
 */
#include "log/trend_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds one value. A NaN leaves min, max, sum and count as they were, so a missing value never
// widens a span.
void include(TrendSpan& span, float value) {
    if (std::isnan(value))
        return;
    if (!span.any) {
        span.min = span.max = value;
        span.any = true;
    } else {
        span.min = std::min(span.min, value);
        span.max = std::max(span.max, value);
    }
    span.sum += double(value);
    ++span.count;
}

// Merges a summary. Min and max change only when the part holds a value, while sum, count and the
// gap flag are always added.
void include(TrendSpan& span, const TrendSpan& part) {
    if (part.any) {
        span.min = span.any ? std::min(span.min, part.min) : part.min;
        span.max = span.any ? std::max(span.max, part.max) : part.max;
        span.any = true;
    }
    span.sum += part.sum;
    span.count += part.count;
    span.gap = span.gap || part.gap;
}

template <typename T>
void eraseFront(std::vector<T>& items, std::size_t count) {
    items.erase(items.begin(), items.begin() + std::ptrdiff_t(count));
}

} // namespace

TrendTable::TrendTable(std::size_t columns) : columns_(columns) {}

void TrendTable::append(std::int64_t time, std::span<const float> values, bool gap) {
    // Storage always starts at a run boundary, even after dropBefore(), so the row count modulo
    // each size tells whether this row opens a new block or run. For example, the row at storage
    // index 1024 opens block 64 and run 1.
    const bool newBlock = times_.size() % BlockSize == 0;
    const bool newRun = times_.size() % RunSize == 0;
    times_.push_back(time);
    gaps_.push_back(gap ? 1 : 0);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        Column& column = columns_[c];
        if (newBlock)
            column.blocks.emplace_back();
        if (newRun)
            column.runs.emplace_back();
        // Columns past the end of `values` get NaN, which counts as no value; values beyond the
        // column count are ignored.
        const float value = c < values.size() ? values[c] : NAN;
        column.values.push_back(value);
        // The gap flag reaches the summaries even for a NaN value, so a stretch with a link loss
        // shows its break whether or not it holds a value.
        for (TrendSpan* summary : {&column.blocks.back(), &column.runs.back()}) {
            include(*summary, value);
            summary->gap = summary->gap || gap;
        }
    }
}

void TrendTable::append(const LogRow& row) {
    const auto time =
        std::chrono::duration_cast<std::chrono::milliseconds>(row.time.time_since_epoch());
    append(time.count(), row.values, row.gap);
}

std::size_t TrendTable::append(const LogSeries& series) {
    std::size_t leftOut = 0;
    for (std::size_t row = 0; row < series.rows(); ++row) {
        // Each row is compared with the latest row kept, including those appended earlier in this
        // loop; a row with an equal time is accepted.
        if (!times_.empty() && series.times[row] < times_.back()) {
            ++leftOut;
            continue;
        }
        append(series.times[row], series.values[row], series.gaps[row] != 0);
    }
    return leftOut;
}

void TrendTable::dropBefore(std::int64_t time) {
    // max() keeps first_ from moving back when `time` is earlier than that of a previous call.
    first_ = std::max(first_, indexOf(time));
    // Whole runs before the first row leave the storage at once, so a table that keeps a
    // day holds a day and a run at the most, and its storage stops growing there.
    const std::size_t droppedRuns = first_ / RunSize;
    if (droppedRuns == 0)
        return;
    // For example, first_ 2500 gives two runs, so 2048 rows are erased and first_ becomes 452.
    // Blocks lose 128 entries and runs lose 2, which keeps index / size equal to the summary
    // index.
    const std::size_t dropped = droppedRuns * RunSize;
    eraseFront(times_, dropped);
    eraseFront(gaps_, dropped);
    for (Column& column : columns_) {
        eraseFront(column.values, dropped);
        eraseFront(column.blocks, dropped / BlockSize);
        eraseFront(column.runs, droppedRuns);
    }
    first_ -= dropped;
}

// Rebuilds the table with the same column count, so the rows, the summaries and first_ all start
// over.
void TrendTable::clear() {
    *this = TrendTable(columns_.size());
}

std::optional<std::size_t> TrendTable::rowAt(std::int64_t time) const {
    // upper_bound finds the first row after `time`, and the one before it is the last at or
    // before. With times 10, 20, 30: time 25 gives index 2 and row 1, while time 5 gives the first
    // index and no row.
    const auto after =
        std::upper_bound(times_.begin() + std::ptrdiff_t(first_), times_.end(), time);
    const std::size_t index = std::size_t(after - times_.begin());
    if (index == first_)
        return std::nullopt;
    return index - 1 - first_;
}

// Returns a storage index that counts the rows held before first_, which is what summedSpan() and
// the summary vectors expect.
std::size_t TrendTable::indexOf(std::int64_t time) const {
    return std::size_t(
        std::lower_bound(times_.begin() + std::ptrdiff_t(first_), times_.end(), time) -
        times_.begin());
}

// A look a short way ahead first, where the next pixel column's rows most often end.
std::size_t TrendTable::indexOf(std::int64_t time, std::size_t from) const {
    // Doubling steps from `from` bracket the target, and lower_bound then searches only inside the
    // bracket. For a target 5 rows ahead, low moves to from+1 and then from+3, and the check at
    // from+7 stops the walk. That sets high to from+8, and the search in [from+3, from+8) returns
    // from+5.
    std::size_t step = 1;
    std::size_t low = from;
    while (low + step < times_.size() && times_[low + step] < time) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(times_.size(), low + step + 1);
    return std::size_t(std::lower_bound(times_.begin() + std::ptrdiff_t(low),
                                        times_.begin() + std::ptrdiff_t(high), time) -
                       times_.begin());
}

TrendSpan TrendTable::span(std::size_t column, std::int64_t from, std::int64_t to) const {
    const std::size_t begin = indexOf(from);
    // max() turns a reversed time range into an empty one rather than an end before the begin.
    return summedSpan<true>(columns_[column], Level::Runs, begin, std::max(begin, indexOf(to)));
}

std::vector<std::size_t> TrendTable::stretches(std::int64_t from, std::int64_t to,
                                               std::size_t count) const {
    std::vector<std::size_t> bounds(count + 1);
    bounds[0] = indexOf(from);
    for (std::size_t k = 1; k <= count; ++k) {
        // Each edge is computed from `from` rather than by adding a width, so rounding does not
        // accumulate: 0 to 1000 in 3 stretches gives edges 333, 666 and 1000.
        const std::int64_t edge = from + (to - from) * std::int64_t(k) / std::int64_t(count);
        // Each search starts at the previous bound, which is cheap when stretches are short, and
        // max() keeps the bounds non-decreasing.
        bounds[k] = std::max(bounds[k - 1], indexOf(edge, bounds[k - 1]));
    }
    return bounds;
}

void TrendTable::spans(std::size_t column, std::int64_t from, std::int64_t to,
                       std::span<TrendSpan> spans) const {
    const std::vector<std::size_t> bounds = stretches(from, to, spans.size());
    for (std::size_t k = 0; k < spans.size(); ++k)
        spans[k] = summedSpan<true>(columns_[column], Level::Runs, bounds[k], bounds[k + 1]);
}

// Stretches of many blocks each begin and end at the block boundary nearest their own, so
// they are summed up from whole blocks: a row is at most half a block from its place, less
// than a quarter of a pixel column.
void TrendTable::extremes(std::size_t column, std::span<const std::size_t> bounds,
                          std::span<TrendSpan> extremes) const {
    const std::size_t count = std::min(bounds.size() - 1, extremes.size());
    // Wide means 64 rows or more per stretch on the average, so snapping moves a bound by at most
    // 8 rows.
    const bool wide = count > 0 && bounds[count] - bounds[0] >= count * 4 * BlockSize;
    const auto snapped = [&](std::size_t index) {
        if (!wide || index == bounds[0] || index == bounds[count])
            return index;
        // Rounds to the nearest multiple of 16 (37 becomes 32, 40 becomes 48), then clamps into
        // the outer bounds, which stay exact.
        return std::clamp((index + BlockSize / 2) / BlockSize * BlockSize, bounds[0],
                          bounds[count]);
    };
    std::size_t begin = snapped(bounds[0]);
    for (std::size_t k = 0; k < count; ++k) {
        // Each end becomes the next begin, so stretches share their bounds without overlap; max()
        // keeps a stretch from ending before it begins.
        const std::size_t end = std::max(begin, snapped(bounds[k + 1]));
        extremes[k] = summedSpan<false>(columns_[column], Level::Runs, begin, end);
        begin = end;
    }
}

template <bool Summed>
TrendSpan TrendTable::rowsSpan(const Column& column, std::size_t begin, std::size_t end) const {
    TrendSpan span;
    for (std::size_t k = begin; k < end; ++k) {
        // The summed form goes through include() for sum and count, while the other tracks only
        // min and max.
        if constexpr (Summed) {
            include(span, column.values[k]);
        } else if (const float value = column.values[k]; !std::isnan(value)) {
            span.min = span.any ? std::min(span.min, value) : value;
            span.max = span.any ? std::max(span.max, value) : value;
            span.any = true;
        }
        // A gap row counts even when its value is NaN.
        span.gap = span.gap || gaps_[k] != 0;
    }
    return span;
}

// The whole summaries of `level` inside [begin, end), and the ends from the level below.
template <bool Summed>
TrendSpan TrendTable::summedSpan(const Column& column, Level level, std::size_t begin,
                                 std::size_t end) const {
    if (level == Level::Rows)
        return rowsSpan<Summed>(column, begin, end);
    const std::size_t size = level == Level::Runs ? RunSize : BlockSize;
    const std::vector<TrendSpan>& summaries = level == Level::Runs ? column.runs : column.blocks;
    const Level below = level == Level::Runs ? Level::Blocks : Level::Rows;
    // firstWhole rounds begin up and lastWhole rounds end down to summary indices. For blocks with
    // begin 5 and end 50, rows 5 to 15 are taken singly, blocks 1 and 2 cover rows 16 to 47, and
    // rows 48 and 49 are taken singly.
    const std::size_t firstWhole = (begin + size - 1) / size;
    const std::size_t lastWhole = end / size;
    // No whole summary fits inside the range, so the whole range goes one level down.
    if (firstWhole >= lastWhole)
        return summedSpan<Summed>(column, below, begin, end);
    TrendSpan span = summedSpan<Summed>(column, below, begin, firstWhole * size);
    for (std::size_t whole = firstWhole; whole < lastWhole; ++whole)
        include(span, summaries[whole]);
    include(span, summedSpan<Summed>(column, below, lastWhole * size, end));
    return span;
}
