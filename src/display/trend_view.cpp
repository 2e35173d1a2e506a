/*
 * Draws a trend plot of logged quantities against local time and keeps the stretch of time it
 * shows. DisplayTrend clears the box and builds one Trace per filled slot, holding its colour, its
 * span over the shown times and a value axis from axisOf. It sizes each axis's label column to
 * place the plot, then draws the legend, grid, time axis, value axes, traces and cursor in that
 * order. The row bounds of the pixel columns are fetched once and shared by every trace's
 * drawTrace. TrendWindow either follows the whole log or holds a stretch that zoom and scroll
 * choose and keptInLog clamps into the log.
 */
#include "display/trend_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

#include "display/view_drawing.h"

namespace {

constexpr int GridRows = 8;
// The fourth trace's colour: orange.
constexpr std::uint32_t FourthTraceColor = 0x0080FF;
constexpr int LegendColumns = 2;
constexpr int SignificantDigits = 5;

std::tm localTime(std::int64_t time) {
    // Floor division, not truncation, for times before 1970: -1 ms gives second -1, not 0.
    // localtime_r is the POSIX reentrant form.
    const std::time_t clock = std::time_t(time >= 0 ? time / 1000 : (time - 999) / 1000);
    std::tm local{};
    localtime_r(&clock, &local);
    return local;
}

// Two-digit fields joined by `separator`: "12:30", "12-13".
std::string joined(std::initializer_list<int> fields, char separator) {
    std::string text;
    for (const int field : fields) {
        if (!text.empty())
            text += separator;
        // Only a field's last two digits are kept, so 123 gives "23".
        text += char('0' + field / 10 % 10);
        text += char('0' + field % 10);
    }
    return text;
}

// `value` to `decimals` places, with the canvas's decimal separator.
std::string fixed(double value, int decimals, char separator) {
    char text[64];
    // Decimals are clamped to 0..9 so the precision passed to snprintf stays small and
    // non-negative.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), value);
    std::string out = text;
    // A result made only of '-', '0' and '.' is a rounded zero, such as "-0.00" from -0.001 at two
    // places. It loses its minus sign so a zero never reads as negative.
    if (out == "-0" || out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, out.front() == '-' ? 1 : 0);
    std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

// Places needed to show multiples of `step`: 0.5 gives floor(-0.30) = -1, so 1 place; 20 gives
// floor(1.30) = 1, so 0 places. The 1e-9 keeps a step such as 0.01 at 2 places when log10 comes
// out a hair below -2.
int decimalsFor(double step) {
    return step > 0 ? std::max(0, int(-std::floor(std::log10(step) + 1e-9))) : 0;
}

// A value as the legend and the cursor read it: five significant digits.
std::string reading(double value, char separator) {
    const double magnitude = std::abs(value);
    // 229.8764 has floor(log10) 2, so 5 - 1 - 2 = 2 places, giving "229.88". 0.012345 gets 6
    // places and 123456 gets -1, clamped to 0. Zero gets 0 places.
    const int decimals =
        magnitude > 0 ? SignificantDigits - 1 - int(std::floor(std::log10(magnitude))) : 0;
    return fixed(value, std::clamp(decimals, 0, 6), separator);
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    // raw must be positive. For raw 0.3 the power is 0.1; 0.1 and 0.2 fall short, and 0.5 is
    // returned. The 1 - 1e-9 lets a raw of exactly 0.2 keep 0.2 despite rounding.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
        if (mantissa * power >= raw * (1 - 1e-9))
            return mantissa * power;
    return 10 * power;
}

// A value axis: GridRows steps of a nice size from `low` up, covering a trace's values.
struct ValueAxis {
    double low = 0;
    double step = 1;

    double high() const { return low + GridRows * step; }
    // Maps a value to a pixel row, with `low` on plot.bottom and high() on the row plot.height()
    // above it. For low 0, step 50 and height 160, value 100 lands 40 pixels above the bottom.
    int y(const ViewRect& plot, double value) const {
        return plot.bottom - int(std::lround((value - low) / (high() - low) * plot.height()));
    }
};

ValueAxis axisOf(const TrendSpan& span) {
    double min = double(span.min);
    double max = double(span.max);
    // A flat span is padded by 1% of its magnitude, or by 1 around zero, so the range and the step
    // stay positive. A constant 230 becomes 227.7..232.3.
    if (max - min < 1e-9 * std::max(1.0, std::abs(max))) {
        const double pad = std::abs(max) > 0 ? std::abs(max) * 0.01 : 1.0;
        min -= pad;
        max += pad;
    }
    // Eight rows share the range: 4.6 / 8 = 0.575 becomes step 1, and low snaps to 227, giving
    // 227..235.
    double step = niceStep((max - min) / GridRows);
    // Snapping low down to a whole step can leave the top below max. For 14..53 the step 5 gives
    // 10..50, so the step becomes niceStep(7.5) = 10 and the axis 10..90. The loop widens at most
    // four times, and the final return skips the check.
    for (int widen = 0; widen < 4; ++widen) {
        const double low = std::floor(min / step) * step;
        if (low + GridRows * step >= max)
            return {low, step};
        step = niceStep(step * 1.5);
    }
    return {std::floor(min / step) * step, step};
}

constexpr std::int64_t Second = 1000;
constexpr std::int64_t Minute = 60 * Second;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;
// Candidate tick spacings in milliseconds, ascending, since trendTimeStep takes the first that
// fits.
constexpr std::int64_t TimeSteps[] = {
    Second,     2 * Second, 5 * Second,  10 * Second, 15 * Second, 30 * Second, Minute,
    2 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute, Hour,        2 * Hour,
    3 * Hour,   6 * Hour,   12 * Hour,   Day,         2 * Day,     7 * Day};

// The first tick at or after `from`, ticks falling on whole steps of the local clock.
std::int64_t firstTick(std::int64_t from, std::int64_t step) {
    // Uses the UTC offset in effect at `from`, so ticks fall on whole local steps: with 15-minute
    // steps, local 12:07 gives 12:15.
    const std::int64_t offset = std::int64_t(localTime(from).tm_gmtoff) * Second;
    const std::int64_t local = from + offset;
    // Both branches round up, because integer division truncates toward zero and that is the
    // ceiling for a negative `local`.
    const std::int64_t tick = (local >= 0 ? (local + step - 1) / step : local / step) * step;
    return tick - offset;
}

struct Trace {
    // The slot index in scene.traces, which fixes the trace's colour and which side and column its
    // axis takes.
    std::size_t slot;
    const QuantityInfo& quantity;
    std::uint32_t color;
    TrendSpan shown; // over the times shown
    // The default axis when `shown` has no values; no labels or band are then drawn from it.
    ValueAxis axis;
};

// Empty slots are skipped, so the slots of the traces may have holes, such as 0 and 2 only. The
// span ends at times.to + 1, as DisplayTrend's stretches call does.
std::vector<Trace> tracesOf(const TrendScene& scene, const DisplayControlType& control) {
    std::vector<Trace> traces;
    for (std::size_t slot = 0; slot < scene.traces.size(); ++slot) {
        if (!scene.traces[slot])
            continue;
        const QuantityInfo& quantity = quantityInfo(*scene.traces[slot]);
        const TrendSpan shown = scene.table.empty()
                                    ? TrendSpan{}
                                    : scene.table.span(std::size_t(quantity.quantity),
                                                       scene.times.from, scene.times.to + 1);
        traces.push_back({slot, quantity, trendTraceColor(control, slot), shown,
                          shown.any ? axisOf(shown) : ValueAxis{}});
    }
    return traces;
}

std::string nameOf(const QuantityInfo& quantity, Language language) {
    std::string name(quantity.names[std::size_t(language)]);
    // The unit, when there is one, follows the name in parentheses.
    if (!quantity.unit.empty())
        name.append(" (").append(quantity.unit).append(")");
    return name;
}

std::string legendText(const Trace& trace, Language language, char separator) {
    std::string text = nameOf(trace.quantity, language);
    // A trace with no values over the shown times shows only its name and "  -".
    if (!trace.shown.any)
        return text + "  -";
    text.append("  min ").append(reading(double(trace.shown.min), separator));
    text.append("  max ").append(reading(double(trace.shown.max), separator));
    text.append("  mean ").append(reading(trace.shown.mean(), separator));
    return text;
}

// The labels of an axis, its grid row by row from the bottom.
std::vector<std::string> axisLabels(const Trace& trace, char separator) {
    std::vector<std::string> labels;
    if (!trace.shown.any)
        return labels;
    // GridRows + 1 labels, row 0 at axis.low. All use the step's decimals, so step 0.5 gives
    // "227.0", "227.5" and so on.
    for (int row = 0; row <= GridRows; ++row)
        labels.push_back(
            fixed(trace.axis.low + row * trace.axis.step, decimalsFor(trace.axis.step), separator));
    return labels;
}

// The pixel width of the widest text, or 0 for none.
int widest(const Canvas& canvas, const std::vector<std::string>& texts) {
    int width = 0;
    for (const std::string& text : texts)
        width = std::max(width, canvas.TextWidth(text));
    return width;
}

// Where the traces' axes stand: the first and third left of the plot, the second and
// fourth right of it, the first and second nearest.
struct AxisColumns {
    // A width of 0 marks an unused slot, for which marginOf reserves no room.
    std::array<int, TrendTraceCount> width{};
    std::array<std::vector<std::string>, TrendTraceCount> labels;
};

int x(const ViewRect& plot, const TrendTimes& times, std::int64_t time) {
    const double share =
        double(time - times.from) / double(std::max<std::int64_t>(1, times.length()));
    return plot.left + int(std::lround(share * plot.width()));
}

void drawLegend(Canvas& canvas, const DisplayControlType& control, const ViewRect& box, int top,
                int h, const std::vector<Trace>& traces, Language language) {
    // Traces fill the two columns row by row: trace k sits in column k % 2 and row k / 2.
    const int columnWidth = box.width() / LegendColumns;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const int left = box.left + h + int(k % LegendColumns) * columnWidth;
        // Rows are h + h/3 apart, the same pitch DisplayTrend allows for the legend's height.
        const int y = top + int(k / LegendColumns) * (h + h / 3);
        // The swatch is h wide and h/2 tall, starting h/4 down, so it is centred on the text line.
        FillBox(canvas, traces[k].color, left, y + h / 4, h, h / 2);
        UseTextOnBackground(canvas, control, traces[k].color);
        canvas.TextOut(left + h + h / 2, y,
                       legendText(traces[k], language, canvas.DecimalSeparator()));
    }
}

// A line of the grid. The grid is drawn on the cleared view before any trace, so a dotted
// line needs no background line under it.
void gridLine(Canvas& canvas, const DisplayControlType& control, Canvas::PenStyle style, int x1,
              int y1, int x2, int y2) {
    canvas.SetPenColor(control.ScaleColor);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(style);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void drawGrid(Canvas& canvas, const DisplayControlType& control, const ViewRect& plot) {
    // Row r stands where ValueAxis::y puts low + r * step, so each label sits on its grid line.
    // Only the bottom row is solid.
    for (int row = 0; row <= GridRows; ++row) {
        const int y = plot.bottom - int(std::lround(double(row) * plot.height() / GridRows));
        gridLine(canvas, control, row == 0 ? Canvas::PenStyle::Solid : Canvas::PenStyle::Dot,
                 plot.left, y, plot.right, y);
    }
    gridLine(canvas, control, Canvas::PenStyle::Solid, plot.left, plot.top, plot.left, plot.bottom);
    gridLine(canvas, control, Canvas::PenStyle::Solid, plot.right, plot.top, plot.right,
             plot.bottom);
}

void drawTimeAxis(Canvas& canvas, const DisplayControlType& control, const ViewRect& plot,
                  const TrendTimes& times, int h) {
    // Ticks must lie at least the width of a full "00:00:00" label plus 2h apart.
    const int gap = canvas.TextWidth("00:00:00") + 2 * h;
    const std::int64_t step = trendTimeStep(times.length(), plot.width(), gap);
    // Starts at -1 so the first tick always gets a date.
    int previousDay = -1;
    for (std::int64_t tick = firstTick(times.from, step); tick <= times.to; tick += step) {
        const int tickX = x(plot, times, tick);
        gridLine(canvas, control, Canvas::PenStyle::Dot, tickX, plot.top, tickX, plot.bottom);
        const std::string label = trendClockLabel(tick, step);
        const int left = tickX - canvas.TextWidth(label) / 2;
        OrdinaryLabel(canvas, control, left, plot.bottom + h / 3, label);
        const std::tm local = localTime(tick);
        // With steps of a day or more the clock label already shows month and day, so a date line
        // is added only for shorter steps, at the first tick of each new local day.
        if (step < Day && local.tm_yday != previousDay) {
            const std::string date = trendDateLabel(tick);
            OrdinaryLabel(canvas, control, tickX - canvas.TextWidth(date) / 2,
                          plot.bottom + h / 3 + h, date);
        }
        previousDay = local.tm_yday;
    }
}

void drawAxes(Canvas& canvas, const DisplayControlType& control, const ViewRect& plot,
              const std::vector<Trace>& traces, const AxisColumns& columns, int h) {
    for (const Trace& trace : traces) {
        const std::vector<std::string>& labels = columns.labels[trace.slot];
        // Even slots stand left of the plot, odd slots right.
        const bool left = trace.slot % 2 == 0;
        int edge = left ? plot.left - h / 2 : plot.right + h / 2;
        // The axis is pushed outward past the columns of the lower slots on its side. Slot 2
        // starts at plot.left - h/2 - (width[0] + h), the same room marginOf reserves.
        for (std::size_t inner = trace.slot % 2; inner < trace.slot; inner += 2)
            edge += (left ? -1 : 1) * (columns.width[inner] + h);
        UseTextOnBackground(canvas, control, trace.color);
        for (std::size_t row = 0; row < labels.size(); ++row) {
            const int y = plot.bottom - int(std::lround(double(row) * plot.height() / GridRows));
            const int width = canvas.TextWidth(labels[row]);
            // Labels are raised by h/2 to centre them on their grid rows; left-side labels end at
            // the edge, right-side ones start there.
            canvas.TextOut(left ? edge - width : edge, y - h / 2, labels[row]);
        }
        const std::string unit(trace.quantity.unit);
        if (!unit.empty())
            canvas.TextOut(left ? edge - canvas.TextWidth(unit) : edge,
                           plot.top - h / 2 - h - h / 6, unit);
    }
}

// One upright line per pixel column from the least to the greatest value, joined to the
// column before unless the link was lost between them: a run of adjacent columns is one
// filled band, a join across columns without values a line.
void drawTrace(Canvas& canvas, const ViewRect& plot, const TrendScene& scene, const Trace& trace,
               std::span<const std::size_t> bounds, int penWidth) {
    // `bounds` has one more entry than there are pixel columns.
    std::vector<TrendSpan> columns(bounds.size() - 1);
    scene.table.extremes(std::size_t(trace.quantity.quantity), bounds, columns);
    canvas.SetPenColor(trace.color);
    canvas.SetPenWidth(penWidth);
    canvas.SetPenStyle(Canvas::PenStyle::Solid);
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(trace.color);
    // At least 1, so fillBand always covers a pixel.
    const int width = std::max(1, penWidth);
    std::vector<TraceColumn> run;
    const auto endRun = [&] {
        if (!run.empty())
            fillBand(canvas, run, width);
        run.clear();
    };
    // Where the trace ended in the last column with values, while it goes on from there.
    std::optional<Canvas::Point> last;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const TrendSpan& column = columns[k];
        // A column with a gap ends the band before it, and at the end of the loop it also ends the
        // band after it. It is therefore drawn alone, joined to neither neighbour.
        if (column.gap) {
            endRun();
            last.reset();
        }
        if (!column.any)
            continue;
        const int columnX = plot.left + int(k);
        // Clamped so no row falls outside the plot.
        const int low = std::clamp(trace.axis.y(plot, double(column.max)), plot.top, plot.bottom);
        const int high = std::clamp(trace.axis.y(plot, double(column.min)), plot.top, plot.bottom);
        // Upwards on the screen: `low` is the greatest value's row, `high` the least's.
        if (last && last->x == columnX - 1) {
            run.push_back({columnX, std::min(low, last->y), std::max(high, last->y)});
        } else {
            endRun();
            // Columns without values lie between, so a line joins the previous column's row to
            // this column's least value.
            if (last) {
                canvas.MoveTo(last->x, last->y);
                canvas.LineTo(columnX, high);
            }
            run.push_back({columnX, low, high});
        }
        if (column.gap) {
            endRun();
            last.reset();
        } else {
            // Keeps the greatest value's row as the join for the next column.
            last = Canvas::Point{columnX, low};
        }
    }
    endRun();
}

std::string cursorTimeText(std::int64_t time) {
    const std::tm local = localTime(time);
    char text[48];
    // Full local date and time, such as "2024-03-05 14:07:09".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The dotted line under the pointer and, beside it, the time and each trace's value there.
void drawCursor(Canvas& canvas, const DisplayControlType& control, const ViewRect& plot,
                const TrendScene& scene, const std::vector<Trace>& traces, int cursorX, int h) {
    // A pointer beside the plot draws nothing.
    if (cursorX < plot.left || cursorX > plot.right)
        return;
    ScaleLine(canvas, control, Canvas::PenStyle::Dot, cursorX, plot.top, cursorX, plot.bottom);
    const std::int64_t time = trendTimeAt(plot, scene.times, cursorX);
    std::vector<std::pair<std::string, std::uint32_t>> lines{
        {cursorTimeText(time), control.ScaleColor}};
    const std::optional<std::size_t> row = scene.table.rowAt(time);
    // Values are read only for a row that exists, is not after the last row and is not a gap;
    // otherwise, and for a NaN value, every trace reads "-".
    const bool inLog = row && time <= scene.table.lastTime() && !scene.table.gap(*row);
    for (const Trace& trace : traces) {
        std::string line = nameOf(trace.quantity, scene.language) + ": ";
        const float value =
            inLog ? scene.table.value(std::size_t(trace.quantity.quantity), *row) : NAN;
        line += std::isnan(value) ? "-" : reading(double(value), canvas.DecimalSeparator());
        lines.emplace_back(std::move(line), trace.color);
    }
    int width = 0;
    for (const auto& line : lines)
        width = std::max(width, canvas.TextWidth(line.first));
    // The text goes right of the line when it fits before plot.right with room to spare; otherwise
    // it ends h/2 left of the line.
    const int left = cursorX + h + width < plot.right ? cursorX + h / 2 : cursorX - h / 2 - width;
    int y = plot.top + h / 3;
    for (const auto& [text, color] : lines) {
        UseTextOnBackground(canvas, control, color);
        canvas.TextOut(left, y, text);
        y += h;
    }
}

} // namespace

TrendTimes TrendWindow::shown(const TrendTable& table) const {
    // With no rows, a chosen stretch is kept, else the first minute from 0.
    if (table.empty())
        return chosen_.length() > 0 ? chosen_ : TrendTimes{0, FollowedLength};
    if (following_)
        return {table.firstTime(), std::max(table.lastTime(), table.firstTime() + FollowedLength)};
    return keptInLog(table, chosen_);
}

void TrendWindow::zoom(const TrendTable& table, double at, double factor) {
    const TrendTimes now = shown(table);
    // The whole log, at least FollowedLength long, caps the zoom. With no rows, the current length
    // caps it, so zooming out cannot lengthen the window.
    const std::int64_t whole = table.empty()
                                   ? now.length()
                                   : std::max(table.lastTime() - table.firstTime(), FollowedLength);
    const std::int64_t length =
        std::clamp(std::int64_t(std::llround(double(now.length()) * factor)), MinimumLength,
                   std::max(MinimumLength, whole));
    // The time at fraction `at` of the window stays at that fraction. For 0..60000, at 0.5 and
    // factor 0.5, the pivot 30000 gives 15000..45000.
    const std::int64_t pivot =
        now.from + std::llround(double(now.length()) * std::clamp(at, 0.0, 1.0));
    const std::int64_t from = pivot - std::llround(double(length) * std::clamp(at, 0.0, 1.0));
    chosen_ = keptInLog(table, {from, from + length});
    following_ = false;
}

void TrendWindow::scroll(const TrendTable& table, double fraction) {
    const TrendTimes now = shown(table);
    // For a length of 60000, fraction 0.25 moves the window 15000 later.
    const std::int64_t shift = std::llround(double(now.length()) * fraction);
    chosen_ = keptInLog(table, {now.from + shift, now.to + shift});
    following_ = false;
}

// Keeps the length and clamps the end. The window starts no earlier than the first row and ends no
// later than the last row, unless it is longer than the log, when it starts at the first row. For
// rows 1000..50000, the window 40000..70000 becomes 20000..50000.
TrendTimes TrendWindow::keptInLog(const TrendTable& table, TrendTimes times) const {
    if (table.empty())
        return times;
    const std::int64_t length = times.length();
    const std::int64_t latest = std::max(table.lastTime(), table.firstTime() + length);
    const std::int64_t to = std::clamp(times.to, table.firstTime() + length, latest);
    return {to - length, to};
}

std::uint32_t trendTraceColor(const DisplayControlType& control, std::size_t slot) {
    switch (slot) {
    case 0:
        return control.VoltageColor;
    case 1:
        return control.CurrentColor;
    case 2:
        return control.PowerColor;
    default:
        // Slot 3 and any higher slot share this colour.
        return FourthTraceColor;
    }
}

ViewRect DisplayTrend(Canvas& canvas, const ViewRect& box, const DisplayControlType& control,
                      const TrendScene& scene) {
    FillBox(canvas, control.BackgroundColor, box.left, box.top, box.width(), box.height());
    const int h = UseFont(canvas, control.Font1, TextStyle::Regular);
    const std::vector<Trace> traces = tracesOf(scene, control);
    AxisColumns columns;
    for (const Trace& trace : traces) {
        // Labels and column widths are computed before the plot is placed, because they decide the
        // margins.
        columns.labels[trace.slot] = axisLabels(trace, canvas.DecimalSeparator());
        columns.width[trace.slot] = std::max(widest(canvas, columns.labels[trace.slot]),
                                             canvas.TextWidth(trace.quantity.unit));
    }
    // Legend rows round up: 3 traces need 2 rows. At least one row is kept even for no traces.
    const int legendRows = int(std::max<std::size_t>(1, (traces.size() + 1) / LegendColumns));
    const int legendTop = box.top + h / 2;
    // Side 0 sums slots 0 and 2, side 1 slots 1 and 3: h of padding plus, for each used slot, its
    // column and h.
    const auto marginOf = [&](std::size_t side) {
        int margin = h;
        for (std::size_t slot = side; slot < TrendTraceCount; slot += 2)
            if (columns.width[slot] > 0)
                margin += columns.width[slot] + h;
        return margin;
    };
    // Below the legend, the units over the axes, clear of their top labels.
    ViewRect plot{box.left + marginOf(0), legendTop + legendRows * (h + h / 3) + 2 * h,
                  box.right - marginOf(1), box.bottom - 2 * h - h / 2};
    // At least one pixel each way, so the divisions by width and height stay defined and stretches
    // asks for at least one column.
    plot.right = std::max(plot.right, plot.left + 1);
    plot.bottom = std::max(plot.bottom, plot.top + 1);
    drawLegend(canvas, control, box, legendTop, h, traces, scene.language);
    drawGrid(canvas, control, plot);
    // Before the first row there is no time to label.
    if (!scene.table.empty())
        drawTimeAxis(canvas, control, plot, scene.times, h);
    drawAxes(canvas, control, plot, traces, columns, h);
    // The rows of each pixel column are found once for every trace.
    std::vector<std::size_t> bounds;
    for (const Trace& trace : traces) {
        if (!trace.shown.any)
            continue;
        // Fetched only once some trace has values, then reused by the rest.
        if (bounds.empty())
            bounds = scene.table.stretches(scene.times.from, scene.times.to + 1,
                                           std::size_t(plot.width()));
        drawTrace(canvas, plot, scene, trace, bounds, control.PenWidth);
    }
    if (scene.cursorX)
        drawCursor(canvas, control, plot, scene, traces, *scene.cursorX, h);
    // drawTrace left the pen at control.PenWidth; this restores width 1 for what draws next.
    canvas.SetPenWidth(1);
    return plot;
}

// For plot.left 100, width 500 and x 350, the share is 0.5, halfway through `times`. A width below
// 1 is treated as 1.
std::int64_t trendTimeAt(const ViewRect& plot, const TrendTimes& times, int x) {
    const double share = double(x - plot.left) / double(std::max(1, plot.width()));
    return times.from + std::llround(share * double(times.length()));
}

std::string trendClockLabel(std::int64_t time, std::int64_t step) {
    const std::tm local = localTime(time);
    // A step of a day or more gives "MM-DD", one of a minute or more "hh:mm", and anything shorter
    // "hh:mm:ss".
    if (step >= Day)
        return joined({local.tm_mon + 1, local.tm_mday}, '-');
    if (step >= Minute)
        return joined({local.tm_hour, local.tm_min}, ':');
    return joined({local.tm_hour, local.tm_min, local.tm_sec}, ':');
}

std::string trendDateLabel(std::int64_t time) {
    const std::tm local = localTime(time);
    return std::to_string(local.tm_year + 1900) + '-' +
           joined({local.tm_mon + 1, local.tm_mday}, '-');
}

// Picks the smallest step that spans at least `minimumGap` pixels. For an hour on 600 pixels with
// an 80-pixel gap, a step must be at least 480000 ms, so 10 minutes is chosen. Longer spans get 7
// days.
std::int64_t trendTimeStep(std::int64_t length, int width, int minimumGap) {
    for (const std::int64_t step : TimeSteps)
        if (double(step) * width >= double(minimumGap) * double(length))
            return step;
    return std::end(TimeSteps)[-1];
}
