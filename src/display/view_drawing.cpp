/*
 * Sets the canvas's font, pen and brush for the measurement views and draws the pieces they share:
 * labels, titles, scale lines, boxes, trace bands and amplitude labels. Each helper sets the
 * colours and styles it draws with just before drawing and leaves them set for the calls that
 * follow. So a caller of TextOut after a helper inherits that helper's brush. UseFont also returns
 * the pixel height h that callers use to space their text.
 */
#include "display/view_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/number_text.h"

int UseFont(Canvas& canvas, int points, TextStyle style) {
    canvas.SetFontSize(points);
    // Bold and BoldItalic are both bold; only BoldItalic is italic.
    canvas.SetFontBold(style != TextStyle::Regular);
    canvas.SetFontItalic(style == TextStyle::BoldItalic);
    return canvas.FontPixelHeight();
}

void UseTextOnBackground(Canvas& canvas, const DisplayControlType& control, std::uint32_t color) {
    canvas.SetFontColor(color);
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(control.BackgroundColor);
}

void OrdinaryLabel(Canvas& canvas, const DisplayControlType& control, int x, int y,
                   std::string_view text) {
    UseTextOnBackground(canvas, control, control.ScaleColor);
    canvas.TextOut(x, y, text);
}

void InverseLabel(Canvas& canvas, const DisplayControlType& control, int x, int y,
                  std::string_view text) {
    canvas.SetFontColor(control.BackgroundColor);
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(control.ScaleColor);
    canvas.TextOut(x, y, text);
}

void ViewTitle(Canvas& canvas, const DisplayControlType& control, const Table& table,
               std::string_view title, TextStyle style) {
    const int h = UseFont(canvas, control.Font2, style);
    InverseLabel(canvas, control, table.TableLeft, TitleTop(table, h), title);
}

namespace {

void Line(Canvas& canvas, std::uint32_t color, Canvas::PenStyle style, int x1, int y1, int x2,
          int y2) {
    canvas.SetPenColor(color);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(style);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

} // namespace

void ScaleLine(Canvas& canvas, const DisplayControlType& control, Canvas::PenStyle style, int x1,
               int y1, int x2, int y2) {
    // A dotted line first draws a solid line in the background colour, so its gaps clear whatever
    // was drawn there before.
    if (style == Canvas::PenStyle::Dot)
        Line(canvas, control.BackgroundColor, Canvas::PenStyle::Solid, x1, y1, x2, y2);
    Line(canvas, control.ScaleColor, style, x1, y1, x2, y2);
}

void FillBox(Canvas& canvas, std::uint32_t color, int left, int top, int width, int height) {
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.SetBrushColor(color);
    canvas.FillRect(left, top, left + width, top + height);
}

// `run` must be non-empty, with columns at consecutive, increasing x, as drawTrace builds them.
// With a pen of width w, column x covers pixels x - w/2 to x - w/2 + w - 1; its top rises by w/2
// and its bottom edge lies w - w/2 below. For x 10 and 11 with w 3, pixels 9..12 are covered.
void fillBand(Canvas& canvas, const std::vector<TraceColumn>& run, int width) {
    const int first = run.front().x - width / 2;
    const std::size_t pixels = run.size() + std::size_t(width) - 1;
    std::vector<int> tops(pixels, std::numeric_limits<int>::max());
    std::vector<int> bottoms(pixels, std::numeric_limits<int>::min());
    for (const TraceColumn& column : run)
        for (int dx = 0; dx < width; ++dx) {
            const std::size_t pixel = std::size_t(column.x - width / 2 + dx - first);
            tops[pixel] = std::min(tops[pixel], column.top - width / 2);
            // Each pixel keeps the highest top and the lowest bottom of every column whose pen
            // reaches it.
            bottoms[pixel] = std::max(bottoms[pixel], column.bottom - width / 2 + width);
        }
    std::vector<Canvas::Point> corners;
    corners.reserve(4 * pixels);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const int left = first + int(pixel);
        // Two corners per pixel make the upper edge step at pixel borders; the lower edge then
        // runs back right to left, closing the polygon.
        corners.push_back({left, tops[pixel]});
        corners.push_back({left + 1, tops[pixel]});
    }
    for (std::size_t pixel = pixels; pixel-- > 0;) {
        const int left = first + int(pixel);
        corners.push_back({left + 1, bottoms[pixel]});
        corners.push_back({left, bottoms[pixel]});
    }
    canvas.FillPolygon(corners);
}

std::string axisValue(double value, std::string_view unit, char decimalSeparator) {
    if (value != 0) {
        // Rounds to three significant digits: 311.13 uses step 1, giving 311, and -77.83 uses step
        // 0.1, giving -77.8. Zero skips the logarithm.
        const double step = std::pow(10.0, std::floor(std::log10(std::abs(value))) - 2);
        value = std::round(value / step) * step;
    }
    const std::string number = formatGeneral(value, decimalSeparator);
    return unit.empty() ? number : number + " " + std::string(unit);
}

void AmplitudeLabels(Canvas& canvas, const DisplayControlType& control, const Table& table,
                     double voltsPerDivision, double amperesPerDivision) {
    constexpr int Divisions = 8;
    const int h = UseFont(canvas, control.Font1, TextStyle::Regular);
    const int inset = std::max(1, h / 4);
    const int right = table.TableLeft + table.TableWidth;
    for (int line = 0; line <= Divisions; ++line) {
        const int y = table.TableTop + TruncPixel(table.TableHeight * line / double(Divisions));
        const int top =
            std::clamp(y - h / 2, table.TableTop + 1,
                       std::max(table.TableTop + 1, table.TableTop + table.TableHeight - h - 1));
        // Divisions from the centre line: +4 at the top, 0 at the centre, -4 at the bottom.
        const double divisions = Divisions / 2 - line;
        const char separator = canvas.DecimalSeparator();
        UseTextOnBackground(canvas, control, control.VoltageColor);
        canvas.TextOut(table.TableLeft + inset, top,
                       axisValue(divisions * voltsPerDivision, "V", separator));
        const std::string amperes = axisValue(divisions * amperesPerDivision, "A", separator);
        UseTextOnBackground(canvas, control, control.CurrentColor);
        // Ampere labels are measured so they end `inset` pixels from the right edge.
        canvas.TextOut(right - inset - canvas.TextWidth(amperes), top, amperes);
    }
}
