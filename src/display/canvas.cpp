/*
 * Gives views drawing verbs that keep the pen position and pass the drawing itself to the
 * protected virtual hooks of a surface. Styles live in the base class, and the hooks read them
 * through the accessors.
 */
#include "display/canvas.h"

#include <cmath>

#include "display/text_rules.h"

void Canvas::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void Canvas::LineTo(int x, int y) {
    drawLine(x_, y_, x, y);
    // The end point becomes the current position, so successive LineTo calls chain.
    MoveTo(x, y);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    drawRectangle(left, top, right, bottom);
}

void Canvas::FillRect(int left, int top, int right, int bottom) {
    fillRectangle(left, top, right, bottom);
}

void Canvas::FillPolygon(std::span<const Point> corners) {
    // Fewer than three corners enclose no area, so nothing is drawn.
    if (corners.size() >= 3)
        fillPolygon(corners);
}

void Canvas::TextOut(int x, int y, std::string_view text) {
    // A plain text is an angled one at 0 degrees.
    drawText(x, y, text, 0);
}

void Canvas::AngleTextOut(std::string_view text, int x, int y, int angle) {
    drawText(x, y, text, angle);
}

void Canvas::PrintText(int x, int y, float Data, std::string_view UnitStr, int StrLength,
                       float aRate, float bRate) {
    // The value is formatted with this canvas's decimal separator.
    TextOut(x, y, PrintTextString(Data, UnitStr, StrLength, aRate, bRate, decimalSeparator_));
}

int Canvas::FontPixelHeight() const {
    // An 8-point font at 96 pixels per inch is 8 * 96 / 72 = 10.67, which rounds to 11 pixels.
    return int(std::nearbyint(double(fontSize_) * PixelsPerInch() / 72.0));
}
