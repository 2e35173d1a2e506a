/*
 * Computes the harmonic spectra of a sampled voltage and current and draws one of four pages: a
 * bar chart or a value table for each quantity. ComputeHarmonics runs a forward FFT over each
 * channel and turns every bin into an RMS magnitude scaled by the channel's gene.
 * DisplayHarmonicWave lays the page out from the plot rectangle and the label font's height. It
 * draws the four page selectors above the plot, with a tick on the chosen one, and then that
 * page's chart, linear or logarithmic, or its table of RMS values and percentages of the
 * fundamental. When Display_THD_Index is outside 0 to 3, only the selectors are drawn.
 */
#include "display/harmonic_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/ffts.h"
#include "base/number_text.h"
#include "display/canvas.h"
#include "display/view_drawing.h"

namespace {

constexpr int MinAnalysedSamples = 128;
constexpr double SqrtTwo = 1.4142135623731;

// The chart shows orders 0 to 50 and labels every fifth. The table shows 6 groups of 9 orders, 0
// to 53, and each group is 7 width units wide, with its RMS column 1 unit in and its percentage
// column 3.5 units in.
constexpr int ChartedOrders = 51;
constexpr int ChartLabelStep = 5;
constexpr int GridLines = 10;

constexpr int TableGroups = 6;
constexpr int OrdersPerGroup = 9;
constexpr double UnitsPerGroup = 7.0;
constexpr double TableUnits = TableGroups * UnitsPerGroup;
constexpr double RmsColumn = 1.0;
constexpr double PercentColumn = 3.5;
constexpr int FirstGroupInset = 7;
constexpr int HeaderInset = 3;
constexpr int ValueLength = 5;
// A ratio shown as a percentage with one decimal.
constexpr float PercentRate = 1000.0f;
constexpr float PercentDivisor = 10.0f;

// A fundamental this small would blow every ratio up; the ratios divide by the substitute.
constexpr float VanishingFundamental = 1e-7f;
constexpr float SubstituteFundamental = 1e-6f;

constexpr std::uint32_t TickColor = 0x000000;
constexpr std::string_view Tick = "\u221A";

enum class Quantity { Voltage, Current };

// One selectable page: its selector sits at selectorPosition, its caption is drawn beside it, and
// table chooses the value table over the bar chart.
struct Page {
    double selectorPosition; // fraction of TableWidth from the canvas's left edge
    std::string_view caption;
    Quantity quantity;
    bool table;
};

// The position in this array is the value of Display_THD_Index: 0 is the voltage chart, 1 the
// voltage table, 2 the current chart and 3 the current table.
constexpr std::array<Page, 4> Pages = {{{0.54, "Voltage", Quantity::Voltage, false},
                                        {0.66, "Report", Quantity::Voltage, true},
                                        {0.78, "Current", Quantity::Current, false},
                                        {0.90, "Report", Quantity::Current, true}}};

struct TableStyle {
    std::string_view unit;
    float rate;                          // of PrintText: one decimal for volts, three for amperes
    std::int64_t (*rowPosition)(double); // the voltage rows are rounded, the current ones truncated
};

constexpr TableStyle VoltageTable{"V", 10.0f, Round};
constexpr TableStyle CurrentTable{"A", 1000.0f, Trunc};

// A Data.N below 128 is raised to 128, and one above MaxSamplingPoints is cut to it.
// ComputeHarmonics then reads that many samples from each array.
int AnalysedSampleCount(int N) {
    return std::clamp(N, MinAnalysedSamples, static_cast<int>(MaxSamplingPoints));
}

// Peak amplitude 2|X_k|/n as an RMS value; the DC bin counts once, not twice.
// A negative gene (a transformer connected the other way round) turns the wave over and
// leaves every magnitude as it is.
HarmonicMagnitudes magnitudesOf(std::vector<TComplex> wave, float gene) {
    // wave is taken by value and transformed in place. Bin 0 is divided by 2 rather than by the
    // square root of two; for example, a constant 3 over n = 128 has |X_0| = 384, and 384 / 64 / 2
    // = 3.
    const int n = static_cast<int>(wave.size());
    ForwardFFT(wave.data(), wave.data(), n);
    const double halfCount = n / 2.0;
    const double scale = std::fabs(static_cast<double>(gene));
    auto scaled = [&](int k, double divisor) {
        return static_cast<float>(static_cast<double>(ComplexMag(wave[k])) / halfCount * scale /
                                  divisor);
    };
    HarmonicMagnitudes magnitudes{};
    magnitudes[0] = scaled(0, 2.0);
    for (int k = 1; k < HarmonicOrdersComputed; ++k)
        magnitudes[k] = scaled(k, SqrtTwo);
    return magnitudes;
}

// Positions of the view, from the plot rectangle and the height h of the label font.
struct HarmonicLayout {
    int TableLeft;
    int TableTop;
    int TableWidth;
    int h;
    int GLine;      // base line of the page
    int plotHeight; // GLine - TableTop
    int rightEnd;   // where the page's lines end
};

// TableWidth leaves 2 % of the rect's width free, the base line sits at 90 % of the height, and
// the lines run on 1 % of TableWidth past the table. For example, a 1000 × 500 rect at top 0 gives
// TableWidth 980, GLine 450 and plotHeight 450.
HarmonicLayout layoutOf(const ViewRect& rect, int h) {
    HarmonicLayout layout{};
    layout.TableLeft = rect.left;
    layout.TableTop = rect.top;
    layout.TableWidth = rect.width() - RoundPixel(0.02 * rect.width());
    layout.h = h;
    layout.GLine = rect.top + TruncPixel(0.9 * rect.height());
    layout.plotHeight = layout.GLine - layout.TableTop;
    layout.rightEnd = layout.TableLeft + layout.TableWidth + RoundPixel(0.01 * layout.TableWidth);
    return layout;
}

void usePen(Canvas& canvas, std::uint32_t color, int width, Canvas::PenStyle style) {
    canvas.SetPenColor(color);
    canvas.SetPenWidth(width);
    canvas.SetPenStyle(style);
}

// A line of width 1 in the scale colour across the page.
void gridLine(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
              Canvas::PenStyle style, int y) {
    ScaleLine(canvas, D, style, layout.TableLeft, y, layout.rightEnd, y);
}

std::uint32_t colorOf(Quantity quantity, const DisplayControlType& D) {
    return quantity == Quantity::Voltage ? D.VoltageColor : D.CurrentColor;
}

void drawSelector(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
                  const Page& page, bool shown) {
    const int h = layout.h;
    // The selector's box is one label height square and is raised above the table top. Its caption
    // starts 0.4 h to the right of the box.
    const int left = RoundPixel(layout.TableWidth * page.selectorPosition);
    const int top = layout.TableTop - h - RoundPixel(0.3 * h);
    const int textTop = layout.TableTop - h - RoundPixel(0.4 * h);
    const int captionLeft = left + h + RoundPixel(0.4 * h);

    FillBox(canvas, colorOf(page.quantity, D), left, top, h, h);
    // The shown page gets a tick drawn over its coloured box with a clear brush, so the box shows
    // through, and an inverse caption; the other pages get an ordinary caption.
    if (shown) {
        canvas.SetFontColor(TickColor);
        canvas.SetBrushStyle(Canvas::BrushStyle::Clear);
        canvas.TextOut(left, textTop, Tick);
        InverseLabel(canvas, D, captionLeft, textTop, page.caption);
    } else {
        OrdinaryLabel(canvas, D, captionLeft, textTop, page.caption);
    }
}

// The order number under a labelled order's bar and its tick on the axis.
void drawOrderMark(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
                   int order, int x) {
    const int h = layout.h;
    // Numbers below ten are moved left by less, so one-digit and two-digit numbers both sit about
    // centred on x.
    const int centring = order < 10 ? RoundPixel(0.3 * h) : RoundPixel(0.5 * h);
    OrdinaryLabel(canvas, D, x - centring, layout.GLine + RoundPixel(0.4 * h),
                  std::to_string(order));
    ScaleLine(canvas, D, Canvas::PenStyle::Solid, x, layout.GLine - 1, x,
              layout.GLine + RoundPixel(0.015 * layout.plotHeight));
}

// Ten dotted lines run from TableTop, at j = 0, down to a tenth of the height above the base line,
// which drawChart draws itself. Only 0 and 100% are labelled.
void drawChartGrid(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D) {
    const int h = layout.h;
    OrdinaryLabel(canvas, D, layout.TableLeft, layout.GLine + RoundPixel(0.4 * h), "0");
    for (int j = 0; j < GridLines; ++j)
        gridLine(canvas, layout, D, Canvas::PenStyle::Dot,
                 layout.GLine - layout.plotHeight +
                     TruncPixel(layout.plotHeight * j / double(GridLines)));
    OrdinaryLabel(canvas, D, layout.TableLeft, layout.TableTop - h - RoundPixel(0.3 * h), "100%");
}

// The logarithmic scale: a dotted line and its percentage at each decade, 100 % at the top.
constexpr int LogDecades = 4;
constexpr std::array<std::string_view, LogDecades + 1> DecadeLabels = {"100%", "10%", "1%", "0.1%",
                                                                       "0.01%"};

// With 4 decades, the lines fall at quarters of the plot height. The last decade gets only its
// 0.01% label, placed on the base line without a dotted line.
void drawLogChartGrid(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D) {
    const int h = layout.h;
    for (int decade = 0; decade <= LogDecades; ++decade) {
        const int y = layout.GLine - layout.plotHeight +
                      TruncPixel(layout.plotHeight * decade / double(LogDecades));
        if (decade < LogDecades)
            gridLine(canvas, layout, D, Canvas::PenStyle::Dot, y);
        OrdinaryLabel(canvas, D, layout.TableLeft,
                      decade == 0 ? y - h - RoundPixel(0.3 * h) : y - h,
                      DecadeLabels[std::size_t(decade)]);
    }
}

// A bar's height: linear, or on the logarithmic scale, where a bar below its last decade
// has none.
int barHeight(const HarmonicLayout& layout, double value, double largest, bool logarithmic) {
    // When the largest value is 0, no bars are drawn. On the log scale, a value's height in
    // decades is log10(value / largest) + 4: the largest gets 4 and the full height, a hundredth
    // of it gets 2 and half the height, and anything at or below a ten-thousandth gets no bar.
    if (largest == 0)
        return 0;
    if (!logarithmic)
        return TruncPixel(layout.plotHeight * value / largest);
    const double decades = value > 0 ? std::log10(value / largest) + LogDecades : 0;
    return decades > 0 ? TruncPixel(layout.plotHeight * decades / LogDecades) : 0;
}

void drawBar(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
             std::uint32_t color, int x, int height) {
    // The bar is centred on x and is about 0.4 % of TableWidth wide. Its fill uses the bar colour,
    // and the brush colour is set back to the background afterwards.
    const int halfWidth = RoundPixel(0.002 * layout.TableWidth);
    usePen(canvas, color, 1, Canvas::PenStyle::Solid);
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(color);
    canvas.Rectangle(x - halfWidth, layout.GLine - height, x + halfWidth, layout.GLine);
    canvas.SetBrushColor(D.BackgroundColor);
}

// Bars scale so that the largest one reaches the top grid line; multiplying before dividing
// keeps that exact for the largest bar.
void drawChart(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
               const HarmonicMagnitudes& values, std::uint32_t color, bool logarithmic) {
    usePen(canvas, D.ScaleColor, 2, Canvas::PenStyle::Solid);
    canvas.MoveTo(layout.TableLeft, layout.GLine);
    canvas.LineTo(layout.rightEnd, layout.GLine);

    // largest is taken over orders 0 to 50, DC included, so a large DC component shortens every
    // other bar.
    const double largest =
        static_cast<double>(*std::max_element(values.begin(), values.begin() + ChartedOrders));
    for (int i = 0; i < ChartedOrders; ++i) {
        const int x =
            layout.TableLeft + RoundPixel(i * layout.TableWidth / double(ChartedOrders - 1));
        // The grid is drawn inside the loop at i = 0, before any bar, so the bars lie over the
        // grid lines. Order i sits at i / 50 of TableWidth, so order 25 is at half of it.
        if (i == 0 && logarithmic)
            drawLogChartGrid(canvas, layout, D);
        else if (i == 0)
            drawChartGrid(canvas, layout, D);
        else if (i % ChartLabelStep == 0)
            drawOrderMark(canvas, layout, D, i, x);
        drawBar(canvas, layout, D, color, x,
                barHeight(layout, static_cast<double>(values[i]), largest, logarithmic));
    }
}

// unit is pixels per width unit, and a group is 7 units; the result is a column's x in pixels from
// TableLeft.
int tableColumn(const HarmonicLayout& layout, double unit, double units) {
    return layout.TableLeft + TruncPixel(unit * units);
}

void drawTableHeader(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
                     double unit, int y) {
    for (int k = 0; k < TableGroups; ++k) {
        const double groupStart = UnitsPerGroup * k;
        // The first group's order label uses a fixed inset from TableLeft instead of its computed
        // column.
        const int orderX = k == 0 ? layout.TableLeft + FirstGroupInset
                                  : tableColumn(layout, unit, groupStart) + HeaderInset;
        InverseLabel(canvas, D, orderX, y, "n");
        InverseLabel(canvas, D, tableColumn(layout, unit, groupStart + RmsColumn) + HeaderInset, y,
                     "RMS");
        InverseLabel(canvas, D, tableColumn(layout, unit, groupStart + PercentColumn) + HeaderInset,
                     y, "%F");
    }
}

void drawOrderNumbers(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
                      int row, int y) {
    // Row j, from 1 to 9, of group k shows order j - 1 + 9k, so group 0 lists 0 to 8 and group 5
    // lists 45 to 53.
    const int groupWidth = TruncPixel(layout.TableWidth / double(TableGroups));
    for (int k = 0; k < TableGroups; ++k) {
        const int x =
            k == 0 ? layout.TableLeft + FirstGroupInset : layout.TableLeft + k * groupWidth;
        InverseLabel(canvas, D, x, y, std::to_string(row - 1 + OrdersPerGroup * k));
    }
}

void drawTableGrid(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
                   double unit) {
    gridLine(canvas, layout, D, Canvas::PenStyle::Solid, layout.GLine);
    for (int j = 0; j < GridLines; ++j) {
        gridLine(canvas, layout, D, Canvas::PenStyle::Dot,
                 layout.TableTop + TruncPixel(layout.plotHeight * j / double(GridLines)));
        // Each text row sits 2 % of the plot height below its grid line. Row 0 holds the header,
        // and rows 1 to 9 hold the order numbers.
        const int y =
            layout.TableTop + TruncPixel(layout.plotHeight * (j / double(GridLines) + 0.02));
        if (j == 0)
            drawTableHeader(canvas, layout, D, unit, y + HeaderInset);
        else
            drawOrderNumbers(canvas, layout, D, j, y);
    }
}

// values is a copy, so the substitute fundamental written below does not reach the caller. Row r
// sits at (r + 1) / 10 + 0.005 of the plot height, passed through the style's rowPosition.
void drawTableValues(Canvas& canvas, const HarmonicLayout& layout, HarmonicMagnitudes values,
                     const TableStyle& style, double unit) {
    for (int r = 0; r < OrdersPerGroup; ++r) {
        const int y =
            layout.TableTop + static_cast<int>(style.rowPosition(
                                  layout.plotHeight * ((r + 1) / double(GridLines) + 0.005)));
        for (int k = 0; k < TableGroups; ++k)
            canvas.PrintText(tableColumn(layout, unit, UnitsPerGroup * k + RmsColumn), y,
                             values[r + OrdersPerGroup * k], style.unit, ValueLength, style.rate,
                             style.rate);
        if (values[1] < VanishingFundamental)
            values[1] = SubstituteFundamental;
        for (int k = 0; k < TableGroups; ++k) {
            // The ratio is each order's value over the fundamental, order 1, passed as a fraction;
            // for example, 2.3 V against 230 V gives 0.01. PercentRate and PercentDivisor tell
            // PrintText how to show it.
            const double ratio = static_cast<double>(values[r + OrdersPerGroup * k]) /
                                 static_cast<double>(values[1]);
            canvas.PrintText(tableColumn(layout, unit, UnitsPerGroup * k + PercentColumn), y,
                             static_cast<float>(ratio), "%", ValueLength, PercentRate,
                             PercentDivisor);
        }
    }
}

void drawTable(Canvas& canvas, const HarmonicLayout& layout, const DisplayControlType& D,
               const HarmonicMagnitudes& values, Quantity quantity) {
    // The table's width is split into 42 units, 7 per group. The values are then printed in Font3,
    // in the quantity's colour on the background.
    const double unit = layout.TableWidth / TableUnits;
    drawTableGrid(canvas, layout, D, unit);

    UseFont(canvas, D.Font3, TextStyle::Regular);
    UseTextOnBackground(canvas, D, colorOf(quantity, D));
    drawTableValues(canvas, layout, values,
                    quantity == Quantity::Voltage ? VoltageTable : CurrentTable, unit);
}

} // namespace

// Both channels are analysed over the same n samples. u_Sampling and i_Sampling must hold at least
// n values, and n is at least 128 even when Data.N is smaller.
HarmonicSpectra ComputeHarmonics(const SamplingDataType& Data) {
    const int n = AnalysedSampleCount(Data.N);
    std::vector<TComplex> voltage(n);
    std::vector<TComplex> current(n);
    for (int i = 0; i < n; ++i) {
        voltage[i] = Complex(Data.u_Sampling[i], 0.0f);
        current[i] = Complex(Data.i_Sampling[i], 0.0f);
    }
    return {magnitudesOf(std::move(voltage), Data.UGene),
            magnitudesOf(std::move(current), Data.IGene)};
}

void DisplayHarmonicWave(Canvas& CanvasPIC, const ViewRect& myRect, DisplayControlType D_Control,
                         SamplingDataType Data, const ViewOptions& options) {
    const HarmonicSpectra spectra = ComputeHarmonics(Data);

    // The pen and Font1 are set before the layout, and the layout takes h from what UseFont
    // returns.
    usePen(CanvasPIC, D_Control.ScaleColor, 1, Canvas::PenStyle::Solid);
    const HarmonicLayout layout =
        layoutOf(myRect, UseFont(CanvasPIC, D_Control.Font1, TextStyle::Regular));

    // Selectors are drawn for all four pages even when shown is out of range; in that case no page
    // content follows them.
    const int shown = D_Control.Display_THD_Index;
    for (int k = 0; k < static_cast<int>(Pages.size()); ++k)
        drawSelector(CanvasPIC, layout, D_Control, Pages[k], k == shown);
    if (shown < 0 || shown >= static_cast<int>(Pages.size()))
        return;

    const Page& page = Pages[shown];
    const HarmonicMagnitudes& values =
        page.quantity == Quantity::Voltage ? spectra.U_Z_Data : spectra.I_Z_Data;
    if (page.table)
        drawTable(CanvasPIC, layout, D_Control, values, page.quantity);
    else
        drawChart(CanvasPIC, layout, D_Control, values, colorOf(page.quantity, D_Control),
                  options.logarithmicHarmonics);
}
