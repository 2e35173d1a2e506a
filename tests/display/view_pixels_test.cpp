/*
 * Draws the sampling wave view and the parameter view through QtCanvas onto a real QImage and
 * checks chosen pixels for the colours of the settings. In this way the canvas's colour conversion
 * and placement are seen on the image itself, not only in a recording. Each test fills a back
 * buffer with the background and draws into it inside a block that ends the canvas. Only then are
 * the pixels read.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/packed_value.h"
#include "display/parameter_view.h"
#include "display/qt_canvas.h"
#include "display/sampling_wave_view.h"
#include "view_fixtures.h"

namespace {

// Settings colours hold red in the low byte, green in the next and blue in the third, so
// 0x00FF0000 becomes pure blue.
QColor ColorOf(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

// A back buffer filled with the background, as a refresh prepares it.
QImage BackBuffer(const DisplayControlType& control) {
    QImage image(560, 480, QImage::Format_RGB32);
    image.fill(ColorOf(control.BackgroundColor));
    return image;
}

// Asks for an exact colour match anywhere in the 5 by 5 square around (x, y), so a trace a pixel
// or two from its ideal place still counts.
bool HasColorNear(const QImage& image, int x, int y, std::uint32_t bgr) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.pixelColor(x + dx, y + dy) == ColorOf(bgr))
                return true;
    return false;
}

TEST(ViewPixelsTest, SamplingWaveTracesReachTheirPeaksOnTheImage) {
    const DisplayControlType control = ViewSettings();
    SamplingDataType data{};
    data.SamplingNumber = 64;
    for (int k = 0; k < 64; ++k) {
        // One sine period over 64 samples, so sample 16 is the positive peak: 3000 for the voltage
        // and 800 for the current.
        const double s = std::sin(2 * std::numbers::pi * k / 64);
        data.u_Sampling[k] = std::int16_t(std::lround(3000 * s));
        data.i_Sampling[k] = std::int16_t(std::lround(800 * s));
    }
    QImage image = BackBuffer(control);
    {
        QtCanvas canvas(image);
        // The plot is 500 wide from x 20, so sample 16 of 64 lies 125 pixels in, at x 145.
        DisplaySamplingWave(canvas, {20, 30, 520, 430}, control, data);
    }
    // Sample 16 is the positive peak, 125 pixels in: the voltage at the top edge, the
    // current one division lower.
    EXPECT_TRUE(HasColorNear(image, 145, 31, valueOf(control.VoltageColor)));
    EXPECT_TRUE(HasColorNear(image, 145, 81, valueOf(control.CurrentColor)));
    // Power has its own colour, so this shows that the hit at y 81 comes from the current trace
    // and not from just any line.
    EXPECT_FALSE(HasColorNear(image, 145, 81, valueOf(control.PowerColor)));
}

TEST(ViewPixelsTest, ParameterBarsAndTitleBoxShowTheirColours) {
    const DisplayControlType control = ViewSettings();
    QImage image = BackBuffer(control);
    {
        QtCanvas canvas(image);
        DisplayParameters(canvas, {10, 50, 530, 450}, control, SamplingDataType{}, RangeLabels{});
    }
    // Bars 26 wide from 504 in the blocks' heights; the title's leading blank is a box.
    EXPECT_EQ(image.pixelColor(506, 100), ColorOf(valueOf(control.VoltageColor)));
    EXPECT_EQ(image.pixelColor(506, 220), ColorOf(valueOf(control.CurrentColor)));
    EXPECT_EQ(image.pixelColor(506, 380), ColorOf(valueOf(control.PowerColor)));
    EXPECT_EQ(image.pixelColor(12, 50 - 17 + 3), ColorOf(valueOf(control.ScaleColor)));
}

} // namespace
