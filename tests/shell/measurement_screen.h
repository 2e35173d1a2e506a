#pragma once

#include <string>

#include "link/simulated_console.h"
#include "vcl/color_select.h"
#include "shell/frame_test.h"
#include "vcl/paint_box.h"
#include "shell/screen_capture.h"

// The view colours the console ships with.
inline const std::string ShippedColors = "[WaveColor]\nBackground=66048\nScale=12632256\n"
                                         "Voltage=32768\nCurrent=255\nPower=8421376\n";

class MeasurementScreenFixture : public SimulatedConsoleFixture {
protected:
    // Waits until the pending redraw of the measurement views has run and reached the
    // screen.
    void settle() {
        ASSERT_TRUE(runUntil([this] { return !console->Timer_UpdataDisplay.Enabled(); }));
        runFor(60);
    }

    PaintBox* waveBox() const { return console->Frame_Test1->ui.PaintBox1; }
    PaintBox* tableBox() const { return console->Frame_Test1->ui.PaintBox4; }
    PaintBox* spectrumBox() const { return console->Frame_Test1->ui.PaintBox2; }
    QColor voltage() const { return colorFromValue(console->DisplayControl.VoltageColor); }
    QColor current() const { return colorFromValue(console->DisplayControl.CurrentColor); }

    // The screen shows, for each box, exactly the back buffer drawn for its present size.
    void expectScreenShowsTheBackBuffers() const {
        const std::pair<const PaintBox*, const QImage*> boxes[] = {
            {waveBox(), &console->Canvas_SamplingWave},
            {tableBox(), &console->Canvas_Parameter},
            {spectrumBox(), &console->Canvas_Harmonic}};
        for (const auto& [box, buffer] : boxes) {
            const QImage shown = shownOnScreen(*box);
            const QImage drawn = buffer->copy(QRect(QPoint(0, 0), shown.size()));
            EXPECT_EQ(differingPixels(shown, drawn.convertToFormat(QImage::Format_RGB32)), 0)
                << box->objectName().toStdString();
        }
    }
};
