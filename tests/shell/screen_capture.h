#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// What the screen shows of `widget`, in device pixels: the part of its window's backing
// store that the widget covers. Unlike QWidget::grab(), nothing is repainted for it, so a
// widget that was never repainted shows as it was last painted.
inline QImage shownOnScreen(const QWidget& widget) {
    const QWidget* window = widget.window();
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), 0, 0, window->width(), window->height())
                             .toImage();
    const qreal ratio = window->devicePixelRatioF();
    const QRect area(widget.mapTo(window, QPoint(0, 0)) * ratio, widget.size() * ratio);
    return shown.copy(area).convertToFormat(QImage::Format_RGB32);
}

// Pixels of `image` whose channels lie within `tolerance` of `color`'s.
inline int pixelsOf(const QImage& image, const QColor& color, int tolerance = 0) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - color.red()) <= tolerance &&
                     std::abs(qGreen(pixel) - color.green()) <= tolerance &&
                     std::abs(qBlue(pixel) - color.blue()) <= tolerance;
        }
    return count;
}

// Rows of `image` holding at least one pixel of `color`.
inline int rowsWith(const QImage& image, const QColor& color) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb()) {
                ++rows;
                break;
            }
    return rows;
}

// Columns of `image` holding at least one pixel of `color`.
inline int columnsWith(const QImage& image, const QColor& color) {
    return rowsWith(image.transformed(QTransform().rotate(90)), color);
}

// Pixels in which two images differ; every pixel of the larger one counts where their
// sizes differ.
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}
