/*
 * Provides a widget painted through its OnPaint callback from back-buffer images. fitBackBuffer
 * grows an image to cover the widget at its pixel ratio, and showBackBuffer draws the image and
 * fills what it leaves uncovered with the background.
 */
#include "vcl/paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

QSize logicalSizeOf(const QImage& image) {
    // 300x200 pixels at ratio 1.5 cover 200x133 logical units.
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

} // namespace

QImage newBackBuffer(QSize logicalSize, qreal pixelRatio, const QColor& background) {
    // Rounding up makes the pixels cover the logical size: 101x50 at 1.5 needs 152x75.
    const QSize pixels(int(std::ceil(logicalSize.width() * pixelRatio)),
                       int(std::ceil(logicalSize.height() * pixelRatio)));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(background);
    return image;
}

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted from a back buffer or the background; nothing behind needs
    // to be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::fitBackBuffer(QImage& image, const QColor& background) const {
    const qreal ratio = devicePixelRatioF();
    const QSize covered = image.isNull() ? QSize() : logicalSizeOf(image);
    if (image.devicePixelRatio() == ratio && covered.width() >= width() &&
        covered.height() >= height())
        return;
    // The new size is never smaller than the old coverage, and old content is not copied: the
    // image starts filled with the background.
    image = newBackBuffer(size().expandedTo(covered), ratio, background);
}

void PaintBox::showBackBuffer(QPainter& painter, const QImage& image,
                              const QColor& background) const {
    painter.drawImage(QPoint(0, 0), image);
    // The part of the widget the image does not reach, as after a resize before refitting.
    const QRegion uncovered = QRegion(rect()) - QRegion(QRect(QPoint(0, 0), logicalSizeOf(image)));
    for (const QRect& part : uncovered)
        painter.fillRect(part, background);
}

void PaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint)
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    OnPaint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(event->button(), int(event->position().x()), int(event->position().y()));
}
