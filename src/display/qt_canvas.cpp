#include "display/qt_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include "vcl/color_select.h"
#include "vcl/decimal_separator.h"

namespace {

QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QtCanvas::QtCanvas(QPaintDevice& device) : device_(device), painter_(&device) {
    SetDecimalSeparator(userDecimalSeparator());
}

int QtCanvas::PixelsPerInch() const {
    return device_.logicalDpiY();
}

QFont QtCanvas::currentFont() const {
    QFont font;
    if (!FontName().empty())
        font.setFamily(QString::fromStdString(FontName()));
    font.setPixelSize(std::max(1, FontPixelHeight()));
    font.setBold(FontBold());
    font.setItalic(FontItalic());
    return font;
}

void QtCanvas::usePen() {
    const PenState wanted{PenColor(), PenWidth(), GetPenStyle()};
    if (penInUse_ == wanted)
        return;
    QPen pen(colorFromValue(wanted.color), wanted.width,
             wanted.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    penInUse_ = wanted;
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2) {
    usePen();
    painter_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::drawRectangle(int left, int top, int right, int bottom) {
    usePen();
    painter_.setBrush(GetBrushStyle() == BrushStyle::Clear ? QBrush(Qt::NoBrush)
                                                           : QBrush(colorFromValue(BrushColor())));
    painter_.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void QtCanvas::fillRectangle(int left, int top, int right, int bottom) {
    painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                      colorFromValue(BrushColor()));
}

void QtCanvas::drawText(int x, int y, std::string_view text, int angle) {
    const QFont font = currentFont();
    const QString shown = textOf(text);
    const QFontMetrics metrics(font, &device_);
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-angle);
    if (GetBrushStyle() == BrushStyle::Solid)
        painter_.fillRect(QRect(0, 0, metrics.horizontalAdvance(shown), metrics.height()),
                          colorFromValue(BrushColor()));
    painter_.setFont(font);
    painter_.setPen(colorFromValue(FontColor()));
    painter_.drawText(0, metrics.ascent(), shown);
    painter_.restore();
}

Canvas::Extent QtCanvas::textExtent(std::string_view text) const {
    const QFontMetrics metrics(currentFont(), &device_);
    return {metrics.horizontalAdvance(textOf(text)), metrics.height()};
}
