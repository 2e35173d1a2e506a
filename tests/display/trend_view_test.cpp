// The trend view: the stretch of time it shows, and what it draws of a log.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/time_zone.h"
#include "display/trend_view.h"
#include "view_fixtures.h"

namespace {

using ::testing::HasSubstr;

// 2026-12-13 00:00:00 UTC.
constexpr std::int64_t Midnight = 1'797'120'000'000;

// Labels in UTC, whatever the machine's zone.
class InUtc : public ::testing::Test {
    TimeZone zone_{"UTC0"};
};

// A row a second from midnight on: voltage 200 + seconds, current 1, power the seconds; a
// gap row where `gapAt` says.
TrendTable secondsLog(int seconds, int gapAt = -1) {
    TrendTable table;
    for (int s = 0; s < seconds; ++s) {
        std::array<float, QuantityCount> values;
        values.fill(NAN);
        if (s != gapAt) {
            values[std::size_t(Quantity::VoltageRms)] = float(200 + s);
            values[std::size_t(Quantity::CurrentRms)] = 1.0f;
            values[std::size_t(Quantity::ActivePower)] = float(s);
        }
        table.append(Midnight + s * 1000, values, s == gapAt);
    }
    return table;
}

TEST(TrendWindow, FollowsTheWholeLogUntilZoomedOrScrolled) {
    const TrendTable table = secondsLog(600);
    TrendWindow window;
    EXPECT_EQ(window.shown(table).from, Midnight);
    EXPECT_EQ(window.shown(table).to, Midnight + 599'000);
    // A log shorter than a minute grows from the left edge.
    const TrendTable young = secondsLog(20);
    EXPECT_EQ(window.shown(young).to, Midnight + TrendWindow::FollowedLength);

    // Zoomed in around the pointer at a quarter of the width: that time stays there.
    window.zoom(table, 0.25, 0.5);
    EXPECT_FALSE(window.following());
    const TrendTimes zoomed = window.shown(table);
    EXPECT_EQ(zoomed.length(), 299'500);
    EXPECT_EQ(zoomed.from + zoomed.length() / 4, Midnight + 599'000 / 4);

    // Scrolled later by half a width, then past the end: it stops at the last row.
    window.scroll(table, 0.5);
    EXPECT_EQ(window.shown(table).from, zoomed.from + 149'750);
    window.scroll(table, 5);
    EXPECT_EQ(window.shown(table).to, Midnight + 599'000);
    window.scroll(table, -50);
    EXPECT_EQ(window.shown(table).from, Midnight);

    // Never shorter than ten seconds, never longer than the log.
    for (int k = 0; k < 20; ++k)
        window.zoom(table, 0.5, 0.5);
    EXPECT_EQ(window.shown(table).length(), TrendWindow::MinimumLength);
    for (int k = 0; k < 20; ++k)
        window.zoom(table, 0.5, 2);
    EXPECT_EQ(window.shown(table).length(), 599'000);

    window.follow();
    EXPECT_TRUE(window.following());
    EXPECT_EQ(window.shown(table).from, Midnight);
}

TEST_F(InUtc, ClockLabelsAreAsPreciseAsTheirTicks) {
    const std::int64_t time = Midnight + 12 * 3'600'000 + 30 * 60'000 + 15'000;
    EXPECT_EQ(trendClockLabel(time, 5'000), "12:30:15");
    EXPECT_EQ(trendClockLabel(time, 60'000), "12:30");
    EXPECT_EQ(trendClockLabel(time, 86'400'000), "12-13");
    EXPECT_EQ(trendDateLabel(time), "2026-12-13");
    // Labels 80 px apart at the least on 800 px: ten of them at most.
    const std::pair<std::int64_t, std::int64_t> steps[] = {{10'000, 1'000},
                                                           {60'000, 10'000},
                                                           {3'600'000, 10 * 60'000},
                                                           {86'400'000, 3 * 3'600'000},
                                                           {30 * 86'400'000LL, 7 * 86'400'000LL}};
    for (const auto& [length, step] : steps)
        EXPECT_EQ(trendTimeStep(length, 800, 80), step) << length;
}

struct Drawn {
    RecordingCanvas canvas;
    ViewRect plot;
};

Drawn draw(const TrendTable& table, TrendTimes times, std::optional<int> cursorX = {}) {
    Drawn drawn;
    const TrendScene scene{table, times, DefaultTrendTraces, Language::English, cursorX};
    drawn.plot = DisplayTrend(drawn.canvas, {0, 0, 1200, 600}, ViewSettings(), scene);
    return drawn;
}

TEST_F(InUtc, TheLegendSumsUpTheTimeShown) {
    const TrendTable table = secondsLog(600);
    const Drawn whole = draw(table, {Midnight, Midnight + 599'000});
    EXPECT_EQ(whole.canvas.texts("U RMS (V)  min 200.00  max 799.00  mean 499.50").size(), 1u);
    EXPECT_EQ(whole.canvas.texts("I RMS (A)  min 1.0000  max 1.0000  mean 1.0000").size(), 1u);
    // The first minute only: seconds 0 to 60, both ends in.
    const Drawn minute = draw(table, {Midnight, Midnight + 60'000});
    EXPECT_EQ(minute.canvas.texts("Active Power (W)  min 0  max 60.000  mean 30.000").size(), 1u)
        << "legend texts differ";
    // Its clock labels run every ten seconds, with the date under the first.
    for (const char* label : {"00:00:00", "00:00:10", "00:00:50", "00:01:00", "2026-12-13"})
        EXPECT_EQ(minute.canvas.texts(label).size(), 1u) << label;
}

// No trace line crosses the gap row's time, and each trace goes on after it.
TEST_F(InUtc, ALinkLossBreaksEveryTrace) {
    const TrendTable table = secondsLog(60, 30);
    const Drawn drawn = draw(table, {Midnight, Midnight + 59'000});
    const int gapX = drawn.plot.left + int(std::lround(30.0 / 59 * drawn.plot.width()));
    const DisplayControlType control = ViewSettings();
    for (const std::uint32_t color :
         {control.VoltageColor, control.CurrentColor, control.PowerColor}) {
        const std::vector<Segment> lines = LinesOf(drawn.canvas, color);
        ASSERT_FALSE(lines.empty());
        int before = 0;
        int after = 0;
        for (const auto& [x1, y1, x2, y2] : lines) {
            EXPECT_FALSE(std::min(x1, x2) < gapX && std::max(x1, x2) > gapX)
                << x1 << ".." << x2 << " crosses " << gapX;
            (std::max(x1, x2) < gapX ? before : after) += 1;
        }
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0);
    }
}

// Rows denser than the pixel columns draw as bands, one per stretch without a loss: none
// reaches across the gap row's time.
TEST_F(InUtc, ADenseTraceIsABandBrokenAtALinkLoss) {
    const TrendTable table = secondsLog(3600, 1800);
    const Drawn drawn = draw(table, {Midnight, Midnight + 3'599'000});
    const int gapX = drawn.plot.left + int(std::lround(1800.0 / 3599 * drawn.plot.width()));
    std::vector<RecordingCanvas::Drawn> bands;
    for (const RecordingCanvas::Drawn& polygon : drawn.canvas.of(RecordingCanvas::Kind::Polygon))
        if (polygon.brushColor == ViewSettings().CurrentColor)
            bands.push_back(polygon);
    // A band each side, and the column of the loss itself (values before and after it in
    // one pixel) alone.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_LE(bands.front().x1, drawn.plot.left + 1);
    EXPECT_GE(bands.back().x2, drawn.plot.right - 1);
    for (const RecordingCanvas::Drawn& band : bands)
        EXPECT_FALSE(band.x1 < gapX - 2 && band.x2 > gapX + 2)
            << band.x1 << ".." << band.x2 << " across " << gapX;
    // A current that stays at 1 A is a band as thick as the pen on its row, however many
    // rows a column holds.
    for (const RecordingCanvas::Drawn& band : bands)
        EXPECT_EQ(band.y2 - band.y1, int(ViewSettings().PenWidth));
}

TEST_F(InUtc, TheCursorReadsEveryTraceAtItsTime) {
    const TrendTable table = secondsLog(60, 30);
    const Drawn plain = draw(table, {Midnight, Midnight + 59'000});
    const auto xOf = [&](double seconds) {
        return plain.plot.left + int(std::lround(seconds / 59 * plain.plot.width()));
    };
    const Drawn at12 = draw(table, {Midnight, Midnight + 59'000}, xOf(12.4));
    for (const char* text :
         {"2026-12-13 00:00:12", "U RMS (V): 212.00", "Active Power (W): 12.000"})
        EXPECT_EQ(at12.canvas.texts(text).size(), 1u) << text;
    // At the link loss, no values.
    const Drawn atGap = draw(table, {Midnight, Midnight + 59'000}, xOf(30.4));
    EXPECT_EQ(atGap.canvas.texts("U RMS (V): -").size(), 1u);
    // Off the plot, no cursor at all.
    const Drawn off = draw(table, {Midnight, Midnight + 59'000}, 2);
    for (const RecordingCanvas::Drawn& text : off.canvas.of(RecordingCanvas::Kind::Text))
        EXPECT_THAT(text.text, ::testing::Not(HasSubstr("2026-12-13 ")));
}

// A log with nothing yet, or traces with no values, draws its frame and no trace.
TEST_F(InUtc, AnEmptyLogDrawsNoTrace) {
    const TrendTable empty;
    const Drawn drawn = draw(empty, TrendWindow().shown(empty));
    EXPECT_TRUE(LinesOf(drawn.canvas, ViewSettings().VoltageColor).empty());
    EXPECT_EQ(drawn.canvas.texts("U RMS (V)  -").size(), 1u);
    EXPECT_TRUE(drawn.canvas.texts("1970-01-01").empty()) << "no time before the first row";
    EXPECT_GT(drawn.plot.width(), 800);
}

} // namespace
