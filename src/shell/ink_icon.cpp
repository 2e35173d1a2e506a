/*
 * Wraps an icon in an engine that, for each pixmap request, renders the wrapped icon in Normal
 * mode, swaps pixels near the ink colour for the palette's current ButtonText colour, and for
 * Disabled lets the style grey out the recoloured result. The palette is read on each request, so
 * a theme switch shows at the next paint. Size queries go straight to the wrapped icon.
 */
#include "shell/ink_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <cstdlib>

namespace {

// How far a pixel's channels may lie from the ink and still count as ink (antialiased
// edges blended with an accent stay accent).
constexpr int InkTolerance = 6;

bool isInk(QRgb pixel) {
    // Only the colour channels are compared, each within 6 of the ink: (0x35, 0x40, 0x55) counts
    // as ink and (0x3A, 0x41, 0x55) does not. Coverage is checked by the caller.
    return std::abs(qRed(pixel) - IconInk.red()) <= InkTolerance &&
           std::abs(qGreen(pixel) - IconInk.green()) <= InkTolerance &&
           std::abs(qBlue(pixel) - IconInk.blue()) <= InkTolerance;
}

class InkIconEngine final : public QIconEngine {
public:
    explicit InkIconEngine(QIcon drawn) : drawn_(std::move(drawn)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The source is always rendered in Normal mode, so the wrapped icon's own disabled look is
        // never used; the style derives it from the recoloured pixmap instead.
        const QImage drawn = drawn_.pixmap(size, QIcon::Normal, state).toImage();
        QPixmap inked = QPixmap::fromImage(recolourInk(
            drawn, QApplication::palette().color(QPalette::Active, QPalette::ButtonText)));
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            inked = QApplication::style()->generatedIconPixmap(mode, inked, &option);
        }
        inked.setDevicePixelRatio(scale);
        return inked;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The pixmap is requested in device pixels and tagged with the ratio: a 16 by 16 rect on a
        // ratio-2 screen asks for 32 by 32 and still draws at 16 by 16 logical pixels.
        const qreal scale = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawn_.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return drawn_.availableSizes(mode, state);
    }

    QIconEngine* clone() const override { return new InkIconEngine(drawn_); }
    QString key() const override { return QStringLiteral("ink"); }

private:
    QIcon drawn_;
};

} // namespace

QImage recolourInk(const QImage& image, const QColor& ink) {
    // Converting to non-premultiplied ARGB32 lets the channel comparison see the pixel's own
    // colour at any coverage. Fully transparent pixels are skipped, and the alpha of each
    // recoloured pixel is kept.
    QImage inked = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < inked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(inked.scanLine(y));
        for (int x = 0; x < inked.width(); ++x)
            if (qAlpha(line[x]) != 0 && isInk(line[x]))
                line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(line[x]));
    }
    return inked;
}

QIcon inkFollowingPalette(const QIcon& drawn) {
    return QIcon(new InkIconEngine(drawn));
}
