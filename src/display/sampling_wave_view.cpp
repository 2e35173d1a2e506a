/*
 * Draws one sampling capture on a grid. SamplesOf copies up to MaxSamplingPoints voltage and
 * current samples and their products into fixed arrays. DisplaySamplingWave then plots the power
 * (when switched on) under the dotted grid and the current and voltage over it, each scaled to its
 * own peak. The title, the legend and a scale row of per-division figures with the trigger mode
 * follow, and with labelled axes the amplitude and time labels too. The per-division figures come
 * from the measured peaks and frequency, with fixed fallbacks when the rms or the frequency is not
 * positive.
 */
#include "display/sampling_wave_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "display/view_drawing.h"

namespace {

// DrawGrid, DrawTimeLabels and the per-division figures all assume ten divisions across and eight
// down.
constexpr int Divisions = 10;
constexpr int VerticalDivisions = 8;

// The zero line halves the height, so the voltage peak reaches the edge four divisions away.
int ZeroLine(const Table& t) {
    return t.TableTop + TruncPixel(t.TableHeight / 2.0);
}

// Current and power peaks stop one division short of the edge.
float ReducedHeadroom(const Table& t) {
    // For example, a height of 400 gives 50 pixels of headroom: the peak lands 150 pixels from the
    // zero line, three of the four 50-pixel divisions above it.
    return static_cast<float>(t.TableHeight) / 8;
}

// headroom is the number of pixels kept free between the scaled peak and the plot's top edge.
struct TraceStyle {
    std::uint32_t color;
    float headroom;
    // Power is drawn as an area: every sample also gets a stroke from the zero line.
    bool strokesFromZeroLine;
};

// Samples of one trace: voltage and current counts, or their products for the power.
using Samples = std::span<const std::int32_t>;

// Gives 0 for an empty or all-zero span, which PlotTrace treats as scale 1.
float PeakOf(Samples values) {
    float peak = 0;
    for (std::int32_t v : values)
        peak = std::max(peak, std::fabs(static_cast<float>(v)));
    return peak;
}

// The samples to plot, copied out of the packed record, with the power products u·i.
struct WaveSamples {
    using Values = std::array<std::int32_t, MaxSamplingPoints>;

    // A view of the first count entries; the zeroed rest of each array is never plotted.
    Samples of(const Values& values) const { return {values.data(), count}; }

    std::size_t count = 0;
    Values u{};
    Values i{};
    Values power{};
};

// The arrays hold 512 samples, whatever count the instrument reports.
WaveSamples SamplesOf(const SamplingDataType& Data) {
    WaveSamples samples;
    // Never more than the arrays hold, whatever SamplingNumber reports.
    samples.count = std::min<std::size_t>(Data.SamplingNumber, MaxSamplingPoints);
    for (std::size_t k = 0; k < samples.count; ++k) {
        samples.u[k] = Data.u_Sampling[k];
        samples.i[k] = Data.i_Sampling[k];
        samples.power[k] = samples.u[k] * samples.i[k];
    }
    return samples;
}

void PlotTrace(Canvas& canvas, const Table& t, int PenWidth, Samples values,
               const TraceStyle& style) {
    // With fewer than two samples there is no line to draw, so the trace is skipped.
    if (values.size() < 2)
        return;
    canvas.SetPenColor(style.color);
    canvas.SetPenWidth(PenWidth);
    canvas.SetPenStyle(Canvas::PenStyle::Solid);

    const int y0 = ZeroLine(t);
    const float peak = PeakOf(values);
    float Y_bili = 1;
    // An all-zero trace keeps scale 1 and so draws flat on the zero line.
    if (peak != 0)
        Y_bili = (static_cast<float>(y0 - t.TableTop) - style.headroom) / peak;
    // The step is TableWidth/count, so the last sample lands one step short of the right edge. For
    // example, 512 samples over 1024 pixels step by 2 and end at TableLeft + 1022.
    const float X_bili = static_cast<float>(t.TableWidth) / static_cast<float>(values.size());
    auto yOf = [&](std::int32_t v) {
        return y0 - RoundPixel(static_cast<double>(v) * static_cast<double>(Y_bili));
    };

    canvas.MoveTo(t.TableLeft, yOf(values[0]));
    // x accumulates in float and is rounded at each step, so columns can differ by a pixel in
    // spacing.
    float x = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        x += X_bili;
        const int px = t.TableLeft + RoundPixel(static_cast<double>(x));
        const int py = yOf(values[i]);
        canvas.LineTo(px, py);
        // The stroke ends back at the point, so the next LineTo continues the outline from there.
        if (style.strokesFromZeroLine) {
            canvas.MoveTo(px, y0);
            canvas.LineTo(px, py);
        }
    }
}

void DrawGrid(Canvas& canvas, const DisplayControlType& control, const Table& t) {
    // A tick runs from centre−L+1 to centre+L, where L is 1 % of the height; a height of 400 gives
    // L = 4.
    const int ShortScaleLenght = RoundPixel(t.TableHeight * 0.01);
    const int centreX = t.TableLeft + TruncPixel(t.TableWidth / 2.0);
    const int centreY = t.TableTop + TruncPixel(t.TableHeight / 2.0);
    for (int i = 0; i <= VerticalDivisions; ++i) {
        const double divisionTop = t.TableHeight * i / double(VerticalDivisions);
        const int y = t.TableTop + TruncPixel(divisionTop);
        ScaleLine(canvas, control, Canvas::PenStyle::Dot, t.TableLeft, y,
                  t.TableLeft + t.TableWidth, y);
        // The last boundary gets a line but no tick, so no tick falls outside the plot.
        if (i == VerticalDivisions)
            break;
        // 0.0625 of the height is half a division, so each tick sits midway between two lines;
        // width/20 does the same across.
        const int tickY = t.TableTop + TruncPixel(divisionTop + t.TableHeight * 0.0625);
        ScaleLine(canvas, control, Canvas::PenStyle::Solid, centreX - ShortScaleLenght + 1, tickY,
                  centreX + ShortScaleLenght, tickY);
    }
    for (int i = 0; i <= Divisions; ++i) {
        const double divisionLeft = t.TableWidth * i / double(Divisions);
        const int x = t.TableLeft + TruncPixel(divisionLeft);
        ScaleLine(canvas, control, Canvas::PenStyle::Dot, x, t.TableTop, x,
                  t.TableTop + t.TableHeight);
        if (i == Divisions)
            break;
        const int tickX = t.TableLeft + TruncPixel(divisionLeft + t.TableWidth / 20.0);
        ScaleLine(canvas, control, Canvas::PenStyle::Solid, tickX, centreY - ShortScaleLenght + 1,
                  tickX, centreY + ShortScaleLenght);
    }
}

constexpr std::string_view ViewName = " Norvane ";

struct LegendEntry {
    std::uint32_t color;
    double swatchLeft; // fractions of the width
    double labelLeft;
    std::string_view label;
};

void DrawLegend(Canvas& canvas, const DisplayControlType& control, const Table& t) {
    const std::array<LegendEntry, 3> entries = {{{control.VoltageColor, 0.15, 0.20, "Voltage"},
                                                 {control.CurrentColor, 0.30, 0.35, "Current"},
                                                 {control.PowerColor, 0.45, 0.50, "Power"}}};
    // Power's entry appears only when its trace is drawn.
    const std::size_t shown = control.PowerDisplay_Display ? 3 : 2;
    const std::span<const LegendEntry> legend(entries.data(), shown);

    // Right of the title's badge, however wide its font makes it (a narrow printed page).
    const int badgeH = UseFont(canvas, control.Font2, TextStyle::BoldItalic);
    // All swatches and labels shift right together by however far the first swatch would overlap
    // the title badge. For example, a first swatch at 90 and a badge ending at 120 shift
    // everything by 30.
    const int badgeRight = t.TableLeft + canvas.TextWidth(ViewName) + badgeH / 2;
    const int shift =
        std::max(0, badgeRight - (t.TableLeft + RoundPixel(t.TableWidth * legend[0].swatchLeft)));

    // Swatches start 5 % of the height above the plot and are 4 % tall, ending about 1 % above it.
    const int swatchTop = t.TableTop - RoundPixel(t.TableHeight * 0.05);
    const int swatchHeight = RoundPixel(t.TableHeight * 0.04);
    const int swatchWidth = RoundPixel(t.TableWidth * 0.03);
    for (const LegendEntry& entry : legend)
        FillBox(canvas, entry.color,
                t.TableLeft + RoundPixel(t.TableWidth * entry.swatchLeft) + shift, swatchTop,
                swatchWidth, swatchHeight);

    const int h = UseFont(canvas, control.Font1, TextStyle::Regular);
    for (const LegendEntry& entry : legend)
        OrdinaryLabel(canvas, control,
                      t.TableLeft + RoundPixel(t.TableWidth * entry.labelLeft) + shift,
                      TitleTop(t, h), entry.label);
}

// A per-division figure given in hundredths, rounded to two decimals.
std::string Hundredths(double hundredths, char decimalSeparator) {
    // For example, 1234.6 hundredths rounds to 1235 and shows as 12.35.
    return formatGeneral(static_cast<double>(Round(hundredths)) / 100, decimalSeparator);
}

// Ten divisions show two signal periods.
double millisecondsPerDivision(float U_Frequency) {
    // At 50 Hz this is 0.2/50 s = 4 ms per division. A frequency of 0 or below falls back to the
    // same 4 ms.
    return U_Frequency > 0 ? 0.2 / static_cast<double>(U_Frequency) * 1000 : 4;
}

// The voltage's peak reaches four divisions, the current's three.
double voltsPerDivision(const SamplingDataType& Data) {
    // With the zero line at mid-height, peak/4 puts the voltage peak on the top line. A
    // non-positive U_rms falls back to 50 V.
    return Data.U_rms > 0 ? static_cast<double>(Data.U_peak) / 4 : 50;
}

double amperesPerDivision(const SamplingDataType& Data) {
    return Data.I_rms > 0 ? static_cast<double>(Data.I_peak) / 3 : 1;
}

// These use the same fallbacks as the numeric versions, written out as fixed texts.
std::string MillisecondsPerDivision(float U_Frequency, char separator) {
    if (U_Frequency > 0)
        return Hundredths(millisecondsPerDivision(U_Frequency) * 100, separator);
    return "4";
}

std::string VoltsPerDivision(const SamplingDataType& Data, char separator) {
    if (Data.U_rms > 0)
        return Hundredths(voltsPerDivision(Data) * 100, separator);
    return "50";
}

std::string AmperesPerDivision(const SamplingDataType& Data, char separator) {
    if (Data.I_rms > 0)
        return Hundredths(amperesPerDivision(Data) * 100, separator);
    return "1";
}

// The time at the inner vertical lines, just below the centre line, the last with its unit.
void DrawTimeLabels(Canvas& canvas, const DisplayControlType& control, const Table& t,
                    const SamplingDataType& Data) {
    const int h = UseFont(canvas, control.Font1, TextStyle::Regular);
    // Labels sit a quarter font height below the centre line and at least one pixel right of their
    // line. At 50 Hz they read 4, 8, … 36 ms.
    const int y = t.TableTop + TruncPixel(t.TableHeight / 2.0) + h / 4;
    UseTextOnBackground(canvas, control, control.ScaleColor);
    for (int line = 1; line < Divisions; ++line) {
        const int x = t.TableLeft + TruncPixel(t.TableWidth * line / double(Divisions));
        canvas.TextOut(x + std::max(1, h / 4), y,
                       axisValue(line * millisecondsPerDivision(Data.U_Frequency),
                                 line == Divisions - 1 ? "ms" : "", canvas.DecimalSeparator()));
    }
}

std::string_view TriggerText(std::uint8_t Trigger) {
    // Trigger codes 0 to 4 select these texts; any other code gives an empty text.
    static constexpr std::array<std::string_view, 5> Texts = {"DC", "VOL 0.5-500HZ", "VOL 40-500HZ",
                                                              "CUR 0.5-500HZ", "CUR 40-500HZ"};
    return Trigger < Texts.size() ? Texts[Trigger] : std::string_view();
}

// One heading of the scale row with its value a few font heights after it.
struct ScaleEntry {
    int left;
    int valueOffset;
    std::string_view heading;
    std::string value;
};

// Each entry stands at its quarter unless its value would run past the plot's right edge
// or into the next entry: then it moves left just enough, as a narrow window needs, but
// never out of the plot.
void KeepWithinRow(std::array<ScaleEntry, 4>& row, const Canvas& canvas, const Table& t, int gap) {
    // Walks right to left. Each entry's limit is the plot's right edge for the last entry, then
    // the next entry's left minus gap. An entry whose value runs past its limit moves left by the
    // overrun, clamped at TableLeft. For example, with limit 600, left 450, offset 50 and a text
    // of 120, the end is 620 and the entry moves to 430.
    int limit = t.TableLeft + t.TableWidth;
    for (auto entry = row.rbegin(); entry != row.rend(); ++entry) {
        const int end = entry->left + entry->valueOffset + canvas.TextWidth(entry->value);
        entry->left = std::max(t.TableLeft, entry->left - std::max(0, end - limit));
        limit = entry->left - gap;
    }
}

void DrawScaleRow(Canvas& canvas, const DisplayControlType& control, const Table& t,
                  const SamplingDataType& Data) {
    const int y = BelowTableRowTop(t);
    const char separator = canvas.DecimalSeparator();
    const int h = UseFont(canvas, control.Font1, TextStyle::Bold);
    // Value offsets are multiples of the bold font height; Amp/DIV gets 6 heights, the rest 5.
    std::array<ScaleEntry, 4> row{{
        {QuarterLeft(t, 0), 5 * h, "SEC/DIV",
         MillisecondsPerDivision(Data.U_Frequency, separator) + "ms "},
        {QuarterLeft(t, 1), 5 * h, "Vol/DIV", VoltsPerDivision(Data, separator) + "V "},
        {QuarterLeft(t, 2), 6 * h, "Amp/DIV", AmperesPerDivision(Data, separator) + "A "},
        {QuarterLeft(t, 3), 5 * h, "Trigger ", std::string(TriggerText(Data.Trigger))},
    }};
    // Widths are measured in the regular face because the values are drawn regular; only the
    // headings are bold.
    UseFont(canvas, control.Font1, TextStyle::Regular);
    KeepWithinRow(row, canvas, t, h / 2);

    UseFont(canvas, control.Font1, TextStyle::Bold);
    for (const ScaleEntry& entry : row)
        InverseLabel(canvas, control, entry.left, y, entry.heading);
    UseFont(canvas, control.Font1, TextStyle::Regular);
    for (const ScaleEntry& entry : row)
        OrdinaryLabel(canvas, control, entry.left + entry.valueOffset, y, entry.value);
}

} // namespace

void DisplaySamplingWave(Canvas& CanvasPIC, const ViewRect& myRect, DisplayControlType D_Control,
                         SamplingDataType Data, const ViewOptions& options) {
    // Control and data arrive by value, so nothing here reaches the caller's copies.
    const Table table(myRect);
    const WaveSamples samples = SamplesOf(Data);

    // Drawn first so that the grid and the other traces stay visible over its area.
    if (D_Control.PowerDisplay_Display)
        PlotTrace(CanvasPIC, table, D_Control.PenWidth, samples.of(samples.power),
                  {D_Control.PowerColor, ReducedHeadroom(table), true});
    // The grid goes after the power area and before the current and voltage, which then lie over
    // it, voltage on top.
    DrawGrid(CanvasPIC, D_Control, table);
    PlotTrace(CanvasPIC, table, D_Control.PenWidth, samples.of(samples.i),
              {D_Control.CurrentColor, ReducedHeadroom(table), false});
    PlotTrace(CanvasPIC, table, D_Control.PenWidth, samples.of(samples.u),
              {D_Control.VoltageColor, 0, false});

    ViewTitle(CanvasPIC, D_Control, table, ViewName, TextStyle::BoldItalic);
    DrawLegend(CanvasPIC, D_Control, table);
    DrawScaleRow(CanvasPIC, D_Control, table, Data);
    if (options.labelledAxes) {
        AmplitudeLabels(CanvasPIC, D_Control, table, voltsPerDivision(Data),
                        amperesPerDivision(Data));
        DrawTimeLabels(CanvasPIC, D_Control, table, Data);
    }
    // Leaves pen width 1 whatever PenWidth the traces used.
    CanvasPIC.SetPenWidth(1);
}
