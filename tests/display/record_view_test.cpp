/*
 * Checks DisplayRecordWave and legendClick by drawing into a RecordingCanvas and matching the
 * recorded lines, fills, polygons and texts by colour, pen style and position. The RecordViewTest
 * fixture gives each test a fresh record with a 256-sample window at 800 samples a second and
 * gains of 1. Each test changes record, control or traces before calling draw, which renders into
 * a new canvas. Parameterised suites feed tables of cases, named through byName, into the checks
 * for sample positions, time labels, grid, power bars, legend, cursor and bounds. Expected pixels
 * are worked out from the 1000 x 400 plot defined below. Legend-click cases call legendClick on a
 * RecordTraces directly, without drawing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/packed_value.h"
#include "display/record_view.h"
#include "display/recording_canvas.h"
#include "view_fixtures.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Kind = RecordingCanvas::Kind;

// 1000 x 400 pixels: centre line at 240, eighths 50 and tenths 100 pixels apart. Fonts at
// 96 ppi: Font1 11, Font2 13 pixels high.
constexpr ViewRect Plot{10, 40, 1010, 440};
// Edges of Plot repeated as plain ints so expected coordinates can be written directly; they must
// stay in step with Plot.
constexpr int Left = 10;
constexpr int Top = 40;
constexpr int Right = 1010;
constexpr int Bottom = 440;
// Halfway between Top 40 and Bottom 440, the row a zero sample or a zero-length bar lies on.
constexpr int CentreLine = 240;
// Font1 height in pixels; the time-label row and the read-out columns below are derived from it.
constexpr int H1 = 11;

// Time label under vertical line i: Trunc(1000 i / 10) + 10 div 2, and 11 div 2 below.
int TimeLabelX(int line) {
    return 100 * line + Left / 2;
}
// 440 + 11 / 2 = 445.
constexpr int TimeLabelY = Bottom + H1 / 2;

// Read-outs: labels 11 h, values 5 h left of the right edge; rows at 0.2, 0.6 and 1 sixth of
// the height plus 400 div 75.
constexpr int ReadOutLabelX = Right - 11 * H1;
// With H1 = 11, values start at 1010 - 55 = 955 and labels at 1010 - 121 = 889.
constexpr int ReadOutValueX = Right - 5 * H1;
// A sixth of 400 is 66.7, so 0.2, 0.6 and 1 sixth give the offsets 13, 40 and 67, and 400 div 75
// adds 5: rows 58, 85 and 112.
constexpr int VoltageRow = Top + 13 + 5;
constexpr int CurrentRow = Top + 40 + 5;
constexpr int PowerRow = Top + 67 + 5;

// gtest names each instance after its case's name, so names within a table must be unique and
// consist only of letters, digits and underscores.
constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

// Shared fixture: the record is held through unique_ptr and passed by reference into every draw,
// so tests can read back fields the drawing writes.
class RecordViewTest : public testing::Test {
protected:
    // Defaults the tests build on: 256 samples in the window and 1/800 s a sample, so time labels
    // read fractions of a second, and gains of 1, so read-outs show raw counts.
    RecordViewTest() {
        record->Display_Number = 256;
        record->Sampling_Rate = 1.0f / 800;
        record->U1Gene = 1;
        record->I1Gene = 1;
    }

    // Renders into a fresh canvas each call. x is the cursor column and en the cursor switch,
    // which draws the cursor only at 1 (see CursorSwitchTest).
    RecordingCanvas draw(const ViewRect& rect = Plot, int x = 0, int en = 0) {
        RecordingCanvas canvas;
        DisplayRecordWave(canvas, rect, control, *record, traces, x, 0, en);
        return canvas;
    }

    // Colours, fonts and pen width come from the fixtures header; tests tell drawn items apart by
    // these colours, so they need to differ from one another.
    DisplayControlType control = ViewSettings();
    std::unique_ptr<RecordDataType> record = std::make_unique<RecordDataType>();
    // Default-constructed traces equal the start state {1, 1, 0, 0}, as LegendClicks checks.
    RecordTraces traces;
};

// The x of every sample a polyline passes through.
std::vector<int> PolylineXs(const std::vector<Segment>& lines) {
    // A connected polyline of n segments has n + 1 points: the first segment's start, then every
    // segment's end. Empty input gives an empty result. The segments are assumed to follow one
    // another in drawing order.
    std::vector<int> xs;
    if (!lines.empty())
        xs.push_back(std::get<0>(lines.front()));
    for (const Segment& line : lines)
        xs.push_back(std::get<2>(line));
    return xs;
}

// Lines with an end off the row y.
std::size_t OffRow(const std::vector<Segment>& lines, int y) {
    // Counts segments with either end off row y; zero means the whole trace lies flat on that row.
    return std::size_t(std::ranges::count_if(lines, [y](const Segment& line) {
        return std::get<1>(line) != y || std::get<3>(line) != y;
    }));
}

// The one text drawn with this content; a failure and a blank record when there is not
// exactly one.
RecordingCanvas::Drawn TheText(const RecordingCanvas& canvas, const std::string& text) {
    // Returning a zeroed Text item instead of aborting lets the caller's field checks still run
    // and report their own mismatches.
    const std::vector<RecordingCanvas::Drawn> found = canvas.texts(text);
    if (found.size() == 1)
        return found.front();
    ADD_FAILURE() << '"' << text << "\" drawn " << found.size() << " times";
    // Value-initialised, so every position, colour and font field is zero.
    RecordingCanvas::Drawn blank{};
    blank.kind = Kind::Text;
    return blank;
}

// Index of the first match in drawing order, or drawn().size() when nothing matches, so a missing
// item compares as drawn after everything else.
std::size_t FirstIndexOf(const RecordingCanvas& canvas, Kind kind, std::uint32_t penColor) {
    const std::vector<RecordingCanvas::Drawn>& drawn = canvas.drawn();
    return std::size_t(std::ranges::find_if(drawn,
                                            [&](const RecordingCanvas::Drawn& d) {
                                                return d.kind == kind && d.penColor == penColor;
                                            }) -
                       drawn.begin());
}

// Same as FirstIndexOf, but matches on the text content instead of the pen colour.
std::size_t IndexOfText(const RecordingCanvas& canvas, const std::string& text) {
    const std::vector<RecordingCanvas::Drawn>& drawn = canvas.drawn();
    return std::size_t(std::ranges::find_if(drawn,
                                            [&](const RecordingCanvas::Drawn& d) {
                                                return d.kind == Kind::Text && d.text == text;
                                            }) -
                       drawn.begin());
}

// --- Sample positions ---------------------------------------------------------------------

TEST_F(RecordViewTest, SamplesOf256SpreadOver1000PixelsEndOnTheRightEdge) {
    // Alternating +100 and -100 makes every neighbouring pair differ, so each sample shows up as
    // its own polyline point.
    record->Total_Record_quantity = 256;
    for (int k = 0; k < 256; ++k)
        record->I1_Sampling[k] = std::int16_t(k % 2 == 0 ? 100 : -100);
    const RecordingCanvas canvas = draw();

    const std::vector<int> xs = PolylineXs(LinesOf(canvas, control.CurrentColor));
    // 256 samples give 255 segments and hence 256 points.
    ASSERT_EQ(xs.size(), 256u);
    // 1000 / 255 = 3.921568... pixels a sample; over these 255 steps the single-precision sum
    // never drifts across a rounding boundary.
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // For example, i = 128: 128000 / 255 = 501.96, passed through RoundPixel, plus Left.
        EXPECT_EQ(xs[i], Left + RoundPixel(i * 1000.0 / 255));
    }
    // The last of 255 accumulated steps must land exactly on 1010.
    EXPECT_EQ(xs.back(), Right);
}

// Over 938 pixels the single-precision sum reaches only 886.4998 at sample 241, where
// 241 x 938 / 255 is 886.502: that one sample sits a pixel left of its exact place, all the
// others at theirs.
TEST_F(RecordViewTest, SamplePositionsAccumulateInSinglePrecision) {
    record->Total_Record_quantity = 256;
    for (int k = 0; k < 256; ++k)
        record->I1_Sampling[k] = std::int16_t(k % 2 == 0 ? 100 : -100);
    // The plot starts at x 0, so expected positions need no offset.
    const RecordingCanvas canvas = draw({0, 40, 938, 440});

    const std::vector<int> xs = PolylineXs(LinesOf(canvas, control.CurrentColor));
    ASSERT_EQ(xs.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // Only sample 241 may sit one pixel left of its exact place, as worked out in the comment
        // above the test.
        EXPECT_EQ(xs[i], RoundPixel(i * 938.0 / 255) - (i == 241 ? 1 : 0));
    }
    EXPECT_EQ(xs.back(), 938);
}

// One zoom level. The window's count is also used as the recorded total, so every displayed sample
// exists.
struct ZoomWidthCase {
    const char* name;
    std::uint16_t Display_Number;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const ZoomWidthCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomWidthTest : public RecordViewTest, public testing::WithParamInterface<ZoomWidthCase> {};

TEST_P(ZoomWidthTest, FirstSampleOnTheLeftEdgeLastOnTheRightEdge) {
    record->Display_Number = GetParam().Display_Number;
    record->Total_Record_quantity = GetParam().Display_Number;
    // Values cycle -1, 0, 1, so neighbouring samples differ.
    for (int k = 0; k < GetParam().Display_Number; ++k)
        record->U1_Sampling[k] = std::int16_t(k % 3 - 1);
    const RecordingCanvas canvas = draw();
    const std::vector<int> xs = PolylineXs(LinesOf(canvas, control.VoltageColor));
    // One polyline point per displayed sample.
    ASSERT_EQ(xs.size(), std::size_t(valueOf(GetParam().Display_Number)));
    EXPECT_EQ(xs.front(), Left);
    EXPECT_EQ(xs.back(), Right);
    // Points never step backwards across the plot.
    EXPECT_TRUE(std::ranges::is_sorted(xs));
}

// Every count here is at most the plot's width, so each sample is drawn as a polyline point.
INSTANTIATE_TEST_SUITE_P(ZoomLevels, ZoomWidthTest,
                         testing::Values(ZoomWidthCase{"Samples64", 64},
                                         ZoomWidthCase{"Samples128", 128},
                                         ZoomWidthCase{"Samples256", 256},
                                         ZoomWidthCase{"Samples512", 512}),
                         byName);

// --- Time labels --------------------------------------------------------------------------

struct TimeCase {
    const char* name;
    std::uint16_t Display_Number;
    std::uint32_t Point_Start;
    float Sampling_Rate;
    // Index 0 to 10 of the vertical grid line whose label is read.
    int line;
    // Expected label text, including its trailing blank.
    std::string text;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeLabelTest : public RecordViewTest, public testing::WithParamInterface<TimeCase> {};

TEST_P(TimeLabelTest, ReadsTheSecondsOfItsLine) {
    // The total is set far above every case's Point_Start, so clamping the start into the
    // recording never changes it.
    record->Total_Record_quantity = 2'000'000;
    record->Display_Number = GetParam().Display_Number;
    record->Point_Start = GetParam().Point_Start;
    record->Sampling_Rate = GetParam().Sampling_Rate;
    const RecordingCanvas canvas = draw();
    // Exactly one text sits at the label anchor of that line.
    EXPECT_THAT(TextsAt(canvas, TimeLabelX(GetParam().line), TimeLabelY),
                ElementsAre(GetParam().text));
}

// Line i reads (i N / 10 + S) seconds per sample, to three decimals, cut to six characters,
// with a blank as the unit.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeLabelTest,
    testing::Values(
        TimeCase{"Line10Of256SamplesAt800PerSecond", 256, 0, 1.0f / 800, 10, "0.32 "},
        TimeCase{"Line5Of256SamplesAt800PerSecond", 256, 0, 1.0f / 800, 5, "0.16 "},
        TimeCase{"Line0ReadsThePointStart", 256, 1600, 1.0f / 800, 0, "2.0 "},
        TimeCase{"Line3Of512IsCutToSixCharacters", 512, 100'000, 1.0f / 800, 3, "125.19 "},
        TimeCase{"Line1Of256AtOneSecondASampleKeepsTheFraction", 256, 0, 1.0f, 1, "25.6 "},
        TimeCase{"Line1Of64RoundsToMilliseconds", 64, 0, 1.0f / 1000, 1, "0.006 "},
        TimeCase{"Over1000SecondsInKilo", 256, 1'000'000, 1.0f / 800, 0, "1.25 K "},
        TimeCase{"NoSamplingRateReadsZero", 256, 5000, 0.0f, 10, "0.0 "}),
    byName);

// --- Grid ---------------------------------------------------------------------------------

// 255 x 173 pixels from (21, 33): eighths of 21.625, tenths of 25.5, ticks 2 pixels (1 % of
// the height) either side of the centre lines (148 and 119), half a division after each line.
struct EighthLine {
    // y of a horizontal grid line and of the tick half a division below it. The last line has no
    // tick, hence the 0.
    int y;
    int tickY;
};
struct TenthLine {
    // x of a vertical line, of its tick and of its time label. The last line has no tick, hence
    // the 0.
    int x;
    int tickX;
    int labelX; // the line's own offset from the left edge plus half the left edge (10)
};

// The odd size puts divisions on fractional pixels, so truncation shows in every expected
// coordinate.
constexpr ViewRect OddPlot{21, 33, 276, 206};
constexpr std::array<EighthLine, 9> Eighths = {{{33, 43},
                                                {54, 65},
                                                {76, 87},
                                                {97, 108},
                                                {119, 130},
                                                {141, 151},
                                                {162, 173},
                                                {184, 195},
                                                {206, 0}}};
constexpr std::array<TenthLine, 11> Tenths = {{{21, 33, 10},
                                               {46, 59, 35},
                                               {72, 84, 61},
                                               {97, 110, 86},
                                               {123, 135, 112},
                                               {148, 161, 137},
                                               {174, 186, 163},
                                               {199, 212, 188},
                                               {225, 237, 214},
                                               {250, 263, 239},
                                               {276, 0, 265}}};

TEST_F(RecordViewTest, GridLinesTicksAndTimeLabelsTruncateTheirDivisionPositions) {
    // A sampling rate of 0 makes every time label read "0.0 ", so all eleven labels share one
    // text.
    record->Sampling_Rate = 0;
    const RecordingCanvas canvas = draw(OddPlot);

    std::vector<Segment> dotted;
    std::vector<Segment> ticks;
    // Expected dotted lines in drawing order, horizontals first, then verticals; every line but
    // the last in each direction also gets a tick.
    for (std::size_t i = 0; i < Eighths.size(); ++i) {
        dotted.emplace_back(21, Eighths[i].y, 276, Eighths[i].y);
        // Horizontal ticks cross the vertical centre line at x 148, and vertical ticks cross the
        // horizontal centre at y 119.
        if (i + 1 < Eighths.size())
            ticks.emplace_back(147, Eighths[i].tickY, 150, Eighths[i].tickY);
    }
    for (std::size_t i = 0; i < Tenths.size(); ++i) {
        dotted.emplace_back(Tenths[i].x, 33, Tenths[i].x, 206);
        if (i + 1 < Tenths.size())
            ticks.emplace_back(Tenths[i].tickX, 118, Tenths[i].tickX, 121);
    }
    // Dotted lines must match in order; the solid ticks below are compared in any order.
    EXPECT_THAT(LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Dot),
                ElementsAreArray(dotted));
    // The gaps of the dots show the background, even over the power bars.
    EXPECT_THAT(LinesOf(canvas, control.BackgroundColor), ElementsAreArray(dotted));
    EXPECT_THAT(LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Solid),
                testing::UnorderedElementsAreArray(ticks));

    // Half a Font1 height below the plot, in the scale colour on the background (so that
    // they stay legible on white paper).
    for (const TenthLine& line : Tenths)
        EXPECT_THAT(TextsAt(canvas, line.labelX, 206 + 5), ElementsAre("0.0 ")) << line.x;
    // One label per vertical line; each is checked for colours, weight and size below.
    const std::vector<RecordingCanvas::Drawn> labels = canvas.texts("0.0 ");
    ASSERT_EQ(labels.size(), 11u);
    for (const RecordingCanvas::Drawn& d : labels) {
        EXPECT_EQ(d.fontColor, valueOf(control.ScaleColor));
        EXPECT_EQ(d.brushColor, valueOf(control.BackgroundColor));
        EXPECT_TRUE(d.fontBold);
        EXPECT_EQ(d.fontSize, int{valueOf(control.Font1)});
    }
}

// --- Power bars ---------------------------------------------------------------------------

struct PowerCase {
    const char* name;
    std::array<std::int16_t, 4> u;
    std::array<std::int16_t, 4> i;
    // Bars for samples 1 to 3, each running from the centre line to its scaled product.
    std::vector<Segment> bars;
};

void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.name;
}

class PowerBarTest : public RecordViewTest, public testing::WithParamInterface<PowerCase> {};

TEST_P(PowerBarTest, BarsFromTheCentreLineScaledToTheLargestProduct) {
    // Only the power trace is on.
    traces = {0, 0, 1, 0};
    // Four samples place x at 10, 343, 677 and 1010.
    record->Display_Number = 4;
    record->Total_Record_quantity = 4;
    for (std::size_t k = 0; k < 4; ++k) {
        record->U1_Sampling[k] = GetParam().u[k];
        record->I1_Sampling[k] = GetParam().i[k];
    }
    const RecordingCanvas canvas = draw();
    // First case: the largest magnitude is 200 and maps to 200 pixels, so 100 goes to 240 - 100 =
    // 140 and -50 goes to 290.
    EXPECT_THAT(LinesOf(canvas, control.PowerColor), ElementsAreArray(GetParam().bars));
}

// Four samples over 1000 pixels: x = 10, 343, 677, 1010; 200 pixels from the centre line to
// either edge. Sample 0 never gets a bar.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerBarTest,
    testing::Values(
        // Products 25, 100, -200, -50: a pixel per unit.
        PowerCase{"NegativeLargestReachesTheBottomEdge",
                  {5, 10, -20, 10},
                  {5, 10, 10, -5},
                  {{343, CentreLine, 343, 140},
                   {677, CentreLine, 677, Bottom},
                   {1010, CentreLine, 1010, 290}}},
        // Products 0, 300, -150, 30: two pixels for three units.
        PowerCase{"PositiveLargestReachesTheTopEdge",
                  {0, 30, -15, 3},
                  {0, 10, 10, 10},
                  {{343, CentreLine, 343, Top},
                   {677, CentreLine, 677, 340},
                   {1010, CentreLine, 1010, 220}}},
        // Products 400, 100, -50, 0: sample 0 sets the scale without a bar of its own.
        PowerCase{"LargestAtSampleZeroScalesWithoutABar",
                  {40, 10, -5, 0},
                  {10, 10, 10, 10},
                  {{343, CentreLine, 343, 190},
                   {677, CentreLine, 677, 265},
                   {1010, CentreLine, 1010, CentreLine}}},
        // Products 2^30, -32768, -1073709056, 0: the full counts multiply without overflow.
        PowerCase{"FullScaleCountsMultiplyInThirtyTwoBits",
                  {-32768, -32768, 32767, 0},
                  {-32768, 1, -32768, 0},
                  {{343, CentreLine, 343, CentreLine},
                   {677, CentreLine, 677, Bottom},
                   {1010, CentreLine, 1010, CentreLine}}}),
    byName);

TEST_F(RecordViewTest, PowerBarsAreUnderTheGridAndTracesInThePenWidth) {
    // All traces on with a pen of 3; only trace lines may take that width.
    traces = {1, 1, 1, 1};
    control.PenWidth = 3;
    record->Total_Record_quantity = 256;
    for (int k = 0; k < 256; ++k) {
        // Voltage is zero only at k = 128 and current only at k = 50, so most products differ from
        // zero.
        record->U1_Sampling[k] = std::int16_t(k - 128);
        record->I1_Sampling[k] = std::int16_t(2 * k - 100);
    }
    const RecordingCanvas canvas = draw();
    // 255 bars: one for every sample except sample 0.
    EXPECT_EQ(LinesOf(canvas, valueOf(control.PowerColor)).size(), 255u);

    const std::size_t power = FirstIndexOf(canvas, Kind::Line, control.PowerColor);
    const std::size_t grid = FirstIndexOf(canvas, Kind::Line, control.ScaleColor);
    const std::size_t current = FirstIndexOf(canvas, Kind::Line, control.CurrentColor);
    const std::size_t voltage = FirstIndexOf(canvas, Kind::Line, control.VoltageColor);
    // Drawing order: power bars, grid, current, voltage, then the title and the legend labels.
    EXPECT_LT(power, grid);
    EXPECT_LT(grid, current);
    EXPECT_LT(current, voltage);
    EXPECT_LT(voltage, IndexOfText(canvas, " Norvane "));
    EXPECT_LT(IndexOfText(canvas, " Norvane "), IndexOfText(canvas, " Voltage "));

    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Line)) {
        const bool trace = d.penColor == control.PowerColor || d.penColor == control.CurrentColor ||
                           d.penColor == control.VoltageColor;
        // Grid lines, ticks and every other line keep width 1.
        EXPECT_EQ(d.penWidth, trace ? 3 : 1);
    }
    // The canvas pen is left at width 1 after the call.
    EXPECT_EQ(canvas.PenWidth(), 1);
}

// --- Trace scaling ------------------------------------------------------------------------

TEST_F(RecordViewTest, VoltageFillsFourDivisionsAndCurrentThreeWhateverTheCounts) {
    record->Display_Number = 4;
    record->Total_Record_quantity = 4;
    const std::array<std::int16_t, 4> u = {7, -7, 0, 7};
    const std::array<std::int16_t, 4> i = {0, 30000, -15000, -30000};
    for (std::size_t k = 0; k < 4; ++k) {
        record->U1_Sampling[k] = u[k];
        record->I1_Sampling[k] = i[k];
    }
    // The voltage's largest magnitude, 7, maps to four divisions (200 pixels), so +7 lands on Top
    // and -7 on Bottom, however small the counts.
    const RecordingCanvas canvas = draw();
    // The voltage peak reaches the edges; the current's stops 50 pixels (an eighth) short.
    EXPECT_THAT(LinesOf(canvas, control.VoltageColor),
                ElementsAre(Segment(10, Top, 343, Bottom), Segment(343, Bottom, 677, CentreLine),
                            Segment(677, CentreLine, 1010, Top)));
    // Current's largest magnitude, 30000, maps to three divisions (150 pixels): 240 - 150 = 90,
    // and -15000 maps to 240 + 75 = 315.
    EXPECT_THAT(LinesOf(canvas, control.CurrentColor),
                ElementsAre(Segment(10, CentreLine, 343, 90), Segment(343, 90, 677, 315),
                            Segment(677, 315, 1010, 390)));
}

TEST_F(RecordViewTest, WindowOfZerosLiesOnTheCentreLine) {
    traces = {1, 1, 1, 1};
    // A window of 256 from 300 covers samples 300 to 555, all left at zero.
    record->Total_Record_quantity = 1000;
    record->Point_Start = 300;
    // Large samples outside the window leave its scale alone.
    record->U1_Sampling[299] = 30000;
    // 556 is the first index past the window: 300 + 256.
    record->I1_Sampling[556] = -30000;
    // Clears the floating-point flags so that the check after the draw sees only what the drawing
    // raised while scaling by a largest value of zero.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Cursor at x 500, switched on.
    const RecordingCanvas canvas = draw(Plot, 500, 1);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);

    for (std::uint32_t trace : {control.VoltageColor, control.CurrentColor, control.PowerColor}) {
        const std::vector<Segment> lines = LinesOf(canvas, trace);
        // 255 each: segments for voltage and current, bars for samples 1 to 255 for power.
        EXPECT_EQ(lines.size(), 255u);
        EXPECT_EQ(OffRow(lines, CentreLine), 0u);
    }
    EXPECT_THAT(TextsAt(canvas, ReadOutValueX, VoltageRow), ElementsAre("0.0 V"));
    EXPECT_THAT(TextsAt(canvas, ReadOutValueX, CurrentRow), ElementsAre("0.0 A"));
    EXPECT_THAT(TextsAt(canvas, ReadOutValueX, PowerRow), ElementsAre("0.0 W"));
}

TEST_F(RecordViewTest, TracesSwitchedOffAreNotDrawn) {
    // Every trace off, with the cursor on.
    traces = {0, 0, 0, 0};
    record->Total_Record_quantity = 256;
    for (int k = 0; k < 256; ++k) {
        record->U1_Sampling[k] = 100;
        record->I1_Sampling[k] = 100;
    }
    const RecordingCanvas canvas = draw(Plot, 500, 1);
    for (std::uint32_t trace : {control.VoltageColor, control.CurrentColor, control.PowerColor})
        EXPECT_TRUE(LinesOf(canvas, trace).empty());
    // With every trace off, no read-out rows appear even though the cursor is on.
    EXPECT_TRUE(canvas.texts("Voltage : ").empty());
    EXPECT_TRUE(canvas.texts("Current : ").empty());
    EXPECT_TRUE(canvas.texts("Power :  ").empty());
    // The title is still drawn exactly once.
    EXPECT_EQ(canvas.texts(" Norvane ").size(), 1u);
}

// --- Title and legend ---------------------------------------------------------------------

TEST_F(RecordViewTest, TitleIsAnInverseLabelAboveThePlot) {
    const RecordingCanvas canvas = draw();
    const std::vector<RecordingCanvas::Drawn> titles = canvas.texts(" Norvane ");
    ASSERT_EQ(titles.size(), 1u);
    // Anchored at Left, a Font2 height (13) plus 4 above the plot: y = 23.
    EXPECT_EQ(std::pair(titles[0].x1, titles[0].y1), std::pair(Left, Top - 13 - 4));
    // Inverse: background-coloured text on a scale-coloured brush.
    EXPECT_EQ(titles[0].fontColor, valueOf(control.BackgroundColor));
    EXPECT_EQ(titles[0].brushColor, valueOf(control.ScaleColor));
    EXPECT_TRUE(titles[0].fontBold);
    EXPECT_EQ(titles[0].fontSize, int{valueOf(control.Font2)});
}

// Entries at 8 to 11 twelfths of the width: swatches of 11 x 11 at x = 677, 760, 843, 927,
// from 11 + 3 above the plot; ticks and labels 11 + 4 above it, the labels 11 + 5 further
// right.
constexpr std::array<int, 4> SwatchLefts = {677, 760, 843, 927};
// Swatches start at 40 - 14 = 26 and legend texts at 40 - 15 = 25.
constexpr int SwatchTop = Top - 11 - 3;
constexpr int LegendTextTop = Top - 11 - 4;

TEST_F(RecordViewTest, LegendSwatchesInTheTraceColours) {
    const RecordingCanvas canvas = draw();
    std::vector<std::pair<std::uint32_t, Segment>> swatches;
    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Fill))
        swatches.emplace_back(d.brushColor, Segment(d.x1, d.y1, d.x2, d.y2));
    const std::array<std::uint32_t, 4> colors = {control.VoltageColor, control.CurrentColor,
                                                 control.PowerColor, control.PowerColor};
    std::vector<std::pair<std::uint32_t, Segment>> expected;
    for (std::size_t k = 0; k < 4; ++k)
        expected.emplace_back(
            colors[k], Segment(SwatchLefts[k], SwatchTop, SwatchLefts[k] + 11, SwatchTop + 11));
    // ElementsAreArray also proves these four are the only fills, drawn in legend order.
    EXPECT_THAT(swatches, ElementsAreArray(expected));
}

struct LegendCase {
    const char* name;
    RecordTraces traces;
    // Per entry: no tick, or the font colour of its tick (0 the scale colour, 1 the
    // background colour).
    std::array<std::optional<int>, 4> tickFont;
};

void PrintTo(const LegendCase& c, std::ostream* os) {
    *os << c.name;
}

class LegendTest : public RecordViewTest, public testing::WithParamInterface<LegendCase> {};

TEST_P(LegendTest, TicksTheEntriesSwitchedOnAndInvertsTheirLabels) {
    // For example, in OnlyOneCountsAsOn only current's flag is 1. It alone gets a tick, in the
    // scale colour, because voltage's label before it is ordinary.
    traces = GetParam().traces;
    const RecordingCanvas canvas = draw();
    const std::array<std::string, 4> labels = {" Voltage ", " Current ", " Power ", " ALL "};
    const std::array<std::uint32_t, 4> swatchColors = {control.VoltageColor, control.CurrentColor,
                                                       control.PowerColor, control.PowerColor};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(labels[k]);
        const std::optional<int> tick = GetParam().tickFont[k];
        // A tick sits at the swatch's own x; the label sits 16 pixels (11 + 5) to its right.
        const std::vector<std::string> atSwatch = TextsAt(canvas, SwatchLefts[k], LegendTextTop);
        EXPECT_EQ(atSwatch,
                  tick ? std::vector<std::string>{"\u221A "} : std::vector<std::string>{});

        EXPECT_THAT(TextsAt(canvas, SwatchLefts[k] + 16, LegendTextTop), ElementsAre(labels[k]));
        const RecordingCanvas::Drawn label = TheText(canvas, labels[k]);
        // An entry that is on has an inverse label; an entry that is off has an ordinary one.
        EXPECT_EQ(label.fontColor,
                  tick ? valueOf(control.BackgroundColor) : valueOf(control.ScaleColor));
        EXPECT_EQ(label.brushColor,
                  tick ? valueOf(control.ScaleColor) : valueOf(control.BackgroundColor));
        EXPECT_TRUE(label.fontBold);
        EXPECT_EQ(label.fontSize, int{valueOf(control.Font1)});
        if (!tick)
            continue;
        // Each tick is drawn on a brush of its trace colour, with the font colour left over from
        // the previous label.
        for (const RecordingCanvas::Drawn& d : canvas.texts("\u221A ")) {
            // Only the tick at this entry's swatch.
            if (d.x1 != SwatchLefts[k])
                continue;
            EXPECT_EQ(d.brushColor, swatchColors[k]);
            EXPECT_EQ(d.fontColor,
                      *tick == 0 ? valueOf(control.ScaleColor) : valueOf(control.BackgroundColor));
        }
    }
}

// A tick takes the font colour the label before it left: the scale colour after an ordinary
// label (and for the first entry), the background colour after an inverse one.
INSTANTIATE_TEST_SUITE_P(
    Table, LegendTest,
    testing::Values(
        LegendCase{"StartState", {1, 1, 0, 0}, {0, 1, std::nullopt, std::nullopt}},
        LegendCase{"AllOn", {1, 1, 1, 1}, {0, 1, 1, 1}},
        LegendCase{
            "AllOff", {0, 0, 0, 0}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        LegendCase{"VoltageOffCurrentAndPowerOn", {0, 1, 1, 0}, {std::nullopt, 0, 1, std::nullopt}},
        LegendCase{
            "OnlyOneCountsAsOn", {2, 1, -1, 0}, {std::nullopt, 0, std::nullopt, std::nullopt}}),
    byName);

// --- Cursor -------------------------------------------------------------------------------

TEST_F(RecordViewTest, CursorIsADottedLineAcrossThePlotWithTheReadOuts) {
    // Voltage, current and power on, so all three read-out rows appear.
    traces = {1, 1, 1, 0};
    record->Total_Record_quantity = 256;
    // x = 14 is 4 / 1000 of 256 samples in: Round(1.024) - 1 = sample 0.
    record->U1_Sampling[0] = 200;
    // Read-outs are counts times gain.
    record->U1Gene = 0.5f;
    record->I1_Sampling[0] = -30;
    record->I1Gene = 0.1f;
    // Cursor at x 14, switched on.
    const RecordingCanvas canvas = draw(Plot, 14, 1);

    EXPECT_THAT(LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Dot),
                testing::Contains(Segment(14, Top, 14, Bottom)));

    const std::vector<std::pair<std::string, int>> rows = {
        {"Voltage : ", VoltageRow}, {"Current : ", CurrentRow}, {"Power :  ", PowerRow}};
    for (const auto& [label, y] : rows) {
        SCOPED_TRACE(label);
        // Labels are inverse, at x 889 on rows 58, 85 and 112.
        EXPECT_THAT(TextsAt(canvas, ReadOutLabelX, y), ElementsAre(label));
        const RecordingCanvas::Drawn d = TheText(canvas, label);
        EXPECT_EQ(d.fontColor, valueOf(control.BackgroundColor));
        EXPECT_EQ(d.brushColor, valueOf(control.ScaleColor));
        EXPECT_TRUE(d.fontBold);
        EXPECT_EQ(d.fontSize, int{valueOf(control.Font1)});
    }
    // 200 x 0.5 V, -30 x 0.1 A, and their product.
    const std::vector<std::tuple<std::string, int, std::uint32_t>> values = {
        {"100.0 V", VoltageRow, control.VoltageColor},
        {"-3.0 A", CurrentRow, control.CurrentColor},
        {"-300.0 W", PowerRow, control.PowerColor}};
    for (const auto& [text, y, color] : values) {
        SCOPED_TRACE(text);
        EXPECT_THAT(TextsAt(canvas, ReadOutValueX, y), ElementsAre(text));
        const RecordingCanvas::Drawn d = TheText(canvas, text);
        // Values are drawn in their trace's colour on the background.
        EXPECT_EQ(d.fontColor, color);
        EXPECT_EQ(d.brushColor, valueOf(control.BackgroundColor));
    }
    // The cursor comes last, over everything else.
    EXPECT_GT(IndexOfText(canvas, "Voltage : "), IndexOfText(canvas, " ALL "));
}

TEST_F(RecordViewTest, PowerAbove1000WattsReadsInKilowatts) {
    traces = {0, 0, 1, 0};
    record->Total_Record_quantity = 256;
    // 4000 x 0.1 = 400 V and 100 x 0.1 = 10 A give 4000 W, read as "4.0 K W".
    record->U1_Sampling[0] = 4000;
    record->U1Gene = 0.1f;
    record->I1_Sampling[0] = 100;
    record->I1Gene = 0.1f;
    const RecordingCanvas canvas = draw(Plot, 14, 1);
    EXPECT_THAT(TextsAt(canvas, ReadOutValueX, PowerRow), ElementsAre("4.0 K W"));
    // Voltage is off, so its row is not drawn.
    EXPECT_TRUE(canvas.texts("Voltage : ").empty());
}

struct CursorSwitchCase {
    const char* name;
    // The cursor switch passed to the drawing.
    int en;
};

void PrintTo(const CursorSwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorSwitchTest : public RecordViewTest,
                         public testing::WithParamInterface<CursorSwitchCase> {};

TEST_P(CursorSwitchTest, OnlyOneDrawsTheCursor) {
    record->Total_Record_quantity = 256;
    const RecordingCanvas canvas = draw(Plot, 500, GetParam().en);
    // Only 1 counts as on; the case with 2 checks that any other value does not.
    const bool drawn = GetParam().en == 1;
    const std::vector<Segment> dotted = LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Dot);
    // Grid verticals fall at 10 + 100 i, so the only dotted line at x 500 can be the cursor.
    EXPECT_EQ(std::ranges::count(dotted, Segment(500, Top, 500, Bottom)), drawn ? 1 : 0);
    EXPECT_EQ(canvas.texts("Voltage : ").size(), drawn ? 1u : 0u);
    EXPECT_EQ(canvas.texts("Current : ").size(), drawn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorSwitchTest,
                         testing::Values(CursorSwitchCase{"Off", 0}, CursorSwitchCase{"On", 1},
                                         CursorSwitchCase{"TwoIsNotOn", 2}),
                         byName);

struct CursorCase {
    const char* name;
    int x;
    std::uint32_t Point_Start;
    std::uint32_t Total_Record_quantity;
    std::optional<std::size_t> sample; // the sample read out, if any
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorSampleTest : public RecordViewTest, public testing::WithParamInterface<CursorCase> {};

TEST_P(CursorSampleTest, ReadsOutOnlyARecordedSample) {
    // Index worked as in the comment below. x 14 from start 0: Round(1.024) - 1 = 0. Left from
    // start 0 gives -1, before the first sample. Right from start 44 gives 256 + 44 - 1 = 299, the
    // last of 300; from 45 it gives 300, which was never recorded.
    const CursorCase& c = GetParam();
    record->Point_Start = c.Point_Start;
    record->Total_Record_quantity = c.Total_Record_quantity;
    // Only the sample expected to be read is set, so "123.0 V" proves which index the cursor
    // chose; current stays 0.
    if (c.sample)
        record->U1_Sampling[*c.sample] = 123;
    const RecordingCanvas canvas = draw(Plot, c.x, 1);

    // The labels appear whether or not there is a sample to read.
    EXPECT_THAT(TextsAt(canvas, ReadOutLabelX, VoltageRow), ElementsAre("Voltage : "));
    EXPECT_THAT(TextsAt(canvas, ReadOutLabelX, CurrentRow), ElementsAre("Current : "));
    EXPECT_EQ(TextsAt(canvas, ReadOutValueX, VoltageRow),
              c.sample ? std::vector<std::string>{"123.0 V"} : std::vector<std::string>{});
    EXPECT_EQ(TextsAt(canvas, ReadOutValueX, CurrentRow),
              c.sample ? std::vector<std::string>{"0.0 A"} : std::vector<std::string>{});
}

// Index Round((x - 10) / 1000 x 256) + Point_Start - 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorSampleTest,
    testing::Values(CursorCase{"LeftEdgeAtTheStartIsBeforeTheFirstSample", Left, 0, 1000,
                               std::nullopt},
                    CursorCase{"LeftOfThePlotAtTheStart", 0, 0, 1000, std::nullopt},
                    CursorCase{"FourPixelsInIsTheFirstSample", 14, 0, 1000, 0},
                    CursorCase{"LeftEdgeFurtherOn", Left, 100, 1000, 99},
                    CursorCase{"RightEdgeOnTheLastRecordedSample", Right, 44, 300, 299},
                    CursorCase{"RightEdgePastTheLastRecordedSample", Right, 45, 300, std::nullopt},
                    CursorCase{"NothingRecorded", 500, 0, 0, std::nullopt},
                    CursorCase{"RightEdgeOnTheLastSampleTheArraysHold", Right,
                               std::uint32_t(RecordCapacity - 256), std::uint32_t(RecordCapacity),
                               RecordCapacity - 1},
                    CursorCase{"RightOfThePlotPastTheArrays", Right + 4,
                               std::uint32_t(RecordCapacity - 256), 0xFFFF'FFFFu, std::nullopt}),
    byName);

TEST_F(RecordViewTest, CursorOverAPlotOfNoWidthShowsNoValues) {
    record->Total_Record_quantity = 1000;
    std::feclearexcept(FE_ALL_EXCEPT);
    // A plot of width 0; the exception check shows that the cursor arithmetic did not divide by
    // that width.
    const RecordingCanvas canvas = draw({10, 40, 10, 440}, 10, 1);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
    // Read-out columns follow the plot's right edge, here 10.
    EXPECT_THAT(TextsAt(canvas, 10 - 11 * H1, VoltageRow), ElementsAre("Voltage : "));
    EXPECT_TRUE(TextsAt(canvas, 10 - 5 * H1, VoltageRow).empty());
}

// --- Bounds -------------------------------------------------------------------------------

TEST_F(RecordViewTest, PointStartPastTheRecordingIsClampedIntoTheRecord) {
    // The drawing writes the clamped start back into the record: 5000 becomes the total of 1000,
    // while 999 is kept.
    record->Total_Record_quantity = 1000;
    record->Point_Start = 5000;
    draw();
    EXPECT_EQ(std::uint32_t{valueOf(record->Point_Start)}, 1000u);

    record->Point_Start = 999;
    draw();
    EXPECT_EQ(std::uint32_t{valueOf(record->Point_Start)}, 999u);
}

struct WidthBoundCase {
    const char* name;
    std::uint16_t Display_Number;
    // Polyline points expected on the current trace.
    std::size_t drawnSamples;
    std::string line10; // at one second a sample
};

void PrintTo(const WidthBoundCase& c, std::ostream* os) {
    *os << c.name;
}

class WidthBoundTest : public RecordViewTest, public testing::WithParamInterface<WidthBoundCase> {};

// Up to a sample per pixel, each sample is a point of the line.
TEST_P(WidthBoundTest, DrawsFromTwoSamplesToOnePerPixel) {
    const WidthBoundCase& c = GetParam();
    record->Display_Number = c.Display_Number;
    record->Total_Record_quantity = 100'000;
    record->Sampling_Rate = 1;
    // The first 20,000 samples alternate, which covers every window here.
    for (int k = 0; k < 20'000; ++k)
        record->I1_Sampling[k] = std::int16_t(k % 2 == 0 ? 500 : -500);
    std::feclearexcept(FE_ALL_EXCEPT);
    const RecordingCanvas canvas = draw();
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);

    const std::vector<int> xs = PolylineXs(LinesOf(canvas, control.CurrentColor));
    ASSERT_EQ(xs.size(), c.drawnSamples);
    EXPECT_EQ(xs.front(), Left);
    EXPECT_EQ(xs.back(), Right);
    EXPECT_THAT(TextsAt(canvas, TimeLabelX(10), TimeLabelY), ElementsAre(c.line10));
    // Display_Number itself is left as given, even when the drawing uses 2.
    EXPECT_EQ(valueOf(record->Display_Number), valueOf(c.Display_Number));
}

INSTANTIATE_TEST_SUITE_P(Table, WidthBoundTest,
                         testing::Values(WidthBoundCase{"NoSamplesDrawsTwo", 0, 2, "2.0 "},
                                         WidthBoundCase{"OneSampleDrawsTwo", 1, 2, "2.0 "},
                                         WidthBoundCase{"TwoSamples", 2, 2, "2.0 "},
                                         WidthBoundCase{"OnePerPixel", 1001, 1001, "1.001 K "}),
                         byName);

// The pixel columns of the band filled in `color`, as (x, top, bottom), both drawn; the pen
// is 1 pixel wide, so each column's band is just its extent.
std::vector<std::tuple<int, int, int>> ColumnsOf(const RecordingCanvas& canvas,
                                                 std::uint32_t color) {
    // A band's corners run along the column tops, two per column, then back along the bottoms, so
    // there are corners.size() / 4 columns. Column i's bottom lies at the mirrored index, one
    // pixel below its last drawn row.
    std::vector<std::tuple<int, int, int>> columns;
    for (const RecordingCanvas::Drawn& band : canvas.of(Kind::Polygon)) {
        if (band.brushColor != color)
            continue;
        const std::vector<Canvas::Point>& corners = band.corners;
        // Each column's top left, top right, ... then back along the bottoms.
        for (std::size_t i = 0; 4 * i < corners.size(); ++i)
            columns.emplace_back(corners[2 * i].x, corners[2 * i].y,
                                 corners[corners.size() - 1 - 2 * i].y - 1);
    }
    return columns;
}

// More samples than pixels: a band over the pixel columns, each from the least to the
// greatest value in it; the current keeps its division of headroom (reach 150 pixels).
TEST_F(RecordViewTest, AWindowWiderThanThePlotDrawsAColumnPerPixel) {
    // With a pen 1 pixel wide, each band is exactly its data extent.
    control.PenWidth = 1;
    record->Total_Record_quantity = 100'000;
    record->Sampling_Rate = 1;
    for (int k = 0; k < 20'000; ++k)
        record->I1_Sampling[k] = std::int16_t(k % 2 == 0 ? 500 : -500);
    RecordingCanvas canvas;
    // 16,385 samples over 1000 pixels is more samples than pixels, so current is drawn as a band
    // rather than a polyline.
    DisplayRecordWave(canvas, Plot, control, *record, traces, RecordSpan{16'385}, 0, 0);

    const auto columns = ColumnsOf(canvas, control.CurrentColor);
    ASSERT_EQ(columns.size(), 1000u);
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(columns[c], std::make_tuple(Left + int(c), CentreLine - 150, CentreLine + 150));
    // 16,385 samples at one second a sample.
    EXPECT_THAT(TextsAt(canvas, TimeLabelX(10), TimeLabelY), ElementsAre("16.385 K "));
}

// A single sample stands out of the column that holds it, however many samples share it.
TEST_F(RecordViewTest, AColumnShowsItsLoneSpike) {
    control.PenWidth = 1;
    traces = {1, 0, 0, 0};
    record->Total_Record_quantity = 1'536'000;
    record->U1_Sampling[700'001] = -1000;
    RecordingCanvas canvas;
    DisplayRecordWave(canvas, Plot, control, *record, traces, RecordSpan{1'536'000}, 0, 0);

    const auto columns = ColumnsOf(canvas, control.VoltageColor);
    ASSERT_EQ(columns.size(), 1000u);
    // Sample index times 1000 over the last index, truncated: 700,001,000 / 1,535,999 = 455.7,
    // giving column 455.
    const int spike = int(700'001LL * 1000 / 1'535'999);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int x = Left + int(c);
        // The lone -1000 is the window's largest magnitude and reaches the bottom edge; every
        // other column holds only zero.
        const int bottom = x == Left + spike ? Bottom : CentreLine;
        EXPECT_EQ(columns[c], std::make_tuple(x, CentreLine, bottom)) << c;
    }
}

// Power in columns: a band from the centre line to the greatest and the least product.
TEST_F(RecordViewTest, PowerColumnsReachFromTheCentreLineToBothExtremes) {
    control.PenWidth = 1;
    traces = {0, 0, 1, 0};
    record->Total_Record_quantity = 20'000;
    for (int k = 0; k < 20'000; ++k) {
        record->U1_Sampling[k] = 100;
        // Every fourth product is -1000, and the rest are 500.
        record->I1_Sampling[k] = std::int16_t(k % 4 == 0 ? -10 : 5);
    }
    RecordingCanvas canvas;
    DisplayRecordWave(canvas, Plot, control, *record, traces, RecordSpan{20'000}, 0, 0);

    const auto columns = ColumnsOf(canvas, control.PowerColor);
    ASSERT_EQ(columns.size(), 1000u);
    // Products -1000 and 500: the least reaches the bottom edge, the greatest half way up.
    EXPECT_EQ(columns[10], std::make_tuple(Left + 10, CentreLine - 100, Bottom));
}

// The traces end at the last recorded sample; the axis still spans the whole window.
TEST_F(RecordViewTest, NothingIsDrawnPastTheLastRecordedSample) {
    control.PenWidth = 1;
    record->Sampling_Rate = 1;
    record->Total_Record_quantity = 1500;
    RecordingCanvas columns;
    // A 3000-sample window with only 1500 recorded.
    DisplayRecordWave(columns, Plot, control, *record, traces, RecordSpan{3000}, 0, 0);
    const auto drawn = ColumnsOf(columns, control.CurrentColor);
    ASSERT_FALSE(drawn.empty());
    // Column 500 is the last to start on a recorded sample: 500 * 2999 / 1000 = 1499.
    EXPECT_EQ(std::get<0>(drawn.back()), Left + 500);
    // The axis reads the full 3000 seconds, not the 1500 recorded.
    EXPECT_THAT(TextsAt(columns, TimeLabelX(10), TimeLabelY), ElementsAre("3.0 K "));

    record->Total_Record_quantity = 100;
    // A 256-sample window with only 100 recorded gives 100 points.
    const RecordingCanvas points = draw();
    EXPECT_EQ(PolylineXs(LinesOf(points, control.CurrentColor)).size(), 100u);
}

// The ten samples left in the arrays are drawn where they belong in a window of 256; reading
// on would meet the current array's first count (voltage) or the fields after it (current),
// which would change the scale.
TEST_F(RecordViewTest, WindowReachingPastTheArraysStopsAtTheirLastSample) {
    traces = {1, 1, 1, 0};
    record->Total_Record_quantity = std::uint32_t(RecordCapacity);
    // The window starts ten samples before the end of the arrays.
    record->Point_Start = std::uint32_t(RecordCapacity - 10);
    record->Sampling_Rate = 1.0f / 1000;
    for (std::size_t k = RecordCapacity - 10; k < RecordCapacity; ++k) {
        record->U1_Sampling[k] = 100;
        record->I1_Sampling[k] = -50;
    }
    record->I1_Sampling[0] = 32767;
    const RecordingCanvas canvas = draw(Plot, Right, 1);

    std::vector<int> expectedXs;
    for (int i = 0; i < 10; ++i)
        expectedXs.push_back(Left + RoundPixel(i * 1000.0 / 255));
    const std::vector<Segment> voltage = LinesOf(canvas, control.VoltageColor);
    const std::vector<Segment> current = LinesOf(canvas, control.CurrentColor);
    EXPECT_EQ(PolylineXs(voltage), expectedXs);
    EXPECT_EQ(PolylineXs(current), expectedXs);
    // Voltage 100 is the window's largest magnitude, so it sits on Top. Current -50 is its largest
    // magnitude, at three divisions: 240 + 150 = 390, which is Bottom - 50.
    EXPECT_EQ(OffRow(voltage, Top), 0u);
    EXPECT_EQ(OffRow(current, Bottom - 50), 0u);
    // Products of -5000 throughout: every bar reaches the bottom edge.
    const std::vector<Segment> power = LinesOf(canvas, control.PowerColor);
    // Ten samples give nine bars, since the first sample never gets one.
    ASSERT_EQ(power.size(), 9u);
    for (const auto& [x1, y1, x2, y2] : power)
        EXPECT_EQ(y2, Bottom);
    // The time axis still spans the whole window; the cursor past the arrays reads nothing.
    EXPECT_THAT(TextsAt(canvas, TimeLabelX(10), TimeLabelY), ElementsAre("2.304 K "));
    // The cursor at Right lands 255 samples into the window, past the arrays.
    EXPECT_TRUE(TextsAt(canvas, ReadOutValueX, VoltageRow).empty());
}

struct StartCase {
    const char* name;
    std::uint32_t Point_Start;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPastTheArraysTest : public RecordViewTest,
                                public testing::WithParamInterface<StartCase> {};

TEST_P(WindowPastTheArraysTest, DrawsNoTracesButTheGridAndLegend) {
    traces = {1, 1, 1, 1};
    // The largest total, so only the array capacity stops the drawing.
    record->Total_Record_quantity = 0xFFFF'FFFFu;
    record->Point_Start = GetParam().Point_Start;
    record->Display_Number = 512;
    const RecordingCanvas canvas = draw(Plot, 500, 1);
    for (std::uint32_t trace : {control.VoltageColor, control.CurrentColor, control.PowerColor})
        EXPECT_TRUE(LinesOf(canvas, trace).empty());
    EXPECT_EQ(LinesOf(canvas, valueOf(control.ScaleColor), Canvas::PenStyle::Dot).size(),
              9u + 11u + 1u);
    EXPECT_EQ(canvas.texts(" ALL ").size(), 1u);
    // The cursor finds no sample to read.
    EXPECT_TRUE(TextsAt(canvas, ReadOutValueX, VoltageRow).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, WindowPastTheArraysTest,
                         testing::Values(StartCase{"AtTheCapacity", std::uint32_t(RecordCapacity)},
                                         StartCase{"LargestStart", 0xFFFF'FFFFu}),
                         byName);

// --- Legend clicks ------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    RecordTraces before;
    RecordMouseButton button;
    int X;
    int Y;
    // Width of the paint box; the legend's entries are laid out from it.
    int width;
    RecordTraces after;
    // Expected return value of legendClick.
    bool redraw;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// Packs the four flags into an array so EXPECT_EQ can compare and print them.
std::array<std::int32_t, 4> Flags(const RecordTraces& t) {
    return {t.Record_WAVE_U1_Index, t.Record_WAVE_I1_Index, t.Record_WAVE_U1xI1_Index,
            t.Record_WAVE_ALL_Index};
}

class LegendClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(LegendClickTest, SwitchesTheEntryUnderTheClick) {
    const ClickCase& c = GetParam();
    RecordTraces traces = c.before;
    // 500 is the paint box height. For example, x 850 lies between 808.3 and 889.2, the power
    // entry; from the start state it leaves voltage, current and power on, and ALL checked too.
    EXPECT_EQ(legendClick(traces, c.button, c.X, c.Y, c.width, 500), c.redraw);
    EXPECT_EQ(Flags(traces), Flags(c.after));
}

// Equal to a default-constructed RecordTraces, as checked below.
constexpr RecordTraces StartState{1, 1, 0, 0};
constexpr RecordTraces AllOn{1, 1, 1, 1};
constexpr RecordTraces AllOff{0, 0, 0, 0};
constexpr auto LeftButton = RecordMouseButton::Left;

// A paint box of 1000 x 500: 97 % of the width is 970, twelfths of 80.83; the legend runs
// from 646.7 with voltage up to 727.5, current to 808.3, power to 889.2, then ALL; the band
// is the top 20 pixels.
INSTANTIATE_TEST_SUITE_P(
    Table, LegendClickTest,
    testing::Values(
        ClickCase{"PowerFromTheStartChecksAll", StartState, LeftButton, 850, 10, 1000, AllOn, true},
        ClickCase{"VoltageWhenAllOnUnchecksVoltageAndAll",
                  AllOn,
                  LeftButton,
                  700,
                  10,
                  1000,
                  {0, 1, 1, 0},
                  true},
        ClickCase{"CurrentFromTheStart", StartState, LeftButton, 760, 10, 1000, {1, 0, 0, 0}, true},
        ClickCase{"AllWhenUncheckedTurnsAllOn", StartState, LeftButton, 900, 10, 1000, AllOn, true},
        ClickCase{"AllWhenCheckedTurnsAllOff", AllOn, LeftButton, 900, 10, 1000, AllOff, true},
        ClickCase{"FlagOtherThanOneTurnsOn", {2, 1, 1, 0}, LeftButton, 700, 10, 1000, AllOn, true},
        ClickCase{"LastPixelOfVoltage", StartState, LeftButton, 727, 19, 1000, {0, 1, 0, 0}, true},
        ClickCase{"FirstPixelOfCurrent", StartState, LeftButton, 728, 0, 1000, {1, 0, 0, 0}, true},
        ClickCase{"LeftOfTheLegendRedrawsOnly", StartState, LeftButton, 646, 10, 1000, StartState,
                  true},
        ClickCase{"BelowTheBandRedrawsOnly", StartState, LeftButton, 850, 20, 1000, StartState,
                  true},
        ClickCase{"RightButtonDoesNothing", StartState, RecordMouseButton::Right, 850, 10, 1000,
                  StartState, false},
        ClickCase{"MiddleButtonDoesNothing", StartState, RecordMouseButton::Middle, 900, 10, 1000,
                  StartState, false},
        // 60 pixels wide: twelfths of 4.83, so x = 55 and 56 both lie on the ALL entry.
        ClickCase{"MarginOfANarrowBoxDoesNothing", StartState, LeftButton, 55, 10, 60, StartState,
                  false},
        ClickCase{"FirstPixelPastTheMarginWorks", StartState, LeftButton, 56, 10, 60, AllOn, true}),
    byName);

// Two clicks in sequence on the same traces.
TEST(LegendClicks, PowerThenVoltageFromTheStartState) {
    RecordTraces traces;
    EXPECT_EQ(Flags(traces), Flags(StartState));
    EXPECT_TRUE(legendClick(traces, LeftButton, 850, 10, 1000, 500));
    EXPECT_EQ(Flags(traces), Flags(AllOn));
    EXPECT_TRUE(legendClick(traces, LeftButton, 700, 10, 1000, 500));
    // Unchecking voltage when all are on also unchecks ALL.
    EXPECT_EQ(Flags(traces), (std::array<std::int32_t, 4>{0, 1, 1, 0}));
}

// With labelled axes the time labels carry their unit and the grid lines the volts and
// amperes of the window's largest samples, reached at four and three divisions.
TEST_F(RecordViewTest, LabelledAxesReadTheWindowsLargestSamples) {
    record->Total_Record_quantity = 256;
    record->Sampling_Rate = 1;
    record->U1Gene = 0.5f;
    record->I1Gene = 0.01f;
    record->U1_Sampling[10] = 600;
    record->I1_Sampling[20] = -300;
    RecordingCanvas canvas;
    // ViewOptions{true, false} switches on the labelled axes that this test's name refers to.
    DisplayRecordWave(canvas, Plot, control, *record, traces, RecordSpan{256}, 0, 0,
                      ViewOptions{true, false});
    // 600 x 0.5 = 300 V at four divisions, 75 V each. -300 x 0.01 = -3 A at three divisions, 1 A
    // each, so the current labels run from 3 A down through 0 A to -3 A.
    for (const char* label : {"300 V", "75 V", "-300 V", "3 A", "-1 A", "0 A"})
        EXPECT_EQ(canvas.texts(label).size(), 1u) << label;
    // 256 samples at one second each, now with its unit.
    EXPECT_THAT(TextsAt(canvas, TimeLabelX(10), TimeLabelY), ElementsAre("256.0 s "));
    // The same record drawn without options keeps the blank unit.
    EXPECT_THAT(TextsAt(draw(), TimeLabelX(10), TimeLabelY), ElementsAre("256.0 "));
}

} // namespace
