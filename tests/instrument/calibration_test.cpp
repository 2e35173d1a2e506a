// The calibration console against the simulated instrument: what reaches the wire.
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "base/number_text.h"
#include "base/packed_value.h"
#include "instrument/calibration.h"
#include "instrument/calibration_console.h"
#include "instrument/frame_instrument_options.h"
#include "link/simulated_console.h"
#include "shell/frame_options.h"
#include "shell/window_placement.h"

namespace {

// Fixture for the calibration console tests: each test presses Form2's buttons and then checks the
// request text the simulated instrument logged, so counts must start after the connection's own
// traffic.
class CalibrationTest : public SimulatedConsoleFixture {
protected:
    // Connects with the given simulator options, then forget() clears the request log so later
    // counts hold only what the calibration form sent.
    void connectCalibrating(SimulatorOptions options = {}) {
        connect(std::move(options));
        instrument->forget();
    }
    Ui::TForm2& form() const { return console->Form2->ui; }
    // Waits for `request` to be heard once.
    bool heard(const std::string& request) {
        // The wait ends only when the request is logged exactly once; one heard twice by the time
        // of a check does not satisfy it.
        return runUntil([&] { return instrument->count(request) == 1; });
    }
};

// One table entry: the name gtest gives the test, a function that edits fields and presses a
// button on the form, and the exact request text expected in the log.
struct WriteCase {
    const char* name;
    void (*press)(Ui::TForm2&);
    const char* request;
};

class CalibrationWrite : public CalibrationTest, public testing::WithParamInterface<WriteCase> {};

// Presses the case's button on a freshly connected console and waits for its exact request; any
// differing byte in the text makes the wait fail.
TEST_P(CalibrationWrite, ReachesTheWireByteForByte) {
    connectCalibrating();
    GetParam().press(form());
    EXPECT_TRUE(heard(GetParam().request)) << GetParam().request;
}

// The closing lambda turns each case's name into the test name; some registers take several
// payloads, such as 2120 for lock and unlock and 2152 for the three current-zero buttons.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CalibrationWrite,
    testing::Values(
        WriteCase{"Preset220", [](Ui::TForm2& f) { f.Button13->click(); },
                  "write 1 2100 CD 0C 5C 43"},
        WriteCase{"EmptyCurrentIsOne",
                  [](Ui::TForm2& f) {
                      // An emptied current field still sends a write, with the payload in the
                      // table, instead of being refused like text that is no number.
                      f.Edit2->clear();
                      f.Button2->click();
                  },
                  "write 1 2108 00 00 80 3F"},
        WriteCase{"OneDegree",
                  [](Ui::TForm2& f) {
                      f.Edit3->setText("1");
                      f.Button3->click();
                  },
                  "write 1 2116 53 04 69 38"},
        WriteCase{"EmptyAngleIsZero",
                  [](Ui::TForm2& f) {
                      f.Edit3->clear();
                      f.Button3->click();
                  },
                  "write 1 2116 00 00 00 00"},
        WriteCase{"Lock", [](Ui::TForm2& f) { f.Button27->click(); }, "write 1 2120 00 00"},
        WriteCase{"Unlock", [](Ui::TForm2& f) { f.Button4->click(); }, "write 1 2120 A5 00"},
        WriteCase{"ClearRangeDelay", [](Ui::TForm2& f) { f.Button31->click(); },
                  "write 1 2122 00 00"},
        WriteCase{"CalibrateRangeDelay", [](Ui::TForm2& f) { f.Button32->click(); },
                  "write 1 2122 01 00"},
        WriteCase{"CurrentZero", [](Ui::TForm2& f) { f.Button33->click(); }, "write 1 2152 55 00"},
        WriteCase{"CurrentZeroUp", [](Ui::TForm2& f) { f.Button34->click(); },
                  "write 1 2152 54 00"},
        WriteCase{"CurrentZeroDown", [](Ui::TForm2& f) { f.Button35->click(); },
                  "write 1 2152 53 00"}),
    [](const testing::TestParamInfo<WriteCase>& test) { return std::string(test.param.name); });

// A preset button fills its edit box with its value as well as writing it; Button18 shows its
// value in Edit2 and sends register 2108.
TEST_F(CalibrationTest, APresetShowsItsValue) {
    connectCalibrating();
    form().Button13->click();
    EXPECT_EQ(form().Edit1->text(), "220.05");
    form().Button18->click();
    EXPECT_EQ(form().Edit2->text(), "0.20005");
    EXPECT_TRUE(heard("write 1 2108 E8 D9 4C 3E"));
}

// The compute button writes the correction that cancels the measured phase.
TEST_F(CalibrationTest, ComputeCancelsTheMeasuredPhase) {
    // The simulator lags the current by 12.5 degrees so I_Phase becomes nonzero; the test waits
    // for that before pressing compute.
    SimulatorOptions options;
    options.instrument.signal.currentLagDegrees = 12.5;
    connectCalibrating(options);
    console->ui.sSpeedButton6->click();
    ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.I_Phase) != 0; }));
    // The expected edit text and the expected bytes both come from negating the measured phase, so
    // nothing depends on the exact value the simulator yields.
    const float phase = console->Sampling_Data.I_Phase;
    form().Button11->click();
    EXPECT_EQ(form().Edit3->text(), QString::fromStdString(formatGeneral(-double(phase))));
    // angleCorrection maps the negated phase to the stored value and floatRegisters gives its four
    // bytes, printed as two-digit upper-case hex in the simulator's log format.
    const auto bytes = floatRegisters(angleCorrection(-phase));
    char expected[64];
    std::snprintf(expected, sizeof expected, "write 1 2116 %02X %02X %02X %02X", bytes[0], bytes[1],
                  bytes[2], bytes[3]);
    EXPECT_TRUE(heard(expected));
}

// The instrument takes calibration values only while unlocked; reading the stored angle
// shows what it holds.
TEST_F(CalibrationTest, TheStoredAngleChangesOnlyWhenUnlocked) {
    connectCalibrating();
    form().Edit3->setText("1");
    form().Button3->click();
    // The first write is sent while locked, so reading register 2116 back shows 0; after Button4
    // unlocks, the same write reads back as angleCorrection(1).
    form().Button9->click();
    ASSERT_TRUE(runUntil([&] { return instrument->count("read 1 2116 2") == 1; }));
    EXPECT_TRUE(runUntil([&] { return form().Edit3->text() == "0"; }));
    form().Button4->click();
    form().Edit3->setText("1");
    form().Button3->click();
    form().Button9->click();
    const QString stored = QString::fromStdString(formatGeneral(double(angleCorrection(1))));
    EXPECT_TRUE(runUntil([&] { return form().Edit3->text() == stored; }));
}

// The calibrate buttons open a closed port first; the other writes need it open.
TEST_F(CalibrationTest, OnlyTheCalibrateButtonsOpenTheirPort) {
    connectCalibrating();
    // Comm1 is closed by hand, and Timer1 is stopped so the port stays closed while the buttons
    // are tried.
    console->Frame_Options->Timer1.SetEnabled(false); // else the watchdog reopens the port
    console->Comm1.SetPortOpen(false);
    // Button33 with the port closed leaves it closed and sends nothing; Button13 opens the port
    // itself and then writes.
    form().Button33->click();
    EXPECT_FALSE(console->Comm1.PortOpen());
    form().Button13->click();
    EXPECT_TRUE(console->Comm1.PortOpen());
    EXPECT_TRUE(heard("write 1 2100 CD 0C 5C 43"));
    EXPECT_EQ(instrument->count("write 1 2152 55 00"), 0u);
}

// Closing the console hides it; shown again, its edits hold what they held.
TEST_F(CalibrationTest, ClosingHidesTheConsoleAndKeepsItsTexts) {
    start();
    console->ui.sSpeedButton5->click();
    ASSERT_TRUE(console->Form2->isVisible());
    form().Edit2->setText("0.5");
    // Closing hides Form2 rather than destroying it, so the second button press shows the same
    // form with Edit2 still holding "0.5".
    console->Form2->close();
    EXPECT_FALSE(console->Form2->isVisible());
    console->ui.sSpeedButton5->click();
    EXPECT_TRUE(console->Form2->isVisible());
    EXPECT_EQ(form().Edit2->text(), "0.5");
}

// Each field that holds no number says which value it wants, as the settings page does,
// and nothing is sent.
TEST_F(CalibrationTest, TextThatIsNoNumberIsNamedAndSendsNothing) {
    connectCalibrating();
    // Each case pairs a field with a button that reads it and the dString index of the expected
    // information message; Edit3 appears twice because Button3 and Button28 both read it.
    const struct {
        QLineEdit* field;
        QPushButton* button;
        std::size_t message;
    } cases[] = {{form().Edit1, form().Button1, 33},
                 {form().Edit2, form().Button2, 34},
                 {form().Edit3, form().Button3, 35},
                 {form().Edit3, form().Button28, 35}};
    for (const auto& c : cases) {
        // The log is cleared per case so a write left by an earlier case is not counted.
        instrument->forget();
        const QString before = c.field->text();
        c.field->setText("22o");
        c.button->click();
        // Runs for 200 ms so a request sent later in the event loop would reach the log before the
        // write count.
        runFor(200);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text, console->dString[c.message]);
        EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Information);
        const auto requests = instrument->requests();
        EXPECT_EQ(
            std::count_if(requests.begin(), requests.end(),
                          [](const std::string& heard) { return heard.starts_with("write"); }),
            0);
        // The refused text stays in the field; the original text is put back so later cases start
        // from it.
        EXPECT_EQ(c.field->text(), "22o");
        c.field->setText(before);
    }
}

// A window opens beside another where the screen has room, not over it; else over it, in the
// middle. The calibration console's button opens it so.
TEST_F(CalibrationTest, TheConsoleOpensBesideTheMainWindowWhereThereIsRoom) {
    // showBeside is checked on plain widgets: with the main window half the screen wide the new
    // one lands right of its frame; at nearly full width there is no room, so it ends inside the
    // frame.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    QWidget beside;
    beside.resize(available.width() / 4, available.height() / 4);
    main.setGeometry(available.left(), available.top(), available.width() / 2,
                     available.height() / 2);
    showBeside(beside, main);
    EXPECT_GT(beside.geometry().left(), main.frameGeometry().right());
    main.setGeometry(available.left(), available.top(), available.width() - 10,
                     available.height() / 2);
    showBeside(beside, main);
    EXPECT_LT(beside.geometry().right(), main.frameGeometry().right());

    start();
    console->ui.sSpeedButton5->click();
    EXPECT_TRUE(console->Form2->isVisible());
}

TEST_F(CalibrationTest, ReadingWithThePortClosedSaysSo) {
    // start() leaves the port closed, as asserted, and pressing read then shows exactly one
    // message containing the given text.
    start();
    ASSERT_FALSE(console->Comm1.PortOpen());
    form().Button9->click();
    EXPECT_EQ(shownContaining("与仪器数据同步失败"), 1u);
}

// Restoring defaults sets the instrument page's defaults and saves them to the instrument.
TEST_F(CalibrationTest, RestoringDefaultsSavesThePagesDefaults) {
    // Button5 both writes 26 bytes at register 2000 and sets the instrument page's sComboBox11 to
    // index 2.
    connectCalibrating();
    form().Button5->click();
    EXPECT_TRUE(heard("write 1 2000 26 bytes"));
    EXPECT_EQ(console->Frame_Instrument_Options->ui.sComboBox11->currentIndex(), 2);
}

} // namespace
