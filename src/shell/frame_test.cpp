/*
 * Shows the sampled waveform, parameters and harmonics by letting three paint boxes copy the main
 * window's back-buffer images, and turns a left click in the harmonic view's caption strip into a
 * harmonic page choice. Each click past the margin also re-enables the window's display update
 * timer.
 */
#include "shell/frame_test.h"

#include <QPainter>
#include <cmath>

#include "shell/main_window.h"
#include "vcl/color_select.h"

namespace {

// Selector captions along the top of the harmonic view, as fractions of 97 % of its width.
constexpr double SelectorStart = 0.53;
constexpr double SelectorEnds[] = {0.65, 0.77, 0.89};
constexpr int IgnoredLeftMargin = 55;

// std::nearbyint follows the current rounding mode, round-half-to-even by default, so 2.5 gives 2.
int roundHalfEven(double value) {
    return int(std::nearbyint(value));
}

} // namespace

TFrame_Test::TFrame_Test(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    ui.setupUi(this);
    // The paint handler keeps a reference to the window's image, so the window's canvases must
    // outlive this frame.
    const auto copyFrom = [this](PaintBox* box, const QImage& canvas) {
        box->OnPaint = [this, box, &canvas](QPainter& painter) {
            box->showBackBuffer(painter, canvas,
                                colorFromValue(form_.DisplayControl.BackgroundColor));
        };
    };
    copyFrom(ui.PaintBox1, form_.Canvas_SamplingWave);
    copyFrom(ui.PaintBox4, form_.Canvas_Parameter);
    copyFrom(ui.PaintBox2, form_.Canvas_Harmonic);
    ui.PaintBox2->OnMouseDown = [this](Qt::MouseButton button, int x, int y) {
        PaintBox2MouseDown(button, x, y);
    };
}

void TFrame_Test::PaintBox2MouseDown(Qt::MouseButton Button, int X, int Y) {
    if (Button != Qt::LeftButton || X <= IgnoredLeftMargin)
        return;
    const int w = roundHalfEven(ui.PaintBox2->width() * 0.97);
    const int h = roundHalfEven(ui.PaintBox2->height() * 0.08);
    // With a 1000 by 200 box, w is 970 and h is 16: a click at (700, 10) passes 514.1, reaches the
    // 630.5 end and stops before 746.9, so page 1 is chosen. X beyond 863.3 gives page 3.
    if (X > w * SelectorStart && Y < h) {
        int page = 0;
        while (page < 3 && X >= w * SelectorEnds[page])
            ++page;
        form_.DisplayControl.Display_THD_Index = page;
    }
    // The timer is enabled on every left click past the margin, even outside the captions.
    form_.Timer_UpdataDisplay.SetEnabled(true);
}
