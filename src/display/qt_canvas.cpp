/*
 * Draws the canvas's lines, rectangles, polygons and text with a QPainter bound to one paint
 * device, and measures text in that device's pixels. To avoid resetting painter state on every
 * call, it remembers the pen last set on the painter and the font built for the canvas's font
 * state. Any call that changes the painter's pen behind that memory clears it, so the next line
 * sets its pen again. Text is drawn with the cached font and metrics, and textExtent measures with
 * the same metrics.
 */
#include "display/qt_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include "vcl/color_select.h"
#include "vcl/decimal_separator.h"

namespace {

QString textOf(std::string_view text) {
    // The size is passed explicitly, so the view needs no terminating null.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QtCanvas::QtCanvas(QPaintDevice& device) : device_(device), painter_(&device) {
    SetDecimalSeparator(userDecimalSeparator());
}

int QtCanvas::PixelsPerInch() const {
    return device_.logicalDpiY();
}

const QtCanvas::FontInUse& QtCanvas::currentFont() const {
    // A zero or negative height is not a valid pixel size, so it becomes 1 pixel.
    const int pixelHeight = std::max(1, FontPixelHeight());
    if (fontInUse_ && fontInUse_->name == FontName() && fontInUse_->pixelHeight == pixelHeight &&
        fontInUse_->bold == FontBold() && fontInUse_->italic == FontItalic())
        return *fontInUse_;
    // A default QFont is the application's default face, and the family changes only when a name
    // is set.
    QFont font;
    if (!FontName().empty())
        font.setFamily(QString::fromStdString(FontName()));
    font.setPixelSize(pixelHeight);
    font.setBold(FontBold());
    font.setItalic(FontItalic());
    // emplace reuses the optional's storage, so the new font sits at the old address; clearing
    // fontOnPainter_ stops drawText from taking the old font for the new one.
    fontInUse_.reset();
    fontOnPainter_ = nullptr;
    fontInUse_.emplace(FontInUse{FontName(), pixelHeight, FontBold(), FontItalic(), font,
                                 QFontMetrics(font, &device_)});
    return *fontInUse_;
}

void QtCanvas::usePen() {
    const PenState wanted{PenColor(), PenWidth(), GetPenStyle()};
    if (penInUse_ == wanted)
        return;
    QPen pen(colorFromValue(wanted.color), wanted.width,
             wanted.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // Flat caps end a line at its end points instead of half a pen width beyond them.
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
    // right and bottom are exclusive, while a QRect built from two points includes both corners;
    // left 0, right 10 covers columns 0 to 9.
    painter_.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void QtCanvas::fillRectangle(int left, int top, int right, int bottom) {
    painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                      colorFromValue(BrushColor()));
}

void QtCanvas::fillPolygon(std::span<const Point> corners) {
    corners_.clear();
    for (const Point& corner : corners)
        corners_.emplace_back(corner.x, corner.y);
    // save and restore keep the NoPen and brush from leaking out, so the painter's pen still
    // matches penInUse_.
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colorFromValue(BrushColor()));
    painter_.drawPolygon(corners_.data(), int(corners_.size()));
    painter_.restore();
}

// Upright text, the most of it, is drawn without a change of the painter's transform.
void QtCanvas::drawText(int x, int y, std::string_view text, int angle) {
    const FontInUse& current = currentFont();
    const QString shown = textOf(text);
    if (fontOnPainter_ != &current) {
        painter_.setFont(current.font);
        fontOnPainter_ = &current;
    }
    const bool turned = angle != 0;
    if (turned) {
        painter_.save();
        painter_.translate(x, y);
        // With y pointing down, Qt turns positive degrees clockwise, so the angle is negated.
        painter_.rotate(-angle);
    }
    const QPoint origin = turned ? QPoint(0, 0) : QPoint(x, y);
    // The background box starts at the text's top left, is one advance wide and one line high.
    if (GetBrushStyle() == BrushStyle::Solid)
        painter_.fillRect(QRect(origin, QSize(current.metrics.horizontalAdvance(shown),
                                              current.metrics.height())),
                          colorFromValue(BrushColor()));
    painter_.setPen(colorFromValue(FontColor()));
    // The font colour replaced the pen, so the next line must set its pen again.
    penInUse_.reset();
    // y is the top of the text, and QPainter places text on its baseline, one ascent lower.
    painter_.drawText(origin.x(), origin.y() + current.metrics.ascent(), shown);
    if (turned) {
        painter_.restore();
        fontOnPainter_ = nullptr;
    }
}

Canvas::Extent QtCanvas::textExtent(std::string_view text) const {
    // These are the same metrics drawText uses, so the measured box matches the drawn one.
    const QFontMetrics& metrics = currentFont().metrics;
    return {metrics.horizontalAdvance(textOf(text)), metrics.height()};
}
