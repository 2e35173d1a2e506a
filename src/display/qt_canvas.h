#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <optional>
#include <string>
#include <vector>

#include "display/canvas.h"

class QPaintDevice;

// A canvas on a screen image or a printer page. Text uses the application's default face
// unless a face is named.
class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(QPaintDevice& device);

    int PixelsPerInch() const override;
    // False when the painter could not begin on the device (a printer that cannot print).
    bool isActive() const { return painter_.isActive(); }
    // Ends the painting; for a printer, the end of the job.
    bool end() { return painter_.end(); }

protected:
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRectangle(int left, int top, int right, int bottom) override;
    void fillRectangle(int left, int top, int right, int bottom) override;
    void fillPolygon(std::span<const Point> corners) override;
    void drawText(int x, int y, std::string_view text, int angle) override;
    Extent textExtent(std::string_view text) const override;

private:
    // The font of the canvas's font state and its metrics on this device, made once for each
    // run of texts in one font.
    struct FontInUse {
        std::string name;
        int pixelHeight;
        bool bold;
        bool italic;
        QFont font;
        QFontMetrics metrics;
    };
    const FontInUse& currentFont() const;
    void usePen();

    // The pen last handed to the painter, so that runs of lines in one pen set it once.
    struct PenState {
        std::uint32_t color;
        int width;
        PenStyle style;
        bool operator==(const PenState&) const = default;
    };

    QPaintDevice& device_;
    QPainter painter_;
    std::optional<PenState> penInUse_;
    mutable std::optional<FontInUse> fontInUse_;
    // The font in use as the painter has it; none after a change the painter forgot.
    mutable const FontInUse* fontOnPainter_ = nullptr;
    std::vector<QPoint> corners_;
};
