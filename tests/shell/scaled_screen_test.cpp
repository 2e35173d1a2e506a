// The measurement page on an X screen of 1920 x 1080 pixels at a device pixel ratio of 2
// (960 x 540 logical pixels, smaller than the window's design), read back from the X
// server: the off-screen platform keeps only a logical-sized part of a scaled window.
#include <QGuiApplication>
#include <QScreen>

#include "base/packed_value.h"
#include "shell/measurement_screen.h"

namespace {

class ScaledScreenTest : public MeasurementScreenFixture {};

TEST_F(ScaledScreenTest, TheWindowShrinksToTheScreenCentred) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    start();
    runFor(20);
    for (QWidget* w :
         std::initializer_list<QWidget*>{console->ui.sPageControl2, console->ui.sPanel6,
                                         console->ui.sStatusBar1, console->centralWidget()})
        std::printf("%s min %d x %d\n", qPrintable(w->objectName()), w->minimumSizeHint().width(),
                    w->minimumSizeHint().height());
    for (QWidget* w :
         console->ui.sPanel6->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        std::printf("  %s min %d x %d vis %d\n", qPrintable(w->objectName()),
                    w->minimumSizeHint().width(), w->minimumSizeHint().height(), w->isVisible());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(console->geometry()))
        << console->width() << " x " << console->height();
    EXPECT_LE((console->geometry().center() - available.center()).manhattanLength(), 2);
}

TEST_F(ScaledScreenTest, SharpBackBuffersCoverTheBoxes) {
    connect({}, ShippedColors);
    TForm1& form = *console;
    form.ui.sSpeedButton6->click();
    ASSERT_TRUE(runUntil([&] { return valueOf(form.Sampling_Data.U_rms) > 200; }));
    settle();
    const std::pair<const PaintBox*, const QImage*> buffers[] = {
        {waveBox(), &form.Canvas_SamplingWave},
        {tableBox(), &form.Canvas_Parameter},
        {spectrumBox(), &form.Canvas_Harmonic}};
    for (const auto& [box, buffer] : buffers) {
        EXPECT_EQ(buffer->devicePixelRatio(), 2.0);
        EXPECT_GE(buffer->width(), box->width() * 2) << box->objectName().toStdString();
        EXPECT_GE(buffer->height(), box->height() * 2) << box->objectName().toStdString();
        EXPECT_EQ(shownOnScreen(*box).size(), box->size() * 2);
    }
    expectScreenShowsTheBackBuffers();
    // Sharp: the waves are drawn in device pixels, with edges one device pixel apart.
    EXPECT_GT(rowsWith(shownOnScreen(*waveBox()), voltage()), waveBox()->height());
}

} // namespace
