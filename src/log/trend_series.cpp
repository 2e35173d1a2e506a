/*
 * Keeps a time series of values with gap flags and gives the lowest and highest value over a time
 * range or for each screen column. append adds each point to two levels of summaries, one
 * TrendSpan per BlockSize points and one per RunSize points, so the span of a range combines whole
 * summaries with the few points at its edges. Times must arrive in non-decreasing order, because
 * every lookup is a binary search on times_. dropBefore hides old points by moving first_, and
 * from time to time frees their storage.
 */
#include "log/trend_series.h"

#include <algorithm>
#include <cmath>

namespace {

void include(TrendSpan& span, float value) {
    // NaN never widens a span, so a span made only of NaN points keeps any false.
    if (std::isnan(value))
        return;
    if (!span.any) {
        span.min = span.max = value;
        span.any = true;
        return;
    }
    span.min = std::min(span.min, value);
    span.max = std::max(span.max, value);
}

void include(TrendSpan& span, const TrendSpan& part) {
    if (part.any) {
        include(span, part.min);
        include(span, part.max);
    }
    // A gap in a part marks the whole span, even when the part holds no value.
    span.gap = span.gap || part.gap;
}

} // namespace

void TrendSeries::append(std::int64_t time, float value, bool gap) {
    // A summary starts at each multiple of its size, so summary k covers the points from k × size
    // up to the next multiple.
    if (times_.size() % BlockSize == 0)
        blocks_.emplace_back();
    if (times_.size() % RunSize == 0)
        runs_.emplace_back();
    times_.push_back(time);
    values_.push_back(value);
    gaps_.push_back(gap ? 1 : 0);
    for (TrendSpan* summary : {&blocks_.back(), &runs_.back()}) {
        include(*summary, value);
        summary->gap = summary->gap || gap;
    }
}

void TrendSeries::dropBefore(std::int64_t time) {
    // first_ only moves forward; dropped points stay in the vectors until they are freed below.
    first_ = std::max(first_, indexOf(time));
    // The storage of whole runs before the first point is given back once it is the most.
    const std::size_t droppedRuns = first_ / RunSize;
    // Only whole runs are erased, so each point keeps its index modulo RunSize and the summaries
    // stay aligned. Erasing waits until more than half of the stored points lie before first_, so
    // its cost is spread over many calls.
    if (droppedRuns > 0 && first_ * 2 > times_.size()) {
        const std::size_t dropped = droppedRuns * RunSize;
        times_.erase(times_.begin(), times_.begin() + std::ptrdiff_t(dropped));
        values_.erase(values_.begin(), values_.begin() + std::ptrdiff_t(dropped));
        gaps_.erase(gaps_.begin(), gaps_.begin() + std::ptrdiff_t(dropped));
        blocks_.erase(blocks_.begin(), blocks_.begin() + std::ptrdiff_t(dropped / BlockSize));
        runs_.erase(runs_.begin(), runs_.begin() + std::ptrdiff_t(droppedRuns));
        first_ -= dropped;
    }
}

std::size_t TrendSeries::indexOf(std::int64_t time) const {
    return std::size_t(
        std::lower_bound(times_.begin() + std::ptrdiff_t(first_), times_.end(), time) -
        times_.begin());
}

// A look a short way ahead first, where the next column's points most often end.
std::size_t TrendSeries::indexOf(std::int64_t time, std::size_t from) const {
    std::size_t step = 1;
    std::size_t low = from;
    // Steps of 1, 2, 4 and so on from `from` until a time at or past `time` is found, then a
    // binary search within the last step: from 10 with the answer at 15, it tests 11 and 13, stops
    // at 17, and searches 13 to 17.
    while (low + step < times_.size() && times_[low + step] < time) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(times_.size(), low + step + 1);
    return std::size_t(std::lower_bound(times_.begin() + std::ptrdiff_t(low),
                                        times_.begin() + std::ptrdiff_t(high), time) -
                       times_.begin());
}

TrendSpan TrendSeries::pointsSpan(std::size_t begin, std::size_t end) const {
    TrendSpan span;
    for (std::size_t k = begin; k < end; ++k) {
        include(span, values_[k]);
        span.gap = span.gap || gaps_[k] != 0;
    }
    return span;
}

TrendSpan TrendSeries::span(std::int64_t from, std::int64_t to) const {
    const std::size_t begin = indexOf(from);
    // A `to` before `from` gives an empty span, not a reversed range.
    return indexSpan(begin, std::max(begin, indexOf(to)));
}

void TrendSeries::spans(std::int64_t from, std::int64_t to, std::span<TrendSpan> columns) const {
    const std::int64_t count = std::int64_t(columns.size());
    std::size_t begin = indexOf(from);
    for (std::int64_t column = 0; column < count; ++column) {
        // The edges split the range in integer steps and the last edge is `to`: 0 to 1000 in 3
        // columns gives 333, 666 and 1000. A point exactly on an edge belongs to the next column,
        // and each column starts where the previous one ended.
        const std::int64_t edge = from + (to - from) * (column + 1) / count;
        const std::size_t end = std::max(begin, indexOf(edge, begin));
        columns[std::size_t(column)] = indexSpan(begin, end);
        begin = end;
    }
}

TrendSpan TrendSeries::indexSpan(std::size_t begin, std::size_t end) const {
    return summedSpan(Level::Runs, begin, end);
}

// The whole summaries of `level` inside [begin, end), and the ends from the level below.
TrendSpan TrendSeries::summedSpan(Level level, std::size_t begin, std::size_t end) const {
    if (level == Level::Points)
        return pointsSpan(begin, end);
    const std::size_t size = level == Level::Runs ? RunSize : BlockSize;
    const std::vector<TrendSpan>& summaries = level == Level::Runs ? runs_ : blocks_;
    const Level below = level == Level::Runs ? Level::Blocks : Level::Points;
    // With a size of 16, begin 5 and end 40 give whole summary 1 for points 16 to 31; points 5 to
    // 15 and 32 to 39 come from the level below.
    const std::size_t firstWhole = (begin + size - 1) / size;
    const std::size_t lastWhole = end / size;
    // When no whole summary fits inside the range, the whole range goes down one level.
    if (firstWhole >= lastWhole)
        return summedSpan(below, begin, end);
    TrendSpan span = summedSpan(below, begin, firstWhole * size);
    for (std::size_t whole = firstWhole; whole < lastWhole; ++whole)
        include(span, summaries[whole]);
    include(span, summedSpan(below, lastWhole * size, end));
    return span;
}
