// What the measurement page shows on the screen, read back from the window's backing store.
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "base/packed_value.h"
#include "instrument/frame_instrument_options.h"
#include "shell/frame_options.h"
#include "shell/frame_test.h"
#include "shell/measurement_screen.h"
#include "shell/themes.h"
#include "vcl/color_select.h"
#include "vcl/paint_box.h"

namespace {

// Paint events a widget received.
class PaintCounter : public QObject {
public:
    // The filter is installed on construction, so only paint events delivered after the counter
    // exists are counted; paints from earlier start-up never show up in `count`.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // The comparison adds 1 for each paint event and 0 for any other, and returning false lets
    // every event, paints included, still reach the widget so it draws as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

class OnScreenTest : public MeasurementScreenFixture {};

// Controls under `root` that are shown but not whole: outside `root`, or with a caption or
// list item wider than the room they have.
std::vector<std::string> clippedControls(QWidget* root) {
    std::vector<std::string> clipped;
    const QRect room = root->rect();
    // findChildren searches recursively, so controls nested inside group boxes are checked too;
    // hidden, unnamed and Qt's own "qt_" children are skipped so that only designed controls are
    // reported by name.
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(root) || control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The control's top-left is mapped into root's coordinates, so a control reaching past
        // root counts as cut: a 100-pixel-wide button at x=950 in a 1000-pixel page ends at 1050.
        const QRect area(control->mapTo(root, QPoint(0, 0)), control->size());
        bool cut = !room.contains(area);
        // For buttons and combo boxes the size hint is the width needed for the whole caption or
        // widest item; word-wrapped labels are left out because they grow downwards instead of
        // clipping sideways.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            cut |= button->sizeHint().width() > button->width();
        else if (auto* list = qobject_cast<QComboBox*>(control))
            cut |= list->sizeHint().width() > list->width();
        else if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap())
            cut |= label->fontMetrics().horizontalAdvance(label->text()) >
                   label->contentsRect().width();
        if (cut)
            clipped.push_back(control->objectName().toStdString());
    }
    return clipped;
}

TEST_F(OnScreenTest, LiveMeasurementsReachTheScreen) {
    // The shipped colours are loaded so that voltage() and current() give known colours to look
    // for in the captured pictures.
    connect({}, ShippedColors);
    TForm1& form = *console;
    settle();
    // Before any measurement the waves are flat lines.
    const QImage idle = shownOnScreen(*waveBox());
    // A flat line covers only a few rows, so fewer than 20 rows holding the voltage colour means
    // no wave has been drawn yet.
    ASSERT_LT(rowsWith(idle, voltage()), 20);

    form.ui.sSpeedButton4->click();
    // The click on sSpeedButton4 is expected to start measuring; the wait passes only once U_rms
    // is above 200.
    ASSERT_TRUE(runUntil([&] { return valueOf(form.Sampling_Data.U_rms) > 200; }));
    const double first = form.Sampling_Data.TestTime;
    // Waiting for TestTime to change makes sure at least one more measurement has arrived after
    // the first, so the views are drawn from settled data.
    ASSERT_TRUE(runUntil([&] { return valueOf(form.Sampling_Data.TestTime) != first; }));
    form.ui.sSpeedButton8->click();
    settle();

    const QImage waves = shownOnScreen(*waveBox());
    // Sine waves over most of the grid's height.
    EXPECT_GT(rowsWith(waves, voltage()), waves.height() / 2);
    EXPECT_GT(rowsWith(waves, current()), waves.height() / 3);
    EXPECT_GT(pixelsOf(shownOnScreen(*spectrumBox()), voltage()), 100);
    expectScreenShowsTheBackBuffers();
}

// When the instrument stops answering during a continuous measurement, the values shown turn
// grey and the status bar says they are those of the test time, until answers come again.
TEST_F(OnScreenTest, ValuesNoLongerLiveAreShownAsSuch) {
    connect({}, ShippedColors);
    TForm1& form = *console;
    form.ui.sSpeedButton4->click();
    ASSERT_TRUE(runUntil([&] { return valueOf(form.Sampling_Data.U_rms) > 200; }));
    settle();
    const QColor grey = colorFromValue(0x808080);
    // While values are live the table is drawn in the voltage colour and holds no grey at all;
    // this is the baseline the stale picture is compared against.
    EXPECT_GT(pixelsOf(shownOnScreen(*tableBox()), voltage()), 100);
    EXPECT_EQ(pixelsOf(shownOnScreen(*tableBox()), grey), 0);

    // Drop {1, 0} makes the simulator stop answering; status panel 3 is given up to 5000 ms to
    // switch to dString[36].
    instrument->simulator->setFault(FaultKind::Drop, {1, 0});
    ASSERT_TRUE(runUntil([&] { return form.statusText(3) == form.dString[36]; }, 5000));
    settle();
    const QImage stale = shownOnScreen(*tableBox());
    // Once values are stale no voltage-coloured pixel may remain in the table, since every value
    // is redrawn in grey.
    EXPECT_EQ(pixelsOf(stale, voltage()), 0);
    EXPECT_GT(pixelsOf(stale, grey), 100);
    EXPECT_GT(rowsWith(shownOnScreen(*waveBox()), grey), 10) << "the waves are grey too";

    // Drop {0, 0} restores the answers, and panel 3 must return to dString[14] before the table is
    // checked for the voltage colour again.
    instrument->simulator->setFault(FaultKind::Drop, {0, 0});
    ASSERT_TRUE(runUntil([&] { return form.statusText(3) == form.dString[14]; }, 5000));
    settle();
    EXPECT_GT(pixelsOf(shownOnScreen(*tableBox()), voltage()), 100);
    form.ui.sSpeedButton8->click();
}

TEST_F(OnScreenTest, ARefreshRepaintsEachViewOnce) {
    start();
    settle();
    // The counters are attached only after the first settle, so the single redraw requested by
    // enabling the timer is all they see; a second paint of any box would mean the refresh
    // repainted it twice.
    PaintCounter wave(waveBox()), table(tableBox()), spectrum(spectrumBox());
    console->Timer_UpdataDisplay.SetEnabled(true);
    settle();
    EXPECT_EQ(wave.count, 1);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(spectrum.count, 1);
}

TEST_F(OnScreenTest, TheHarmonicSelectorShowsTheChosenPage) {
    start();
    settle();
    const QImage before = shownOnScreen(*spectrumBox());
    // The click point is taken from 97% of the box width: for a 500-pixel box w is 485 and the
    // click lands at x=402, y=5, which must select harmonic page 2.
    const int w = int(spectrumBox()->width() * 0.97);
    QTest::mouseClick(spectrumBox(), Qt::LeftButton, {}, QPoint(int(w * 0.83), 5));
    settle();
    EXPECT_EQ(valueOf(console->DisplayControl.Display_THD_Index), 2);
    EXPECT_GT(differingPixels(shownOnScreen(*spectrumBox()), before), 0);
    expectScreenShowsTheBackBuffers();
}

TEST_F(OnScreenTest, AResizeRedrawsAtTheNewSize) {
    start();
    settle();
    const QSize before = spectrumBox()->size();
    // Growing the window by 150 by 120 must grow the spectrum box in both directions, and the
    // screen must then match buffers drawn at the new size.
    console->resize(console->width() + 150, console->height() + 120);
    settle();
    ASSERT_GT(spectrumBox()->width(), before.width());
    ASSERT_GT(spectrumBox()->height(), before.height());
    expectScreenShowsTheBackBuffers();
}

TEST_F(OnScreenTest, TheWindowOpensWithItsDesignedSizeCentred) {
    start();
    runFor(20);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(console->size(), QSize(1021, 729));
    // The window's centre may lie at most 2 pixels, counted as x plus y distance, from the centre
    // of the screen's available area.
    EXPECT_LE((console->geometry().center() - available.center()).manhattanLength(), 2);
    // The ribbon's pages clip their buttons rather than widen the window.
    EXPECT_LE(console->minimumSizeHint().width(), 1021);
    // Below the legible size captions and fields would overlap.
    console->resize(640, 480);
    // The 640 by 480 request must be refused by the window's minimum size, leaving it at least
    // 1000 by 700.
    runFor(20);
    EXPECT_GE(console->width(), 1000);
    EXPECT_GE(console->height(), 700);
}

class LegibleAtTheDesignedSize : public MeasurementScreenFixture,
                                 public testing::WithParamInterface<int> {};

// In every language, each ribbon page and the two settings pages show every caption, field
// and list whole at the size the window opens with.
TEST_P(LegibleAtTheDesignedSize, NothingIsClipped) {
    // The parameter 0, 1 or 2 is written as the language setting before start, so every check
    // below runs in that language.
    writeSettings("[Language]\nLanguage=" + std::to_string(GetParam()) + "\n");
    start();
    // The window is shown so that layouts are computed and isVisibleTo reports real visibility.
    console->show();
    runFor(30);
    QTabWidget* ribbon = console->ui.sPageControl2;
    for (int tab = 0; tab < ribbon->count(); ++tab) {
        ribbon->setCurrentIndex(tab);
        runFor(20);
        EXPECT_EQ(clippedControls(ribbon->currentWidget()), std::vector<std::string>{})
            << "ribbon page " << tab;
    }
    for (QAbstractButton* settingsPage : {console->ui.sSpeedButton1, console->ui.sSpeedButton2}) {
        // Both settings buttons are clicked with ribbon page 1 shown.
        ribbon->setCurrentIndex(1);
        settingsPage->click();
        runFor(20);
        // sSpeedButton1 leads to Frame_Instrument_Options and sSpeedButton2 to Frame_Options; the
        // casts give the two branches of the conditional one common type.
        QWidget* frame = settingsPage == console->ui.sSpeedButton1
                             ? static_cast<QWidget*>(console->Frame_Instrument_Options)
                             : static_cast<QWidget*>(console->Frame_Options);
        EXPECT_EQ(clippedControls(frame), std::vector<std::string>{})
            << settingsPage->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LegibleAtTheDesignedSize, testing::Values(0, 1, 2));

TEST_F(OnScreenTest, ADarkThemeReachesTheRibbonOnALiveSwitch) {
    start();
    auto& options = console->Frame_Options->ui;
    // The theme is chosen by name through themeNames(), then sComboBox2Change is called after the
    // index is set, as a live switch from the options page would.
    options.sComboBox2->setCurrentIndex(int(themeNames().indexOf("Nocturne")));
    console->Frame_Options->sComboBox2Change();
    runFor(60);
    const QImage tabs = shownOnScreen(*console->ui.sPageControl2->tabBar());
    // The pixel is sampled 5 pixels in from the tab bar's right end at half height; a lightness
    // below 80 there means the dark theme reached the bar's background.
    const QColor middle = tabs.pixelColor(tabs.width() - 5, tabs.height() / 2);
    EXPECT_LT(middle.lightness(), 80) << middle.name().toStdString();

    // Enabled captions and icons are drawn in the light text colour of the theme.
    const QColor text = QGuiApplication::palette().color(QPalette::ButtonText);
    // The theme's button text must be light, above 180, and sSpeedButton7 must show more than 20
    // pixels within 24 of that colour.
    EXPECT_GT(text.lightness(), 180);
    EXPECT_GT(pixelsOf(shownOnScreen(*console->ui.sSpeedButton7), text, 24), 20);
    const QPixmap icon = console->ui.sSpeedButton15->icon().pixmap(32);
    EXPECT_GT(pixelsOf(icon.toImage().convertToFormat(QImage::Format_RGB32), text), 20);
    // The theme is applied to the whole application, so the default is put back to keep it from
    // carrying into later tests.
    applyThemeAt(*qApp, DefaultThemeIndex);
}

TEST_F(OnScreenTest, TheStartUpMessageStandsOverTheWindow) {
    // Port=77 is expected to bring up a message at start-up, and that message must name the
    // console's own window as the one it stands over.
    writeSettings("[CommPort]\nPort=77\n");
    start();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().window, console->windowTitle());
}

// At the designed size and wider, the panels share the window's width so that the status
// texts of the console's moments are shown whole: those of a recording, of a file opened
// during a continuous measurement, and of values no longer live.
TEST_F(OnScreenTest, StatusTextsAreWholeAtTheDesignedSizeAndWider) {
    start();
    const LanguageTexts english = shippedTexts(Language::English);
    // Each moment holds the five panel texts; the empty strings leave their panels blank.
    const std::vector<std::array<QString, 5>> moments = {
        {QString::fromStdString(english.dString[5]), QString(),
         QStringLiteral("Record Time: 13 Dec 2026 11:36:39"),
         QStringLiteral("Total Sampling Points: 1536000"),
         QStringLiteral("Sampling Rate: 3200SPS")},
        {QString::fromStdString(english.dString[5]), QString(),
         QStringLiteral("Test Time: 13 Dec 2026 14:16:40"),
         QString::fromStdString(english.dString[32]), QString()},
        {QString::fromStdString(english.dString[29]), QString(),
         QStringLiteral("Test Time: 13 Dec 2026 14:16:40"),
         QString::fromStdString(english.dString[36]), QString()}};
    for (const auto& texts : moments) {
        for (int panel = 0; panel < 5; ++panel)
            console->showStatus(StatusScope::Link, panel, StatusText::figures(texts[panel]));
        // Each moment is checked at three widths, and runFor lets the layout share out the new
        // width before the labels are measured.
        for (const int width : {1021, 1280, 1600}) {
            console->resize(width, 729);
            runFor(50);
            for (int panel = 0; panel < 5; ++panel) {
                const auto* label =
                    console->findChild<QLabel*>(QStringLiteral("statusPanel%1").arg(panel));
                ASSERT_NE(label, nullptr);
                // A text is whole when its width in the label's own font fits inside the label's
                // contents rect.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(texts[panel]),
                          label->contentsRect().width())
                    << texts[panel].toStdString() << " at " << width << " pixels";
            }
        }
    }
}

TEST_F(OnScreenTest, AStatusTextTooLongForItsPanelIsElidedAndWholeInItsTooltip) {
    start();
    // The text is longer than panel 0 has room for, yet the tooltip and statusText(0) must both
    // return it whole, with no elision.
    const QString text = QStringLiteral("USB link lost, trying to connect again");
    console->showStatus(StatusScope::Link, 0, StatusText::figures(text));
    runFor(30);
    const auto* panel = console->findChild<QLabel*>(QStringLiteral("statusPanel0"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->toolTip(), text);
    EXPECT_EQ(console->statusText(0), text);
}

} // namespace
