// A quantity over time as the trend view sums it up per pixel column.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "log/trend_series.h"

namespace {

// One appended sample: its time, a value that may be NaN, and a gap flag that spanOf ORs into
// every span holding it.
struct Point {
    std::int64_t time;
    float value;
    bool gap;
};

// The span of the points in [from, to), one by one.
TrendSpan spanOf(const std::vector<Point>& points, std::int64_t from, std::int64_t to) {
    TrendSpan span;
    for (const Point& point : points) {
        if (point.time < from || point.time >= to)
            continue;
        // The gap is taken before the NaN test, so a gap point that has no value still marks its
        // span.
        span.gap = span.gap || point.gap;
        if (std::isnan(point.value))
            continue;
        // The first number seeds both min and max. any is set only after both lines, so both see
        // the same state.
        span.min = span.any ? std::min(span.min, point.value) : point.value;
        span.max = span.any ? std::max(span.max, point.value) : point.value;
        span.any = true;
    }
    return span;
}

void expectSame(const TrendSpan& got, const TrendSpan& expected, std::int64_t from,
                std::int64_t to) {
    // ASSERT stops the comparison when emptiness differs, since min and max are compared only when
    // values exist.
    ASSERT_EQ(got.any, expected.any) << from << ".." << to;
    EXPECT_EQ(got.gap, expected.gap) << from << ".." << to;
    if (expected.any) {
        EXPECT_EQ(got.min, expected.min) << from << ".." << to;
        EXPECT_EQ(got.max, expected.max) << from << ".." << to;
    }
}

// Points 200 ms apart with now and then a repeated time, a value that is no number and a gap.
std::vector<Point> points(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-500, 500);
    std::vector<Point> all;
    std::int64_t time = 1'000'000;
    for (std::size_t k = 0; k < count; ++k) {
        // One point in ten repeats the previous time, so several points can share a timestamp.
        time += random() % 10 == 0 ? 0 : 200;
        const bool gap = random() % 97 == 0;
        // A gap point always gets NaN. The short-circuit skips the draws, so later points shift in
        // the random stream.
        const float v =
            gap || random() % 50 == 0 ? std::numeric_limits<float>::quiet_NaN() : value(random);
        all.push_back({time, v, gap});
    }
    return all;
}

TEST(TrendSeries, AnyStretchIsSummedUpAsItsPointsAre) {
    const std::vector<Point> all = points(5000, 7);
    TrendSeries series;
    for (const Point& point : all)
        series.append(point.time, point.value, point.gap);
    std::mt19937 random(3);
    // The ends reach 1000 ms beyond the points, so some random spans hold no point at all.
    const std::int64_t first = all.front().time - 1000;
    const std::int64_t last = all.back().time + 1000;
    for (int trial = 0; trial < 2000; ++trial) {
        std::int64_t from = first + std::int64_t(random() % std::uint64_t(last - first));
        std::int64_t to = first + std::int64_t(random() % std::uint64_t(last - first));
        if (from > to)
            std::swap(from, to);
        expectSame(series.span(from, to), spanOf(all, from, to), from, to);
    }
    expectSame(series.span(first, last), spanOf(all, first, last), first, last);
    // Side by side, as a redraw asks: the same as one by one.
    for (const std::int64_t count : {1, 7, 1920}) {
        std::vector<TrendSpan> columns(static_cast<std::size_t>(count));
        series.spans(first, last, columns);
        for (std::int64_t column = 0; column < count; ++column) {
            // Integer division makes the columns tile [first, last) exactly, with each column's to
            // equal to the next one's from. With 7 columns, column 0 ends at first + (last -
            // first) / 7.
            const std::int64_t from = first + (last - first) * column / count;
            const std::int64_t to = first + (last - first) * (column + 1) / count;
            expectSame(columns[std::size_t(column)], spanOf(all, from, to), from, to);
        }
    }
    // A reversed range must come back empty. expected.any is false, so only any and gap are
    // compared.
    expectSame(series.span(last, first), TrendSpan{}, last, first);
}

// The points dropped from the front are out of every span; the rest stay as they were.
TEST(TrendSeries, PointsDroppedFromTheFrontAreLeftOut) {
    std::vector<Point> all = points(3000, 11);
    TrendSeries series;
    for (const Point& point : all)
        series.append(point.time, point.value, point.gap);
    // Each cut indexes the vector already trimmed by the previous cut, so every drop lies further
    // along than the last.
    for (const std::size_t cut : {std::size_t(10), std::size_t(700), std::size_t(2100)}) {
        const std::int64_t time = all[cut].time;
        series.dropBefore(time);
        // With repeated times, all[cut] may not be the first point at that time. The reference
        // keeps every point at or after it, so dropBefore is expected to remove only earlier
        // times.
        const auto kept =
            std::find_if(all.begin(), all.end(), [&](const Point& p) { return p.time >= time; });
        all.erase(all.begin(), kept);
        EXPECT_EQ(series.size(), all.size()) << cut;
        EXPECT_EQ(series.firstTime(), all.front().time) << cut;
        // A span starting at 0 covers every kept point.
        expectSame(series.span(0, all.back().time + 1), spanOf(all, 0, all.back().time + 1), 0,
                   all.back().time + 1);
        const std::int64_t middle = all[all.size() / 2].time;
        expectSame(series.span(middle - 9000, middle + 9000),
                   spanOf(all, middle - 9000, middle + 9000), middle - 9000, middle + 9000);
    }
    series.append(all.back().time + 200, 12345, false);
    // The new point at back + 200 lies in [back + 1, back + 201), so appending still works after
    // drops.
    EXPECT_EQ(series.span(all.back().time + 1, all.back().time + 201).max, 12345);
}

} // namespace
