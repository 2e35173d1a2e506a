/*
 * Checks DisplaySamplingWave by drawing into a RecordingCanvas and searching the recorded verbs.
 * The areas covered are trace heights and extents, grid lines and ticks, the power area and its
 * switch, the placement and colours of the title, legend and scale row, the per-division figures,
 * the sample-count limit, zero input, zero-size plots and axis labels. Each test sets the
 * fixture's control and data, calls draw (or DisplaySamplingWave with options) and filters the
 * record by pen colour, kind or text. Expected positions are worked out from the 500 x 400 Plot.
 * Text widths count half a font height per character, the canvas's own measure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "base/packed_value.h"
#include "display/recording_canvas.h"
#include "display/sampling_wave_view.h"
#include "view_fixtures.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Kind = RecordingCanvas::Kind;

// 500 x 400 pixels: zero line at 230, divisions 50 pixels high. Fonts at 96 ppi: Font1 11,
// Font2 13 pixels high.
constexpr ViewRect Plot{20, 30, 520, 430};
// The middle of Plot's height, 30 + 400 / 2; traces and the power area are measured from it.
constexpr int ZeroLine = 230;

// Holds one control block and one zero-initialised data block; tests change them before calling
// draw, so each draw sees the state set up to that point.
class SamplingWaveTest : public testing::Test {
protected:
    // Renders into a fresh canvas every time, so records from one draw never mix with another's,
    // and hands back the filled canvas.
    RecordingCanvas draw(const ViewRect& rect = Plot) {
        RecordingCanvas canvas;
        DisplaySamplingWave(canvas, rect, control, data);
        return canvas;
    }

    // `count` samples of one period, with the exact peaks +-amplitude at a quarter and three
    // quarters of it.
    void sines(int uAmplitude, int iAmplitude, int count = 64) {
        // Only the first count entries are written; the rest keep the zeros from data's value
        // initialisation.
        data.SamplingNumber = std::uint16_t(count);
        for (int k = 0; k < count; ++k) {
            // At k = count / 4 the angle is pi / 2, so with 64 samples k = 16 and k = 48 round to
            // exactly +amplitude and -amplitude.
            const double s = std::sin(2 * std::numbers::pi * k / count);
            data.u_Sampling[k] = std::int16_t(std::lround(uAmplitude * s));
            data.i_Sampling[k] = std::int16_t(std::lround(iAmplitude * s));
        }
    }

    // Starts from the shared view settings; tests override single fields such as PenWidth, Font2
    // or PowerDisplay_Display.
    DisplayControlType control = ViewSettings();
    SamplingDataType data{};
};

// Flattens both end ys of every segment, so Highest and Lowest can take the extreme over all
// endpoints.
std::vector<int> EndYs(const std::vector<Segment>& lines) {
    std::vector<int> ys;
    for (const auto& [x1, y1, x2, y2] : lines) {
        ys.push_back(y1);
        ys.push_back(y2);
    }
    return ys;
}

// Screen y grows downward, so the highest point on screen is the smallest y.
int Highest(const std::vector<Segment>& lines) {
    return std::ranges::min(EndYs(lines));
}
// Likewise the lowest point on screen is the largest y.
int Lowest(const std::vector<Segment>& lines) {
    return std::ranges::max(EndYs(lines));
}

// Index in draw order of the first Line with this pen colour, or drawn().size() if there is none,
// so comparing indices tells which colour came first and a missing colour counts as last.
std::size_t FirstIndexOf(const RecordingCanvas& canvas, std::uint32_t penColor) {
    const std::vector<RecordingCanvas::Drawn>& drawn = canvas.drawn();
    return std::size_t(std::ranges::find_if(drawn,
                                            [&](const RecordingCanvas::Drawn& d) {
                                                return d.kind == Kind::Line &&
                                                       d.penColor == penColor;
                                            }) -
                       drawn.begin());
}

// Peak sample values for the voltage and current traces of one parameterised case.
struct Amplitudes {
    int u;
    int i;
};

// gtest prints a parameter with this overload in failure messages, e.g. "32767, 3".
void PrintTo(const Amplitudes& a, std::ostream* os) {
    *os << a.u << ", " << a.i;
}

// Gives instance names such as U32767_I3; gtest needs them unique and made of letters, digits and
// underscores.
std::string amplitudesName(const testing::TestParamInfo<Amplitudes>& info) {
    return "U" + std::to_string(info.param.u) + "_I" + std::to_string(info.param.i);
}

class TraceHeightTest : public SamplingWaveTest, public testing::WithParamInterface<Amplitudes> {};

// Each trace is scaled so its peaks fill a fixed height. With 50-pixel divisions, voltage at +-4
// spans 30..430 and current at +-3 spans 80..380, for raw amplitudes from 1 to 32767.
TEST_P(TraceHeightTest, VoltageFillsFourDivisionsAndCurrentThreeWhateverTheAmplitude) {
    sines(GetParam().u, GetParam().i);
    control.PenWidth = 3;
    const RecordingCanvas canvas = draw();

    const std::vector<Segment> voltage = LinesOf(canvas, control.VoltageColor);
    const std::vector<Segment> current = LinesOf(canvas, control.CurrentColor);
    // 64 samples are joined by 63 segments.
    ASSERT_EQ(voltage.size(), 63u);
    ASSERT_EQ(current.size(), 63u);
    EXPECT_EQ(Highest(voltage), 30);
    EXPECT_EQ(Lowest(voltage), 430);
    EXPECT_EQ(Highest(current), 80);
    EXPECT_EQ(Lowest(current), 380);
    // 64 samples over 500 pixels: steps of 7.8125, the last at 492.
    EXPECT_EQ(std::get<0>(voltage.front()), 20);
    // The last sample's 492 plus the left edge at 20.
    EXPECT_EQ(std::get<2>(voltage.back()), 512);
    // Only lines in the two trace colours are checked for the wider pen.
    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Line)) {
        if (d.penColor == control.VoltageColor || d.penColor == control.CurrentColor) {
            EXPECT_EQ(d.penWidth, 3);
        }
    }
    // After drawing, the canvas's pen width is back at 1, so the trace width does not carry over
    // to later drawing.
    EXPECT_EQ(canvas.PenWidth(), 1);
}

// Equal, tiny, huge and very unequal amplitudes; the expected heights are the same for all of
// them.
INSTANTIATE_TEST_SUITE_P(Table, TraceHeightTest,
                         testing::Values(Amplitudes{1, 1}, Amplitudes{1000, 1000},
                                         Amplitudes{32767, 3}, Amplitudes{7, 30000}),
                         amplitudesName);

// 250 x 170 pixels: neither eighths nor the tick offsets are whole pixels.
TEST_F(SamplingWaveTest, GridLinesAndTicksTruncateTheirDivisionPositions) {
    // Eighths of 170 are 21.25 pixels and tenths of 250 are 25, so 51.25, 72.5 and 93.75 truncate
    // to 51, 72 and 93.
    const RecordingCanvas canvas = draw({20, 30, 270, 200});
    std::vector<Segment> dotted;
    for (int y : {30, 51, 72, 93, 115, 136, 157, 178, 200})
        dotted.emplace_back(20, y, 270, y);
    for (int x = 20; x <= 270; x += 25)
        dotted.emplace_back(x, 30, x, 200);
    // Order counts here: nine horizontal lines from top to bottom, then eleven vertical ones from
    // left to right.
    EXPECT_THAT(LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Dot),
                ElementsAreArray(dotted));
    // Gaps of the dots show the background, even over the power trace.
    EXPECT_THAT(LinesOf(canvas, control.BackgroundColor), ElementsAreArray(dotted));

    // Ticks 2 pixels (1 % of the height) either side of the centre lines.
    std::vector<Segment> ticks;
    // Midway between horizontal lines, at odd sixteenths of 170: 30 + 10.625 gives 40 and 30 +
    // 31.875 gives 61. Each tick crosses the vertical centre line at 145.
    for (int y : {40, 61, 83, 104, 125, 146, 168, 189})
        ticks.emplace_back(144, y, 147, y);
    // Midway between vertical lines, 20 + 12.5 truncated to 32, then every 25. Each tick crosses
    // the horizontal centre line at 115.
    for (int x = 32; x < 270; x += 25)
        ticks.emplace_back(x, 114, x, 117);
    // Ticks are compared in any order, since only the set of them matters.
    EXPECT_THAT(LinesOf(canvas, control.ScaleColor, Canvas::PenStyle::Solid),
                testing::UnorderedElementsAreArray(ticks));
}

class PowerSwitchTest : public SamplingWaveTest, public testing::WithParamInterface<bool> {};

// The power line, the "Power" legend text and its swatch must appear together when the switch is
// on, and none of them when it is off.
TEST_P(PowerSwitchTest, PowerTraceAndLegendOnlyWhenSwitchedOn) {
    control.PowerDisplay_Display = GetParam();
    sines(20000, 15000);
    const RecordingCanvas canvas = draw();
    EXPECT_EQ(LinesOf(canvas, valueOf(control.PowerColor)).empty(), !GetParam());
    EXPECT_EQ(canvas.texts("Power").size(), GetParam() ? 1u : 0u);
    int powerSwatches = 0;
    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Fill))
        powerSwatches += d.brushColor == control.PowerColor;
    EXPECT_EQ(powerSwatches, GetParam() ? 1 : 0);
}

// Names the two instances Off and On.
INSTANTIATE_TEST_SUITE_P(OffAndOn, PowerSwitchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& test) {
                             return std::string(test.param ? "On" : "Off");
                         });

TEST_F(SamplingWaveTest, PowerIsAnAreaFromTheZeroLineUnderTheGridAndTraces) {
    control.PowerDisplay_Display = true;
    sines(20000, 15000);
    const RecordingCanvas canvas = draw();

    const std::vector<Segment> power = LinesOf(canvas, control.PowerColor);
    // u and i in phase: every product is positive, the largest one division below the top.
    EXPECT_EQ(Highest(power), 80);
    EXPECT_EQ(Lowest(power), ZeroLine);
    int strokesFromZeroLine = 0;
    for (const auto& [x1, y1, x2, y2] : power)
        strokesFromZeroLine += x1 == x2 && y1 == ZeroLine;
    EXPECT_EQ(strokesFromZeroLine, 63);

    // Power lines come before the grid and both traces in draw order, so they end up underneath.
    const std::size_t firstPower = FirstIndexOf(canvas, control.PowerColor);
    EXPECT_LT(firstPower, FirstIndexOf(canvas, valueOf(control.ScaleColor)));
    EXPECT_LT(firstPower, FirstIndexOf(canvas, valueOf(control.CurrentColor)));
    EXPECT_LT(firstPower, FirstIndexOf(canvas, valueOf(control.VoltageColor)));
}

TEST_F(SamplingWaveTest, TitleAndLegendSitAboveThePlot) {
    control.PowerDisplay_Display = true;
    const RecordingCanvas canvas = draw();

    // The title is drawn exactly once, padded with a space on each side.
    const std::vector<RecordingCanvas::Drawn> titles = canvas.texts(" Norvane ");
    ASSERT_EQ(titles.size(), 1u);
    // Font2 is 13 pixels high, so the title's top sits 13 plus a 4-pixel gap above the plot's top
    // at 30, at y = 13.
    EXPECT_EQ(std::pair(titles[0].x1, titles[0].y1), std::pair(20, 30 - 13 - 4));
    // Inverse colours: text in the background colour on a scale-colour brush.
    EXPECT_EQ(titles[0].fontColor, valueOf(control.BackgroundColor));
    EXPECT_EQ(titles[0].brushColor, valueOf(control.ScaleColor));
    EXPECT_TRUE(titles[0].fontBold);
    EXPECT_EQ(titles[0].fontSize, valueOf(control.Font2));

    // Swatches 15 x 16 from 20 above the plot, at 15, 30 and 45 % of the width.
    std::vector<std::pair<std::uint32_t, Segment>> swatches;
    // Fill records stay in draw order, so the expected list also fixes voltage, current, power
    // from left to right.
    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Fill))
        swatches.emplace_back(d.brushColor, Segment(d.x1, d.y1, d.x2, d.y2));
    // 15 % of 500 is 75; with the left edge that gives 95. The swatch is 15 wide, to 110, and 16
    // high, from 10 to 26.
    EXPECT_THAT(swatches, ElementsAre(std::pair(control.VoltageColor, Segment(95, 10, 110, 26)),
                                      std::pair(control.CurrentColor, Segment(170, 10, 185, 26)),
                                      std::pair(control.PowerColor, Segment(245, 10, 260, 26))));
    // Each label starts 10 pixels after its swatch's right edge, e.g. 110 + 10 = 120.
    for (const auto& [label, x] : std::vector<std::pair<std::string, int>>{
             {"Voltage", 120}, {"Current", 195}, {"Power", 270}}) {
        SCOPED_TRACE(label);
        // Legend texts use Font1, 11 pixels high, and end 3 pixels above the plot: 30 - 11 - 3 =
        // 16.
        EXPECT_THAT(TextsAt(canvas, x, 30 - 11 - 3), ElementsAre(label));
        const RecordingCanvas::Drawn d = canvas.texts(label).front();
        EXPECT_EQ(d.fontColor, valueOf(control.ScaleColor));
        EXPECT_EQ(d.brushColor, valueOf(control.BackgroundColor));
        EXPECT_FALSE(d.fontBold);
    }
}

// Headings sit at each quarter of the 500-pixel width, at 20, 145, 270 and 395, with y 435 being
// the bottom at 430 plus the gap.
TEST_F(SamplingWaveTest, ScaleRowHeadingsAreBoldInverseLabelsAtTheQuarters) {
    const RecordingCanvas canvas = draw();
    // 400 / 75 = 5 below the bottom.
    for (const auto& [heading, x] : std::vector<std::pair<std::string, int>>{
             {"SEC/DIV", 20}, {"Vol/DIV", 145}, {"Amp/DIV", 270}, {"Trigger ", 395}}) {
        SCOPED_TRACE(heading);
        EXPECT_THAT(TextsAt(canvas, x, 435), ElementsAre(heading));
        const RecordingCanvas::Drawn d = canvas.texts(heading).front();
        // Same inverse badge colours as the title, but in Font1.
        EXPECT_EQ(d.fontColor, valueOf(control.BackgroundColor));
        EXPECT_EQ(d.brushColor, valueOf(control.ScaleColor));
        EXPECT_TRUE(d.fontBold);
        EXPECT_EQ(d.fontSize, valueOf(control.Font1));
    }
}

// One scale-row case: the instance name, a function that sets data fields, the expected x of the
// value and the texts expected there, empty when none should be drawn.
struct ScaleCase {
    const char* name;
    void (*set)(SamplingDataType&);
    int x; // five or six Font1 heights after the heading
    std::vector<std::string> texts;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

std::string scaleName(const testing::TestParamInfo<ScaleCase>& info) {
    return info.param.name;
}

class ScaleValueTest : public SamplingWaveTest, public testing::WithParamInterface<ScaleCase> {};

// The whole list at the value's place is compared, so an empty list expects no text there at all.
TEST_P(ScaleValueTest, ShowsTheFigurePerDivision) {
    GetParam().set(data);
    const RecordingCanvas canvas = draw();
    EXPECT_EQ(TextsAt(canvas, GetParam().x, 435), GetParam().texts);
    for (const std::string& text : GetParam().texts) {
        const RecordingCanvas::Drawn d = canvas.texts(text).front();
        EXPECT_EQ(d.fontColor, valueOf(control.ScaleColor));
        EXPECT_EQ(d.brushColor, valueOf(control.BackgroundColor));
        EXPECT_FALSE(d.fontBold);
    }
}

// Five Font1 heights (55) after the headings at 20, 145 and 395; the Amp/DIV value is six heights
// (66) after 270.
constexpr int TimeX = 20 + 55;
constexpr int VoltX = 145 + 55;
constexpr int AmpX = 270 + 66;
constexpr int TriggerX = 395 + 55;
// Thirteen characters of 5.5 pixels would pass the plot's right edge by one: they end at it.
constexpr int LongTriggerX = 520 - 13 * 11 / 2;

// 4 ms at 50 Hz and 3.33 ms at 60 Hz keep the ratio 60 / 50. Zero and negative frequencies show
// the same 4 ms as 50 Hz.
INSTANTIATE_TEST_SUITE_P(
    Time, ScaleValueTest,
    testing::Values(
        ScaleCase{"50Hz", [](SamplingDataType& d) { d.U_Frequency = 50; }, TimeX, {"4ms "}},
        ScaleCase{"60Hz", [](SamplingDataType& d) { d.U_Frequency = 60; }, TimeX, {"3.33ms "}},
        ScaleCase{"0Hz", [](SamplingDataType& d) { d.U_Frequency = 0; }, TimeX, {"4ms "}},
        ScaleCase{"negative", [](SamplingDataType& d) { d.U_Frequency = -50; }, TimeX, {"4ms "}}),
    scaleName);

// With rms set, volts per division is the peak over four: 311.12 / 4 = 77.78 and 311.13 / 4 =
// 77.7825, both shown to two decimals. With rms left at zero the figure is 50 V whatever the peak.
INSTANTIATE_TEST_SUITE_P(Voltage, ScaleValueTest,
                         testing::Values(ScaleCase{"peak311_12",
                                                   [](SamplingDataType& d) {
                                                       d.U_rms = 220;
                                                       d.U_peak = 311.12f;
                                                   },
                                                   VoltX,
                                                   {"77.78V "}},
                                         ScaleCase{"peak311_13",
                                                   [](SamplingDataType& d) {
                                                       d.U_rms = 220;
                                                       d.U_peak = 311.13f;
                                                   },
                                                   VoltX,
                                                   {"77.78V "}},
                                         ScaleCase{"noRms",
                                                   [](SamplingDataType& d) { d.U_peak = 311.12f; },
                                                   VoltX,
                                                   {"50V "}}),
                         scaleName);

// With rms set, amperes per division is the peak over three: 1 / 3 = 0.33 and 5 / 3 = 1.67.
// Without rms the figure is 1 A.
INSTANTIATE_TEST_SUITE_P(
    Current, ScaleValueTest,
    testing::Values(ScaleCase{"peak1",
                              [](SamplingDataType& d) {
                                  d.I_rms = 0.7f;
                                  d.I_peak = 1;
                              },
                              AmpX,
                              {"0.33A "}},
                    ScaleCase{"peak5",
                              [](SamplingDataType& d) {
                                  d.I_rms = 3;
                                  d.I_peak = 5;
                              },
                              AmpX,
                              {"1.67A "}},
                    ScaleCase{"noRms", [](SamplingDataType& d) { d.I_peak = 5; }, AmpX, {"1A "}}),
    scaleName);

// Settings 0 to 4 each name a trigger, and 7 draws no value. The 13-character texts start at
// LongTriggerX = 520 - 71 = 449, so they end at the plot's edge.
INSTANTIATE_TEST_SUITE_P(
    Trigger, ScaleValueTest,
    testing::Values(
        ScaleCase{"Setting0_DC", [](SamplingDataType& d) { d.Trigger = 0; }, TriggerX, {"DC"}},
        ScaleCase{"Setting1_Voltage0_5To500Hz",
                  [](SamplingDataType& d) { d.Trigger = 1; },
                  LongTriggerX,
                  {"VOL 0.5-500HZ"}},
        ScaleCase{"Setting2_Voltage40To500Hz",
                  [](SamplingDataType& d) { d.Trigger = 2; },
                  TriggerX,
                  {"VOL 40-500HZ"}},
        ScaleCase{"Setting3_Current0_5To500Hz",
                  [](SamplingDataType& d) { d.Trigger = 3; },
                  LongTriggerX,
                  {"CUR 0.5-500HZ"}},
        ScaleCase{"Setting4_Current40To500Hz",
                  [](SamplingDataType& d) { d.Trigger = 4; },
                  TriggerX,
                  {"CUR 40-500HZ"}},
        ScaleCase{"Setting7_Unknown", [](SamplingDataType& d) { d.Trigger = 7; }, TriggerX, {}}),
    scaleName);

// A plot as narrow as the window's opening size gives it: every value of the scale row is
// whole inside the plot and ends before the next heading.
TEST_F(SamplingWaveTest, TheScaleRowKeepsEveryValueWholeInANarrowPlot) {
    // These values give the longer forms 3.33ms, 77.78V and the 13-character trigger text; 1.414 /
    // 3 = 0.471 shows as 0.47A.
    data.U_Frequency = 60;
    data.U_rms = 220;
    data.U_peak = 311.12f;
    data.I_rms = 1;
    data.I_peak = 1.414f;
    data.Trigger = 3;
    // 460 pixels wide, so the quarters fall at 5, 120, 235 and 350.
    const ViewRect narrow{5, 30, 465, 430};
    const RecordingCanvas canvas = draw(narrow);
    const std::vector<std::pair<std::string, std::string>> row = {{"SEC/DIV", "3.33ms "},
                                                                  {"Vol/DIV", "77.78V "},
                                                                  {"Amp/DIV", "0.47A "},
                                                                  {"Trigger ", "CUR 0.5-500HZ"}};
    // Each heading must start at or after the end of the previous value, beginning from the plot's
    // left edge.
    int previousEnd = narrow.left;
    for (const auto& [heading, value] : row) {
        SCOPED_TRACE(heading);
        ASSERT_EQ(canvas.texts(heading).size(), 1u);
        ASSERT_EQ(canvas.texts(value).size(), 1u);
        const int headingX = canvas.texts(heading).front().x1;
        const int valueX = canvas.texts(value).front().x1;
        EXPECT_GE(headingX, previousEnd);
        // Widths use the canvas's measure of half an 11-pixel height per character, e.g. "SEC/DIV"
        // is 7 * 11 / 2 = 38.
        EXPECT_GE(valueX, headingX + int(heading.size()) * 11 / 2);
        previousEnd = valueX + int(value.size()) * 11 / 2;
        EXPECT_LE(previousEnd, narrow.right);
    }
}

TEST_F(SamplingWaveTest, SampleCountAboveTheArraysIsLimitedTo512) {
    // Fills all 512 entries; the drawing must read only these even though SamplingNumber says 600.
    for (int k = 0; k < 512; ++k) {
        data.u_Sampling[k] = std::int16_t(k % 2 == 0 ? 100 : -100);
        data.i_Sampling[k] = 30000; // would show as voltage if read past u_Sampling
    }
    data.SamplingNumber = 600;
    // 512 pixels wide from 0, so the 512 samples are one pixel apart and the last lands at 511.
    const RecordingCanvas canvas = draw({0, 0, 512, 400});

    const std::vector<Segment> voltage = LinesOf(canvas, control.VoltageColor);
    ASSERT_EQ(voltage.size(), 511u);
    EXPECT_EQ(std::get<2>(voltage.back()), 511);
    // Samples of only +-100 are still scaled to four divisions: 200 - 200 = 0 and 200 + 200 = 400.
    EXPECT_EQ(Highest(voltage), 0);
    EXPECT_EQ(Lowest(voltage), 400);
    // The current trace is limited to 511 segments as well.
    EXPECT_EQ(LinesOf(canvas, valueOf(control.CurrentColor)).size(), 511u);
}

TEST_F(SamplingWaveTest, AllZeroMeasurementDrawsWithoutDividingByZero) {
    control.PowerDisplay_Display = true;
    // No samples, one sample (no segment), and 64 zero samples, all with zero frequency, rms and
    // peak.
    for (int count : {0, 1, 64}) {
        SCOPED_TRACE(count);
        data.SamplingNumber = std::uint16_t(count);
        // Clears the floating-point flags, so a division by zero or an invalid operation inside
        // draw shows up as a raised flag below.
        std::feclearexcept(FE_ALL_EXCEPT);
        const RecordingCanvas canvas = draw();
        EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);

        for (std::uint32_t trace : {control.VoltageColor, control.CurrentColor}) {
            const std::vector<Segment> lines = LinesOf(canvas, trace);
            // n samples give n - 1 segments; 0 and 1 give none.
            EXPECT_EQ(lines.size(), count > 1 ? std::size_t(count - 1) : 0u);
            for (int y : EndYs(lines))
                EXPECT_EQ(y, ZeroLine);
        }
        // All-zero data falls back to the default figures.
        EXPECT_THAT(TextsAt(canvas, TimeX, 435), ElementsAre("4ms "));
        EXPECT_THAT(TextsAt(canvas, VoltX, 435), ElementsAre("50V "));
        EXPECT_THAT(TextsAt(canvas, AmpX, 435), ElementsAre("1A "));
        EXPECT_EQ(canvas.texts("SEC/DIV").size(), 1u);
    }
}

TEST_F(SamplingWaveTest, ZeroSizeRectangleCollapsesTheTracesOntoItsCorner) {
    control.PowerDisplay_Display = true;
    sines(20000, 15000);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Zero width and height, so every position computed from the rectangle ends at its corner (40,
    // 60).
    const RecordingCanvas canvas = draw({40, 60, 40, 60});
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
    for (std::uint32_t trace : {control.PowerColor, control.CurrentColor, control.VoltageColor})
        for (const Segment& line : LinesOf(canvas, trace))
            EXPECT_EQ(line, Segment(40, 60, 40, 60));
    // The scale row's gap of 0 / 75 puts the headings at the bottom edge, 60.
    EXPECT_THAT(TextsAt(canvas, 40, 60), testing::Contains("SEC/DIV"));
    EXPECT_EQ(canvas.texts(" Norvane ").size(), 1u);
}

// On a narrow page the title's badge is wide for the plot: the legend moves right of it.
TEST_F(SamplingWaveTest, TheLegendStandsRightOfTheTitlesBadge) {
    control.Font2 = 30;
    // At 300 wide the first swatch would be at 20 + 15 % of 300 = 65, inside the title's badge, so
    // it must move to the badge's right edge.
    const RecordingCanvas canvas = draw({20, 60, 320, 260});
    // " Norvane " at 40 pixels high: 9 characters of 20, then half a height.
    const int badgeRight = 20 + 9 * 20 + 20;
    // Stays INT32_MAX until a voltage swatch is found, so a missing swatch fails the equality
    // below.
    int firstSwatch = INT32_MAX;
    for (const RecordingCanvas::Drawn& d : canvas.of(Kind::Fill))
        if (d.brushColor == control.VoltageColor)
            firstSwatch = std::min(firstSwatch, d.x1);
    EXPECT_EQ(firstSwatch, badgeRight);
    const std::vector<RecordingCanvas::Drawn> voltage = canvas.texts("Voltage");
    ASSERT_EQ(voltage.size(), 1u);
    // The label follows its swatch, so it also lies right of the badge.
    EXPECT_GT(voltage.front().x1, badgeRight);
}

// With labelled axes each grid line reads its volts on the left and amperes on the right
// (peaks at four and three divisions), the inner vertical lines their milliseconds; without,
// none of it is drawn.
TEST_F(SamplingWaveTest, LabelledAxesReadValuesAndUnits) {
    // Peaks of 311.13 V and 1.414 A sit at four and three divisions, and 50 Hz gives 4 ms per
    // division.
    data.U_rms = 220;
    data.U_peak = 311.13f;
    data.I_rms = 1;
    data.I_peak = 1.414f;
    data.U_Frequency = 50;
    // Voltage: 311.13 / 4 shows as 77.8. Current: 1.414 / 3 = 0.4713 per division, so the top line
    // at four divisions reads 1.885 as 1.89 and one division below zero reads -0.471. Time: the
    // first inner vertical line reads 4 and the ninth, 9 × 4, reads 36 ms.
    const std::vector<std::string> labels = {"311 V",    "77.8 V", "0 V", "-311 V", "1.89 A",
                                             "-0.471 A", "0 A",    "4",   "36 ms"};
    for (const std::string& label : labels)
        EXPECT_TRUE(draw().texts(label).empty()) << label;
    RecordingCanvas canvas;
    // The first flag of ViewOptions turns the axis labels on.
    DisplaySamplingWave(canvas, Plot, control, data, ViewOptions{true, false});
    for (const std::string& label : labels)
        EXPECT_EQ(canvas.texts(label).size(), 1u) << label;
    const RecordingCanvas::Drawn top = canvas.texts("311 V").front();
    // Volt labels take the voltage colour and stay inside the left edge; ampere labels take the
    // current colour and stay inside the right edge.
    EXPECT_EQ(top.fontColor, valueOf(control.VoltageColor));
    EXPECT_GT(top.x1, Plot.left);
    const RecordingCanvas::Drawn right = canvas.texts("1.89 A").front();
    EXPECT_EQ(right.fontColor, valueOf(control.CurrentColor));
    EXPECT_LT(right.x1, Plot.right);
}

} // namespace
