// The rows of a log as the trend view sums them up per pixel column.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "log/trend_table.h"

namespace {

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
        span.gap = span.gap || point.gap;
        if (std::isnan(point.value))
            continue;
        span.min = span.any ? std::min(span.min, point.value) : point.value;
        span.max = span.any ? std::max(span.max, point.value) : point.value;
        span.any = true;
        span.sum += double(point.value);
        ++span.count;
    }
    return span;
}

void expectSame(const TrendSpan& got, const TrendSpan& expected, std::int64_t from,
                std::int64_t to) {
    ASSERT_EQ(got.any, expected.any) << from << ".." << to;
    EXPECT_EQ(got.gap, expected.gap) << from << ".." << to;
    EXPECT_EQ(got.count, expected.count) << from << ".." << to;
    if (expected.any) {
        EXPECT_EQ(got.min, expected.min) << from << ".." << to;
        EXPECT_EQ(got.max, expected.max) << from << ".." << to;
        EXPECT_NEAR(got.mean(), expected.mean(), 1e-6 * std::abs(expected.sum) + 1e-9)
            << from << ".." << to;
    }
}

// Points 200 ms apart with now and then a repeated time, a value that is no number and a gap.
std::vector<Point> points(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-500, 500);
    std::vector<Point> all;
    std::int64_t time = 1'000'000;
    for (std::size_t k = 0; k < count; ++k) {
        time += random() % 10 == 0 ? 0 : 200;
        const bool gap = random() % 97 == 0;
        const float v =
            gap || random() % 50 == 0 ? std::numeric_limits<float>::quiet_NaN() : value(random);
        all.push_back({time, v, gap});
    }
    return all;
}

// A table of one column holding the points.
TrendTable tableOf(const std::vector<Point>& all) {
    TrendTable table(1);
    for (const Point& point : all)
        table.append(point.time, std::array{point.value}, point.gap);
    return table;
}

TEST(TrendTable, AnyStretchIsSummedUpAsItsPointsAre) {
    const std::vector<Point> all = points(5000, 7);
    const TrendTable series = tableOf(all);
    std::mt19937 random(3);
    const std::int64_t first = all.front().time - 1000;
    const std::int64_t last = all.back().time + 1000;
    for (int trial = 0; trial < 2000; ++trial) {
        std::int64_t from = first + std::int64_t(random() % std::uint64_t(last - first));
        std::int64_t to = first + std::int64_t(random() % std::uint64_t(last - first));
        if (from > to)
            std::swap(from, to);
        expectSame(series.span(0, from, to), spanOf(all, from, to), from, to);
    }
    expectSame(series.span(0, first, last), spanOf(all, first, last), first, last);
    // Side by side, as a redraw asks: the same as one by one.
    for (const std::int64_t count : {1, 7, 1920}) {
        std::vector<TrendSpan> columns(static_cast<std::size_t>(count));
        series.spans(0, first, last, columns);
        for (std::int64_t column = 0; column < count; ++column) {
            const std::int64_t from = first + (last - first) * column / count;
            const std::int64_t to = first + (last - first) * (column + 1) / count;
            expectSame(columns[std::size_t(column)], spanOf(all, from, to), from, to);
        }
    }
    expectSame(series.span(0, last, first), TrendSpan{}, last, first);
}

// The points dropped from the front are out of every span; the rest stay as they were.
TEST(TrendTable, PointsDroppedFromTheFrontAreLeftOut) {
    std::vector<Point> all = points(3000, 11);
    TrendTable series = tableOf(all);
    for (const std::size_t cut : {std::size_t(10), std::size_t(700), std::size_t(2100)}) {
        const std::int64_t time = all[cut].time;
        series.dropBefore(time);
        const auto kept =
            std::find_if(all.begin(), all.end(), [&](const Point& p) { return p.time >= time; });
        all.erase(all.begin(), kept);
        EXPECT_EQ(series.size(), all.size()) << cut;
        EXPECT_EQ(series.firstTime(), all.front().time) << cut;
        expectSame(series.span(0, 0, all.back().time + 1), spanOf(all, 0, all.back().time + 1), 0,
                   all.back().time + 1);
        const std::int64_t middle = all[all.size() / 2].time;
        expectSame(series.span(0, middle - 9000, middle + 9000),
                   spanOf(all, middle - 9000, middle + 9000), middle - 9000, middle + 9000);
    }
    series.append(all.back().time + 200, std::array{12345.0f}, false);
    EXPECT_EQ(series.span(0, all.back().time + 1, all.back().time + 201).max, 12345);
}

// Each column keeps its own values; a row's time and gap are every column's.
TEST(TrendTable, ColumnsShareTheRowsButNotTheirValues) {
    TrendTable table(3);
    table.append(1000, std::array{1.0f, 10.0f, 100.0f});
    table.append(2000, std::array{2.0f, 20.0f});
    table.append(3000, std::array<float, 0>{}, true);
    table.append(4000, std::array{4.0f, 40.0f, 400.0f});
    EXPECT_EQ(table.span(0, 0, 5000).max, 4.0f);
    EXPECT_EQ(table.span(1, 0, 5000).min, 10.0f);
    EXPECT_DOUBLE_EQ(table.span(1, 0, 5000).mean(), 70.0 / 3);
    // A column a row has no value for holds none there.
    EXPECT_EQ(table.span(2, 1500, 2500).any, false);
    EXPECT_EQ(table.span(2, 0, 5000).count, 2u);
    EXPECT_TRUE(table.span(2, 2500, 3500).gap);
    EXPECT_FALSE(table.span(2, 3500, 4500).gap);
}

// The cursor reads the last row at or before its time.
TEST(TrendTable, TheRowAtATimeIsTheLastOneNotAfterIt) {
    TrendTable table(1);
    for (const std::int64_t time : {1000, 2000, 2000, 3000})
        table.append(time, std::array{float(time)});
    const std::pair<std::int64_t, std::optional<std::size_t>> cases[] = {
        {999, std::nullopt}, {1000, 0}, {1999, 0}, {2000, 2}, {2500, 2}, {9000, 3}};
    for (const auto& [time, row] : cases)
        EXPECT_EQ(table.rowAt(time), row) << time;
    table.dropBefore(2000);
    EXPECT_EQ(table.rowAt(1500), std::nullopt);
    EXPECT_EQ(table.rowAt(2000), std::optional<std::size_t>(1));
    EXPECT_EQ(table.time(*table.rowAt(2000)), 2000);
}

} // namespace

namespace {

// A log read back goes in row by row; a row dated before the one above it cannot be placed
// on the time axis and is left out and counted.
TEST(TrendTable, ALogReadBackGoesInInTimeOrder) {
    LogSeries series;
    const std::int64_t times[] = {1000, 2000, 1500, 3000};
    for (const std::int64_t time : times) {
        series.times.push_back(time);
        series.values.emplace_back();
        series.values.back().fill(float(time));
        series.gaps.push_back(time == 3000);
    }
    TrendTable table;
    EXPECT_EQ(table.append(series), 1u);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.time(2), 3000);
    EXPECT_TRUE(table.gap(2));
    EXPECT_EQ(table.span(std::size_t(Quantity::WattHours), 0, 5000).max, 3000.0f);
}

// The rows of a log begin after its column header, once that line is whole.
TEST(LogBody, BeginsAfterTheColumnHeader) {
    EXPECT_EQ(logBodyOffset("# A: b\r\n\r\nTime,X\r\n1,2\r\n"), 18u);
    EXPECT_EQ(logBodyOffset("Time,X\n"), 7u);
    EXPECT_EQ(logBodyOffset("# A: b\r\nTime,X"), std::string_view::npos);
    EXPECT_EQ(logBodyOffset(""), std::string_view::npos);
}

} // namespace

namespace {

// The row a link loss writes breaks the traces and holds no value: the least value around it
// stays the measured one, not a zero.
TEST(TrendTable, AGapRowHoldsNoValue) {
    SamplingDataType measurement{};
    measurement.U_rms = 230.0f;
    const LogClock::time_point start{std::chrono::seconds(1'800'000'000)};
    TrendTable table;
    table.append(logRowOf(measurement, start, "600 V", "20 A"));
    table.append(gapRow(start + std::chrono::seconds(1)));
    table.append(logRowOf(measurement, start + std::chrono::seconds(2), "600 V", "20 A"));
    const std::size_t voltage = std::size_t(Quantity::VoltageRms);
    const std::int64_t first = table.time(0);
    const TrendSpan all = table.span(voltage, first, first + 3000);
    EXPECT_EQ(all.min, 230.0f);
    EXPECT_EQ(all.count, 2u);
    EXPECT_TRUE(all.gap);
    EXPECT_FALSE(table.span(voltage, first + 500, first + 1500).any);
}

} // namespace
