#include "display/record_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "display/record_navigation.h"
#include "display/view_drawing.h"

namespace {

constexpr int HorizontalLines = 8; // the eighths of the height
constexpr int VerticalLines = 10;  // the tenths of the width, each with its time label

// Time labels and read-outs: seconds, volts, amperes and watts to three decimals.
constexpr int ValueLength = 6;
constexpr float ValueRate = 1000.0f;

// Black: the brush the grid and the cursor set, under the time labels.
constexpr std::uint32_t ScaleGround = 0x000000;

constexpr std::string_view CheckMark = "\u221A ";

// Legend entries sit in twelfths of the width, from the eighth on.
constexpr int LegendFirstTwelfth = 8;
constexpr int LegendTwelfths = 12;

// Legend clicks: nothing happens left of this margin.
constexpr int ClickMargin = 55;
// The widest window drawn; far more than any recording holds.
constexpr std::uint32_t RecordDisplayMaximum = 1u << 30;

// The stretch of the record one redraw plots.
struct RecordWindow {
    int N = 0;              // samples across the width, as drawn
    std::uint32_t S = 0;    // first sample
    std::size_t stored = 0; // recorded samples from S on, at most N
};

RecordWindow windowOf(const RecordDataType& RecordData, RecordSpan span) {
    RecordWindow window;
    window.N = static_cast<int>(
        std::clamp<std::uint32_t>(span.samples, RecordDisplayMinimum, RecordDisplayMaximum));
    window.S = RecordData.Point_Start;
    const std::uint32_t recorded = recordedSamples(RecordData);
    if (window.S < recorded)
        window.stored = std::min<std::size_t>(window.N, recorded - window.S);
    return window;
}

// More samples than pixel columns: the window is drawn a column at a time.
bool drawnInColumns(const Table& t, const RecordWindow& window) {
    return t.TableWidth > 0 && window.N - 1 > t.TableWidth;
}

int centreLine(const Table& t) {
    return t.TableTop + TruncPixel(t.TableHeight / 2.0);
}

// The x of every stored sample of the window: X_bili added once per sample in single
// precision, as the samples were always placed.
std::vector<int> sampleXs(const Table& t, const RecordWindow& window) {
    const float X_bili = static_cast<float>(t.TableWidth) / static_cast<float>(window.N - 1);
    std::vector<int> xs(window.stored);
    float X_temp = 0;
    for (int& x : xs) {
        x = t.TableLeft + RoundPixel(static_cast<double>(X_temp));
        X_temp += X_bili;
    }
    return xs;
}

// The work buffer `display`: one value per stored sample of the window.
using WorkBuffer = std::vector<std::int32_t>;

template <typename SampleValue>
WorkBuffer windowValues(const RecordWindow& window, SampleValue valueAt) {
    WorkBuffer display(window.stored);
    for (std::size_t i = 0; i < display.size(); ++i)
        display[i] = valueAt(window.S + i);
    return display;
}

// Pixels per count that bring the window's largest magnitude `reach` pixels from the
// centre line; 0 for a window of zeros, which then lies on the centre line.
float scaleOf(const WorkBuffer& display, float reach) {
    std::int32_t pic_pp = 0;
    for (std::int32_t value : display)
        pic_pp = std::max(pic_pp, std::abs(value));
    return pic_pp != 0 ? reach / static_cast<float>(pic_pp) : 0.0f;
}

int heightOf(std::int32_t value, float Y_bili) {
    return RoundPixel(static_cast<double>(static_cast<float>(value) * Y_bili));
}

void useTracePen(Canvas& canvas, std::uint32_t color, int PenWidth) {
    canvas.SetPenColor(color);
    canvas.SetPenWidth(PenWidth);
    canvas.SetPenStyle(Canvas::PenStyle::Solid);
}

// Bars from the centre line; sample 0 has none. The largest product reaches the top edge,
// or the bottom one when it is negative.
void drawPowerBars(Canvas& canvas, const Table& t, const DisplayControlType& D,
                   const std::vector<int>& xs, const WorkBuffer& display) {
    useTracePen(canvas, D.PowerColor, D.PenWidth);
    const int bax = centreLine(t);
    const float Y_bili = scaleOf(display, static_cast<float>(bax - t.TableTop));
    for (std::size_t i = 1; i < display.size(); ++i) {
        canvas.MoveTo(xs[i], bax);
        canvas.LineTo(xs[i], bax - heightOf(display[i], Y_bili));
    }
}

void drawTrace(Canvas& canvas, const Table& t, std::uint32_t color, int PenWidth,
               const std::vector<int>& xs, const WorkBuffer& display, float headroom) {
    if (display.empty())
        return;
    useTracePen(canvas, color, PenWidth);
    const int bax = centreLine(t);
    const float Y_bili = scaleOf(display, static_cast<float>(bax - t.TableTop) - headroom);
    canvas.MoveTo(xs[0], bax - heightOf(display[0], Y_bili));
    for (std::size_t i = 1; i < display.size(); ++i)
        canvas.LineTo(xs[i], bax - heightOf(display[i], Y_bili));
}

// The least and greatest value of the samples in one pixel column.
struct ColumnExtremes {
    std::int32_t low;
    std::int32_t high;
};
using Columns = std::vector<ColumnExtremes>;

ColumnExtremes countExtremes(const std::int16_t* counts, std::size_t from, std::size_t to) {
    std::int16_t low = counts[from];
    std::int16_t high = counts[from];
    for (std::size_t k = from + 1; k < to; ++k) {
        low = std::min(low, counts[k]);
        high = std::max(high, counts[k]);
    }
    return {low, high};
}

ColumnExtremes productExtremes(const RecordDataType& record, std::size_t from, std::size_t to) {
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    for (std::size_t k = from; k < to; ++k) {
        const std::int32_t product =
            std::int32_t{record.U1_Sampling[k]} * std::int32_t{record.I1_Sampling[k]};
        low = std::min(low, product);
        high = std::max(high, product);
    }
    return {low, high};
}

// The largest magnitude among the window's recorded counts of a channel.
std::int32_t largestMagnitude(const std::int16_t* counts, const RecordWindow& window) {
    std::int32_t largest = 0;
    for (std::size_t k = window.S; k < window.S + window.stored; ++k)
        largest = std::max(largest, std::abs(std::int32_t{counts[k]}));
    return largest;
}

// The extremes of each pixel column's samples, from the window's first sample on; a column
// also takes the first sample of the next one, so that the columns join. Columns past the
// last recorded sample have none.
template <typename Extremes>
Columns columnsOf(const Table& t, const RecordWindow& window, Extremes extremes) {
    Columns columns;
    columns.reserve(static_cast<std::size_t>(t.TableWidth));
    const std::int64_t gaps = window.N - 1;
    for (std::int64_t c = 0; c < t.TableWidth; ++c) {
        const auto first = static_cast<std::size_t>(c * gaps / t.TableWidth);
        if (first >= window.stored)
            break;
        const auto last =
            std::min(static_cast<std::size_t>((c + 1) * gaps / t.TableWidth), window.stored - 1);
        columns.push_back(extremes(window.S + first, window.S + last + 1));
    }
    return columns;
}

float scaleOf(const Columns& columns, float reach) {
    std::int32_t pic_pp = 0;
    for (const ColumnExtremes& column : columns)
        pic_pp = std::max({pic_pp, std::abs(column.low), std::abs(column.high)});
    return pic_pp != 0 ? reach / static_cast<float>(pic_pp) : 0.0f;
}

// The columns as one band from each column's least to its greatest value; for power, with
// the centre line.
void drawColumns(Canvas& canvas, const Table& t, std::uint32_t color, int PenWidth,
                 const Columns& columns, float headroom, bool fromCentre) {
    if (columns.empty())
        return;
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(color);
    const int bax = centreLine(t);
    const float Y_bili = scaleOf(columns, static_cast<float>(bax - t.TableTop) - headroom);
    std::vector<TraceColumn> band;
    band.reserve(columns.size());
    int x = t.TableLeft;
    for (const ColumnExtremes& column : columns) {
        const std::int32_t high = fromCentre ? std::max(column.high, 0) : column.high;
        const std::int32_t low = fromCentre ? std::min(column.low, 0) : column.low;
        band.push_back({x++, bax - heightOf(high, Y_bili), bax - heightOf(low, Y_bili)});
    }
    fillBand(canvas, band, std::max(1, PenWidth));
}

// Seconds from the start of the recording at vertical line i, in single precision.
float timeAt(int i, const RecordWindow& window, float Sampling_Rate) {
    const double sample = static_cast<double>(i) * window.N / VerticalLines + window.S;
    return static_cast<float>(sample) * Sampling_Rate;
}

// Dotted lines at the eighths with ticks on the vertical centre line, then dotted lines at
// the tenths, each with its tick on the horizontal centre line and its time label below.
void drawGrid(Canvas& canvas, const Table& t, const DisplayControlType& D,
              const RecordWindow& window, float Sampling_Rate, std::string_view timeUnit) {
    canvas.SetBrushColor(ScaleGround);
    const int h = UseFont(canvas, D.Font1, TextStyle::Bold);
    const int ShortScaleLenght = RoundPixel(t.TableHeight * 0.01);
    const int right = t.TableLeft + t.TableWidth;
    const int bottom = t.TableTop + t.TableHeight;

    const int tickLeft = t.TableLeft + TruncPixel(t.TableWidth / 2.0) - ShortScaleLenght + 1;
    const int tickRight = t.TableLeft + TruncPixel(t.TableWidth / 2.0) + ShortScaleLenght;
    for (int i = 0; i <= HorizontalLines; ++i) {
        const double eighth = t.TableHeight * i / double(HorizontalLines);
        const int y = t.TableTop + TruncPixel(eighth);
        ScaleLine(canvas, D, Canvas::PenStyle::Dot, t.TableLeft, y, right, y);
        const int tickY = t.TableTop + TruncPixel(eighth + t.TableHeight * 0.0625);
        if (i < HorizontalLines)
            ScaleLine(canvas, D, Canvas::PenStyle::Solid, tickLeft, tickY, tickRight, tickY);
    }

    const int tickTop = centreLine(t) - ShortScaleLenght + 1;
    const int tickBottom = centreLine(t) + ShortScaleLenght;
    const int labelTop = bottom + h / 2;
    for (int i = 0; i <= VerticalLines; ++i) {
        const double tenth = t.TableWidth * i / double(VerticalLines);
        const int x = t.TableLeft + TruncPixel(tenth);
        ScaleLine(canvas, D, Canvas::PenStyle::Dot, x, t.TableTop, x, bottom);
        const int tickX = t.TableLeft + TruncPixel(tenth + t.TableWidth / 20.0);
        if (i < VerticalLines)
            ScaleLine(canvas, D, Canvas::PenStyle::Solid, tickX, tickTop, tickX, tickBottom);
        // On the view's own background, so that on white paper the labels stay legible.
        canvas.SetFontColor(D.ScaleColor);
        canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
        canvas.SetBrushColor(D.BackgroundColor);
        canvas.PrintText(TruncPixel(tenth) + t.TableLeft / 2, labelTop,
                         timeAt(i, window, Sampling_Rate), timeUnit, ValueLength, ValueRate,
                         ValueRate);
    }
}

struct LegendEntry {
    std::uint32_t color;
    std::int32_t flag;
    std::string_view label;
};

// A swatch per entry, ticked when its trace is on; a ticked entry's label is inverse. Each
// tick is drawn in the font colour the entry before it left behind.
void drawLegend(Canvas& canvas, const Table& t, const DisplayControlType& D,
                const RecordTraces& traces) {
    const std::array<LegendEntry, 4> entries = {{
        {D.VoltageColor, traces.Record_WAVE_U1_Index, " Voltage "},
        {D.CurrentColor, traces.Record_WAVE_I1_Index, " Current "},
        {D.PowerColor, traces.Record_WAVE_U1xI1_Index, " Power "},
        {D.PowerColor, traces.Record_WAVE_ALL_Index, " ALL "},
    }};
    const int h = UseFont(canvas, D.Font1, TextStyle::Bold);
    canvas.SetFontColor(D.ScaleColor);
    const int w = h;
    const int swatchTop = t.TableTop - h - RoundPixel(0.3 * h);
    const int textTop = t.TableTop - h - RoundPixel(0.4 * h);
    int twelfth = LegendFirstTwelfth;
    for (const LegendEntry& entry : entries) {
        const int left =
            t.TableLeft + RoundPixel(t.TableWidth / double(LegendTwelfths) * twelfth++);
        FillBox(canvas, entry.color, left, swatchTop, w, w);
        const int labelLeft = left + w + w / 2;
        if (entry.flag == 1) {
            canvas.TextOut(left, textTop, CheckMark);
            InverseLabel(canvas, D, labelLeft, textTop, entry.label);
        } else {
            OrdinaryLabel(canvas, D, labelLeft, textTop, entry.label);
        }
    }
}

struct ReadOut {
    std::int32_t flag;
    std::string_view label;
    double rowSixths; // the row's top in sixths of the height
    std::uint32_t color;
    float value;
    std::string_view unit;
};

// The index of the sample under canvas x `x`, if one was recorded there.
bool sampleUnder(const Table& t, const RecordDataType& RecordData, const RecordWindow& window,
                 int x, std::size_t& k) {
    if (t.TableWidth == 0)
        return false;
    const double across = static_cast<double>(x - t.TableLeft) / t.TableWidth * window.N;
    const std::int64_t index = Round(across) + window.S - 1;
    if (index < 0 || index >= std::int64_t{recordedSamples(RecordData)})
        return false;
    k = static_cast<std::size_t>(index);
    return true;
}

void drawCursor(Canvas& canvas, const Table& t, const DisplayControlType& D,
                const RecordDataType& RecordData, const RecordTraces& traces,
                const RecordWindow& window, int x) {
    canvas.SetBrushColor(ScaleGround);
    ScaleLine(canvas, D, Canvas::PenStyle::Dot, x, t.TableTop, x, t.TableTop + t.TableHeight);

    std::size_t k = 0;
    const bool recorded = sampleUnder(t, RecordData, window, x, k);
    float volts = 0;
    float amperes = 0;
    float watts = 0;
    if (recorded) {
        const auto u = static_cast<float>(RecordData.U1_Sampling[k]);
        const auto i = static_cast<float>(RecordData.I1_Sampling[k]);
        volts = u * RecordData.U1Gene;
        amperes = i * RecordData.I1Gene;
        watts = i * RecordData.I1Gene * u * RecordData.U1Gene;
    }
    const std::array<ReadOut, 3> rows = {{
        {traces.Record_WAVE_U1_Index, "Voltage : ", 0.2, D.VoltageColor, volts, " V"},
        {traces.Record_WAVE_I1_Index, "Current : ", 0.6, D.CurrentColor, amperes, " A"},
        {traces.Record_WAVE_U1xI1_Index, "Power :  ", 1.0, D.PowerColor, watts, " W"},
    }};
    const int h = UseFont(canvas, D.Font1, TextStyle::Bold);
    const int labelLeft = t.TableLeft + t.TableWidth - 11 * h;
    const int valueLeft = t.TableLeft + t.TableWidth - 5 * h;
    for (const ReadOut& row : rows) {
        if (row.flag != 1)
            continue;
        const int y =
            t.TableTop + RoundPixel(t.TableHeight / 6.0 * row.rowSixths) + t.TableHeight / 75;
        InverseLabel(canvas, D, labelLeft, y, row.label);
        if (!recorded)
            continue;
        UseTextOnBackground(canvas, D, row.color);
        canvas.PrintText(valueLeft, y, row.value, row.unit, ValueLength, ValueRate, ValueRate);
    }
}

// A flag switched by a click: 1 goes off, anything else on.
std::int32_t toggled(std::int32_t flag) {
    return flag == 1 ? 0 : 1;
}

} // namespace

void DisplayRecordWave(Canvas& CanvasPIC, const ViewRect& myRect,
                       const DisplayControlType& D_Control, RecordDataType& RecordData,
                       const RecordTraces& traces, RecordSpan span, int x, int en,
                       const ViewOptions& options) {
    if (RecordData.Point_Start > RecordData.Total_Record_quantity)
        RecordData.Point_Start = RecordData.Total_Record_quantity;
    CanvasPIC.SetPenWidth(1);

    const Table table(myRect);
    const RecordWindow window = windowOf(RecordData, span);
    const bool inColumns = drawnInColumns(table, window);
    const std::vector<int> xs = inColumns ? std::vector<int>{} : sampleXs(table, window);
    const int PenWidth = D_Control.PenWidth;

    const auto channel = [&](const std::int16_t* counts, std::uint32_t color, float headroom) {
        if (inColumns) {
            const auto extremes = [counts](std::size_t from, std::size_t to) {
                return countExtremes(counts, from, to);
            };
            drawColumns(CanvasPIC, table, color, PenWidth, columnsOf(table, window, extremes),
                        headroom, false);
            return;
        }
        const auto count = [counts](std::size_t k) -> std::int32_t { return counts[k]; };
        drawTrace(CanvasPIC, table, color, PenWidth, xs, windowValues(window, count), headroom);
    };

    // Under the grid, so that the dots stay visible over the bars.
    if (traces.Record_WAVE_U1xI1_Index == 1) {
        // Two 16-bit counts: at most 2^30 in magnitude, so 32 bits hold the product and its
        // magnitude.
        if (inColumns) {
            const auto extremes = [&](std::size_t from, std::size_t to) {
                return productExtremes(RecordData, from, to);
            };
            drawColumns(CanvasPIC, table, D_Control.PowerColor, PenWidth,
                        columnsOf(table, window, extremes), 0.0f, true);
        } else {
            const auto power = [&](std::size_t k) {
                return std::int32_t{RecordData.U1_Sampling[k]} * RecordData.I1_Sampling[k];
            };
            drawPowerBars(CanvasPIC, table, D_Control, xs, windowValues(window, power));
        }
    }
    // The largest current stays one division short of the edge, below the voltage's reach.
    const float currentHeadroom = static_cast<float>(table.TableHeight) / HorizontalLines;
    const std::string_view timeUnit = options.labelledAxes ? " s " : " ";
    if (inColumns) {
        // Bands: the current's, narrower, over the voltage's, and the grid over both.
        if (traces.Record_WAVE_U1_Index == 1)
            channel(RecordData.U1_Sampling, D_Control.VoltageColor, 0.0f);
        if (traces.Record_WAVE_I1_Index == 1)
            channel(RecordData.I1_Sampling, D_Control.CurrentColor, currentHeadroom);
        drawGrid(CanvasPIC, table, D_Control, window, RecordData.Sampling_Rate, timeUnit);
    } else {
        drawGrid(CanvasPIC, table, D_Control, window, RecordData.Sampling_Rate, timeUnit);
        if (traces.Record_WAVE_I1_Index == 1)
            channel(RecordData.I1_Sampling, D_Control.CurrentColor, currentHeadroom);
        if (traces.Record_WAVE_U1_Index == 1)
            channel(RecordData.U1_Sampling, D_Control.VoltageColor, 0.0f);
    }

    // Each trace reaches its own largest magnitude: the voltage four divisions from the
    // centre line, the current three.
    if (options.labelledAxes)
        AmplitudeLabels(CanvasPIC, D_Control, table,
                        largestMagnitude(RecordData.U1_Sampling, window) *
                            static_cast<double>(RecordData.U1Gene) / 4,
                        largestMagnitude(RecordData.I1_Sampling, window) *
                            static_cast<double>(RecordData.I1Gene) / 3);
    ViewTitle(CanvasPIC, D_Control, table, " Norvane ", TextStyle::BoldItalic);
    drawLegend(CanvasPIC, table, D_Control, traces);
    if (en == 1)
        drawCursor(CanvasPIC, table, D_Control, RecordData, traces, window, x);
    CanvasPIC.SetPenWidth(1);
}

void DisplayRecordWave(Canvas& CanvasPIC, const ViewRect& myRect,
                       const DisplayControlType& D_Control, RecordDataType& RecordData,
                       const RecordTraces& traces, int x, [[maybe_unused]] int y, int en) {
    DisplayRecordWave(CanvasPIC, myRect, D_Control, RecordData, traces,
                      RecordSpan{RecordData.Display_Number}, x, en);
}

ViewRect recordPlot(BoxSize box) {
    return {RoundPixel(0.008 * box.width), RoundPixel(0.04 * box.height),
            RoundPixel(0.992 * box.width), RoundPixel(0.94 * box.height)};
}

void drawRecordBox(Canvas& canvas, BoxSize box, const DisplayControlType& D_Control,
                   RecordDataType& RecordData, const RecordTraces& traces, RecordSpan span, int x,
                   int en, const ViewOptions& options) {
    FillBox(canvas, D_Control.BackgroundColor, 0, 0, box.width, box.height);
    DisplayRecordWave(canvas, recordPlot(box), D_Control, RecordData, traces, span, x, en, options);
}

bool legendClick(RecordTraces& traces, RecordMouseButton Button, int X, int Y, int paintBoxWidth,
                 int paintBoxHeight) {
    if (Button != RecordMouseButton::Left || X <= ClickMargin)
        return false;
    const double twelfth = static_cast<double>(Round(paintBoxWidth * 0.97)) / LegendTwelfths;
    const std::int64_t Hb = Round(paintBoxHeight * 0.04);
    if (X <= twelfth * LegendFirstTwelfth || Y >= Hb)
        return true;

    if (X < twelfth * (LegendFirstTwelfth + 1)) {
        traces.Record_WAVE_U1_Index = toggled(traces.Record_WAVE_U1_Index);
    } else if (X < twelfth * (LegendFirstTwelfth + 2)) {
        traces.Record_WAVE_I1_Index = toggled(traces.Record_WAVE_I1_Index);
    } else if (X < twelfth * (LegendFirstTwelfth + 3)) {
        traces.Record_WAVE_U1xI1_Index = toggled(traces.Record_WAVE_U1xI1_Index);
    } else {
        traces.Record_WAVE_ALL_Index = toggled(traces.Record_WAVE_ALL_Index);
        traces.Record_WAVE_U1_Index = traces.Record_WAVE_ALL_Index;
        traces.Record_WAVE_I1_Index = traces.Record_WAVE_ALL_Index;
        traces.Record_WAVE_U1xI1_Index = traces.Record_WAVE_ALL_Index;
    }
    const std::int32_t allOn =
        traces.Record_WAVE_U1_Index & traces.Record_WAVE_I1_Index & traces.Record_WAVE_U1xI1_Index;
    traces.Record_WAVE_ALL_Index = allOn == 1 ? 1 : 0;
    return true;
}
