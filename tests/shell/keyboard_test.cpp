// The console by keyboard alone: the keys, the pages, a measurement, a save and an export,
// and the keys shown in the buttons' tooltips.
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "base/packed_value.h"
#include "shell/measurement_screen.h"

namespace {

class KeyboardTest : public MeasurementScreenFixture {
protected:
    void activate() {
        console->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(console.get()));
    }
    // A key, and time for the button it clicks to show the click (a tenth of a second).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(console.get(), Qt::Key(key), modifiers);
        runFor(150);
    }
    int page() const { return console->ui.sPageControl2->currentIndex(); }
};

TEST_F(KeyboardTest, TheTooltipsShowTheKeys) {
    start();
    const std::pair<QToolButton*, const char*> tips[] = {
        {console->ui.sSpeedButton22, "Open file (Ctrl+O)"},
        {console->ui.sSpeedButton11, "Save file (Ctrl+S)"},
        {console->ui.sSpeedButton28, "Print trend (Ctrl+P)"},
        {console->ui.sSpeedButton19, "Export as CSV (Ctrl+E)"},
        {console->ui.sSpeedButton4, "Continuous measurement (F5)"},
        {console->ui.sSpeedButton6, "Single measurement (F6)"},
        {console->ui.sSpeedButton8, "Stop measurement (Esc)"},
        {console->ui.sSpeedButton31, "Fit all (Ctrl+0)"},
        {console->ui.sSpeedButton7, "Clear integration"}};
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(button->toolTip().toStdString(), tip) << button->objectName().toStdString();
}

TEST_F(KeyboardTest, CtrlAndANumberShowsThatPage) {
    start();
    activate();
    for (int key = Qt::Key_5; key >= Qt::Key_1; --key) {
        press(key, Qt::ControlModifier);
        EXPECT_EQ(page(), key - Qt::Key_1);
    }
}

// A measurement, a save and an export with keys alone; F6 from another page shows the
// Measure page.
TEST_F(KeyboardTest, MeasureSaveAndExportByKeys) {
    connect({}, ShippedColors);
    activate();
    press(Qt::Key_4, Qt::ControlModifier);
    press(Qt::Key_F6);
    EXPECT_EQ(page(), MeasureTab);
    ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));

    dialogs.chooseNextFileName(QString::fromStdString((folder / "keyed").string()));
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(folder / "keyed.vtm"));
    dialogs.chooseNextFileName(QString::fromStdString((folder / "keyed").string()));
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(folder / "keyed.csv"));

    press(Qt::Key_F5);
    EXPECT_FALSE(console->ui.sSpeedButton4->isEnabled()) << "measuring continuously";
    press(Qt::Key_Escape);
    EXPECT_TRUE(console->ui.sSpeedButton4->isEnabled()) << "stopped";
}

// The same key acts on the page shown: Ctrl+O opens a recording on the Record page.
TEST_F(KeyboardTest, TheSameKeyActsOnThePageShown) {
    start();
    activate();
    press(Qt::Key_4, Qt::ControlModifier);
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::OpenFile);
    EXPECT_EQ(dialogs.shown().back().text.toStdString(), "KTR3310 Record File(.vtr)|*.vtr");
}

TEST_F(KeyboardTest, CtrlQCloses) {
    start();
    activate();
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(console->isVisible());
}

} // namespace
