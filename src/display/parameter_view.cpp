/*
 * Draws the parameter table in a fixed order: row lines, title, coloured block bars along the
 * right edge, cell labels, measured values, then the range and status row below the table. All
 * positions come from the Table built from the rectangle: seven rows, each a seventh of the
 * height, and three columns sharing the width left over by the bar strip. Labels and values are
 * looked up at the same row and column, and Blocks gives each row its bar and its value colour.
 * One Error_code byte chooses both the status text, from its low two bits, and the THD label, from
 * its top bit.
 */
#include "display/parameter_view.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/quantities.h"
#include "display/view_drawing.h"

namespace {

// Rows must equal the rows of Blocks (2 + 2 + 3); the layout code also divides by 7.0 directly.
constexpr int Rows = 7;
constexpr int Columns = 3;
constexpr int ValueLength = 6;

template <typename Cell>
using Grid = std::array<std::array<Cell, Columns>, Rows>;

// A quantity as its cell shows it: scaled (THD fractions in percent with two decimals), with
// its unit and rates.
struct ValueCell {
    Quantity quantity;
    std::string_view unit;
    float scale;
    float aRate;
    float bRate;

    float valueOf(const SamplingDataType& d) const {
        return float(quantityInfo(quantity).held(d)) * scale;
    }
};

// A block of rows marked by a coloured bar with its name on it.
struct Block {
    std::string_view name;
    int firstRow;
    int rows;
    std::uint32_t color;
};

// The blocks cover rows 0–1, 2–3 and 4–6 with no gap; DrawValues reaches a row only through these
// blocks, so a row outside every block would get no values.
std::array<Block, 3> Blocks(const DisplayControlType& control) {
    return {{{"Voltage", 0, 2, control.VoltageColor},
             {"Current", 2, 2, control.CurrentColor},
             {"Complex", 4, 3, control.PowerColor}}};
}

// Masking to the low two bits keeps the index in 0–3, inside Texts. For example, 0x81 selects "U
// Overflow", and 0x03 selects "U&I Overflow".
std::string_view StatusText(std::uint8_t Error_code) {
    static constexpr std::array<std::string_view, 4> Texts = {"Normal", "U Overflow", "I Overflow",
                                                              "U&I Overflow"};
    return Texts[Error_code & 0x03];
}

std::string_view ThdLabel(std::uint8_t Error_code) {
    // StatusText ignores this bit, so the same byte carries both pieces of information
    // independently.
    return (Error_code & 0x80) != 0 ? "THD-R" : "THD-F";
}

// The THD label occupies column 2 of rows 1 and 3, where Cells holds VoltageThd and CurrentThd.
Grid<std::string_view> CellLabels(std::string_view thd) {
    return {{{"RMS", "Peak", "DC"},
             {"Frequency", "CF", thd},
             {"RMS", "Peak", "DC"},
             {"Phase", "CF", thd},
             {"Power", "S", "Q"},
             {"PF", "Impedance", "AH"},
             {"WH", "Time", "Average Power"}}};
}

using Q = Quantity;
// Same shape as CellLabels: each value sits under the label at the same row and column. The two
// rates are passed to PrintText as they stand.
constexpr Grid<ValueCell> Cells{{
    {{{Q::VoltageRms, " V", 1, 1000, 1000},
      {Q::VoltagePeak, " V", 1, 1000, 1000},
      {Q::VoltageDc, " V", 1, 1000, 1000}}},
    {{{Q::Frequency, " Hz", 1, 1000, 1000},
      {Q::VoltageCrestFactor, "  ", 1, 1000, 1000},
      {Q::VoltageThd, " %", 10, 1000, 100}}},
    {{{Q::CurrentRms, " A", 1, 10000, 10000},
      {Q::CurrentPeak, " A", 1, 1000, 1000},
      {Q::CurrentDc, " A", 1, 1000, 1000}}},
    {{{Q::Phase, " deg", 1, 100, 100},
      {Q::CurrentCrestFactor, "  ", 1, 1000, 1000},
      {Q::CurrentThd, " %", 10, 1000, 100}}},
    {{{Q::ActivePower, " W", 1, 1000, 1000},
      {Q::ApparentPower, " VA", 1, 1000, 1000},
      {Q::ReactivePower, " Var", 1, 1000, 1000}}},
    {{{Q::PowerFactor, "  ", 1, 1000, 1000},
      {Q::Impedance, " Ω", 1, 1000, 1000},
      {Q::AmpereHours, " AH", 1, 1000, 1000}}},
    {{{Q::WattHours, " WH", 1, 1000, 1000},
      {Q::IntegrationTime, " S", 1, 1000, 1000},
      {Q::AveragePower, " W", 1, 1000, 1000}}},
}};

int BarWidth(const Table& t) {
    // Integer division: a table 790 wide gets a 39-pixel bar strip.
    return t.TableWidth / 20;
}

// The bar strip takes the last twentieth of the width; the cells share the rest.
int LabelColumn(const Table& t, int column) {
    // Example: width 790 leaves cellsWidth 751, so columns start at left, left + 250, and left +
    // RoundPixel(500.67).
    const int cellsWidth = t.TableWidth - BarWidth(t);
    switch (column) {
    case 0:
        return t.TableLeft;
    case 1:
        return t.TableLeft + cellsWidth / 3;
    default:
        return t.TableLeft + RoundPixel(2.0 * cellsWidth / 3);
    }
}

int ValueColumn(const Table& t, int column) {
    // Values are indented a fortieth of the full width (19 pixels for a width of 790) past their
    // label's column.
    return LabelColumn(t, column) + t.TableWidth / 40;
}

int RowTop(const Table& t, int row) {
    // Row tops go through RoundPixel, while DrawRowLines places the lines with TruncPixel.
    return t.TableTop + RoundPixel(t.TableHeight / 7.0 * row);
}

// Solid lines frame the blocks, dotted ones separate the rows inside a block.
void DrawRowLines(Canvas& canvas, const DisplayControlType& control, const Table& t) {
    for (int i = 0; i <= Rows; ++i) {
        const bool framesBlock = i == 0 || i == 2 || i == 4 || i == Rows;
        const int y = t.TableTop + TruncPixel(t.TableHeight * i / 7.0);
        // Dotted lines stop 2 pixels short of the right edge.
        const int right = t.TableLeft + t.TableWidth - (framesBlock ? 0 : 2);
        ScaleLine(canvas, control, framesBlock ? Canvas::PenStyle::Solid : Canvas::PenStyle::Dot,
                  t.TableLeft, y, right, y);
    }
}

int BarHeight(const Table& t, const Block& block) {
    // A block's rows of height, less a fortieth of the table height; for height 280 and two rows,
    // 80 − 7 = 73.
    return TruncPixel(t.TableHeight / 7.0 * block.rows) - t.TableHeight / 40;
}

// A bar's name starts this far below the block's top.
constexpr int NameInset = 9;
constexpr int SmallestNamePoints = 4;

// The name's font: Font4, or smaller where the bar is too short or too narrow for it (a
// printed page), so that each name stays inside its bar, apart from the next.
void UseNameFont(Canvas& canvas, const DisplayControlType& control, const Table& t,
                 const Block& block) {
    // Tries sizes from Font4 downward and stops at the first where the rotated name, whose text
    // width runs along the bar's height, fits with its inset, and the font height fits the bar's
    // width. If no size above 4 fits, or Font4 is 4 or less, 4 points is used.
    for (int points = control.Font4; points > SmallestNamePoints; --points) {
        const int h = UseFont(canvas, points, TextStyle::Regular);
        if (canvas.TextWidth(block.name) + NameInset <= BarHeight(t, block) && h <= BarWidth(t))
            return;
    }
    UseFont(canvas, SmallestNamePoints, TextStyle::Regular);
}

// Names read from top to bottom inside the bars, straight on their colour.
void DrawBlockBars(Canvas& canvas, const DisplayControlType& control, const Table& t) {
    const int barLeft = t.TableLeft + t.TableWidth - BarWidth(t);
    for (const Block& block : Blocks(control)) {
        // Each bar starts an eightieth of the height below its first row and is a fortieth shorter
        // than its rows, leaving a gap before the next bar.
        const int top =
            t.TableTop + RoundPixel(t.TableHeight / 7.0 * block.firstRow) + t.TableHeight / 80;
        FillBox(canvas, block.color, barLeft, top, BarWidth(t), BarHeight(t, block));
    }
    // All bars are filled before any name is drawn; names use the background colour with a clear
    // brush, so only the glyphs cover the bar.
    canvas.SetFontColor(control.BackgroundColor);
    canvas.SetBrushStyle(Canvas::BrushStyle::Clear);
    for (const Block& block : Blocks(control)) {
        UseNameFont(canvas, control, t, block);
        // Drawn at 270 degrees from just inside the right edge. The top here is the row height
        // rounded first and then multiplied, unlike the bars' tops.
        canvas.AngleTextOut(
            block.name, t.TableLeft + t.TableWidth - 1,
            t.TableTop + block.firstRow * RoundPixel(t.TableHeight / 7.0) + NameInset, 270);
    }
}

void DrawCellLabels(Canvas& canvas, const DisplayControlType& control, const Table& t,
                    std::string_view thd) {
    UseFont(canvas, control.Font1, TextStyle::Regular);
    const Grid<std::string_view> labels = CellLabels(thd);
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            OrdinaryLabel(canvas, control, LabelColumn(t, column), RowTop(t, row),
                          labels[std::size_t(row)][std::size_t(column)]);
}

// A value's cell ends an eighth of the table's height below its row's top, in its block's
// colour.
void DrawValues(Canvas& canvas, const DisplayControlType& control, const Table& t,
                const SamplingDataType& Data) {
    // UseFont returns the font's height; subtracting it puts each value's bottom an eighth of the
    // height below its row's top, e.g. row top + 35 − h for height 280.
    const int h = UseFont(canvas, control.Font6, TextStyle::Regular);
    for (const Block& block : Blocks(control)) {
        // The text colour is set once per block, so every value in a block's rows takes that
        // block's colour.
        UseTextOnBackground(canvas, control, block.color);
        for (int row = block.firstRow; row < block.firstRow + block.rows; ++row) {
            const int y = RowTop(t, row) + RoundPixel(t.TableHeight / 8.0) - h;
            for (int column = 0; column < Columns; ++column) {
                const ValueCell& cell = Cells[std::size_t(row)][std::size_t(column)];
                canvas.PrintText(ValueColumn(t, column), y, cell.valueOf(Data), cell.unit,
                                 ValueLength, cell.aRate, cell.bRate);
            }
        }
    }
}

std::string_view ItemOrEmpty(const std::vector<std::string>& items, std::size_t index) {
    // An index past the end yields an empty view. Otherwise the view points into `items`, so it is
    // valid only while `ranges` lives.
    return index < items.size() ? std::string_view(items[index]) : std::string_view();
}

void DrawRangeAndStatusRow(Canvas& canvas, const DisplayControlType& control, const Table& t,
                           const SamplingDataType& Data, const RangeLabels& ranges) {
    const int y = BelowTableRowTop(t);
    // The bold Font1 height sets how far each value sits from its label: 6 heights after each
    // range label, 5 after Status.
    const int h = UseFont(canvas, control.Font1, TextStyle::Bold);
    InverseLabel(canvas, control, t.TableLeft + 2, y, " U-Range ");
    InverseLabel(canvas, control, QuarterLeft(t, 1), y, " I-Range ");
    InverseLabel(canvas, control, QuarterLeft(t, 2), y, " Status ");

    UseFont(canvas, control.Font1, TextStyle::Regular);
    OrdinaryLabel(canvas, control, t.TableLeft + 6 * h, y,
                  ItemOrEmpty(ranges.voltage, Data.U_Range));
    OrdinaryLabel(canvas, control, QuarterLeft(t, 1) + 6 * h, y,
                  ItemOrEmpty(ranges.current, Data.I_Range));
    OrdinaryLabel(canvas, control, QuarterLeft(t, 2) + 5 * h, y, StatusText(Data.Error_code));
}

} // namespace

void DisplayParameters(Canvas& CanvasPIC, const ViewRect& myRect, DisplayControlType D_Control,
                       SamplingDataType Data, const RangeLabels& ranges) {
    const Table table(myRect);
    DrawRowLines(CanvasPIC, D_Control, table);
    ViewTitle(CanvasPIC, D_Control, table, " Measure ", TextStyle::Bold);
    DrawBlockBars(CanvasPIC, D_Control, table);
    DrawCellLabels(CanvasPIC, D_Control, table, ThdLabel(Data.Error_code));
    DrawValues(CanvasPIC, D_Control, table, Data);
    DrawRangeAndStatusRow(CanvasPIC, D_Control, table, Data, ranges);
    // The canvas is left with a pen width of 1 when the table is done.
    CanvasPIC.SetPenWidth(1);
}
