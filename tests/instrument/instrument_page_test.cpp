// The instrument settings page against the simulated instrument.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "base/number_text.h"
#include "base/packed_value.h"
#include "instrument/frame_instrument_options.h"
#include "instrument/range_labels.h"
#include "instrument/settings_form.h"
#include "link/simulated_console.h"
#include "shell/frame_options.h"

namespace {

// Collects a combo box's item texts in order, so a whole list can be compared with one
// expectation.
QStringList itemsOf(const QComboBox& list) {
    QStringList items;
    for (int k = 0; k < list.count(); ++k)
        items.append(list.itemText(k));
    return items;
}

// Converts label strings to a QStringList so they can be compared with what itemsOf returns.
QStringList texts(const std::vector<std::string>& labels) {
    QStringList list;
    for (const std::string& label : labels)
        list.append(QString::fromStdString(label));
    return list;
}

// Simulator options for an RS-485 instrument set to answer at `code`; the bus tests start from
// these.
SimulatorOptions rs485At(BusBaudCode code) {
    SimulatorOptions options;
    options.personality = Personality::Rs485;
    options.instrument.baudCode = code;
    return options;
}

// Adds shortcuts to the console's instrument page, its message table and the simulated
// instrument's stored settings.
class InstrumentPageTest : public SimulatedConsoleFixture {
protected:
    TFrame_Instrument_Options& page() const { return *console->Frame_Instrument_Options; }
    // Entries of the console's dString table; tests compare against these rather than fixed
    // wording, so the checks still hold after a language change.
    QString message(std::size_t entry) const { return console->dString[entry]; }
    Instrument_SetDataType instrumentSettings() const {
        // Reads the settings through the simulator's withInstrument accessor, so the test sees
        // what the instrument now stores and not what the page shows.
        return instrument->simulator->withInstrument([](Instrument& i) { return i.settings(); });
    }
};

TEST_F(InstrumentPageTest, TheSettingsReadAtConnectionFillThePage) {
    connect();
    auto& ui = page().ui;
    // The status label showing entry 5 is taken as the sign that the settings have arrived; every
    // check below depends on that wait.
    ASSERT_TRUE(runUntil([&] { return ui.sLabel42->text() == message(5); }));
    EXPECT_EQ(console->statusText(0), message(5)) << "on the Measure page too";
    EXPECT_EQ(ui.sEdit9->text(), "1");
    EXPECT_EQ(ui.sEdit2->text(), "100");
    // These values come from the simulated instrument's own settings, not from the page's
    // defaults.
    EXPECT_EQ(ui.sComboBox11->currentIndex(), 1);
    EXPECT_EQ(itemsOf(*ui.sComboBox5), texts(currentRangeLabels(20)));
    EXPECT_EQ(ui.sComboBox5->currentText(), "20.0 A");
    EXPECT_EQ(ui.sComboBox3->currentText(), "500 V");
    EXPECT_TRUE(ui.sComboBox5->isHidden()); // range mode Auto
    // The recording page's lists and the parameter table take the model's names.
    EXPECT_EQ(itemsOf(*console->ui.sComboBox4), texts(currentRangeLabels(20)));
    // The recording page has its own selection in the same list: it shows "6.0 A" while the
    // settings page shows "20.0 A".
    EXPECT_EQ(console->ui.sComboBox4->currentText(), "6.0 A");
    // Index 3 of the model-20 list is "2.0 A", the same as currentRangeLabels(20)[3].
    EXPECT_EQ(console->RangeTexts.current.at(3), "2.0 A");
}

TEST_F(InstrumentPageTest, SavingWritesTheImageAndReadingBackShowsIt) {
    connect();
    showInstrumentPage();
    auto& ui = page().ui;
    ASSERT_TRUE(runUntil([&] { return ui.sLabel42->text() == message(5); }));
    // Clears the simulator's record of requests so the counts below see only this save.
    instrument->forget();
    ui.sEdit9->setText("2.5");
    ui.sComboBox10->setCurrentIndex(1);
    ui.sComboBox5->setCurrentIndex(3);
    ui.sButton2->click();
    // Starts from the stored settings and changes only the three edited fields; comparing write
    // images then shows every other byte went back unchanged.
    Instrument_SetDataType expected = instrumentSettings();
    expected.CT = 2.5f;
    expected.LockRangeSwitch = 1;
    expected.LockRangeAmpBand = 3;
    ASSERT_TRUE(runUntil([&] { return ui.sLabel42->text() == message(15); }));
    EXPECT_EQ(console->statusText(3), message(15));
    // Status slot 3 belongs to the settings page, so on the Measure page it is empty and slot 0
    // shows entry 5 again.
    console->ui.sPageControl2->setCurrentIndex(MeasureTab);
    EXPECT_EQ(console->statusText(3), "") << "the settings page's text on the Measure page";
    EXPECT_EQ(console->statusText(0), message(5)) << "the save's moment ended";
    // Exactly one 26-byte write to register 2000 of slave 1; a second write would mean the save
    // was sent twice.
    EXPECT_EQ(instrument->count("write 1 2000 26 bytes"), 1u);
    EXPECT_EQ(writeImage(instrumentSettings()), writeImage(expected));
    EXPECT_EQ(valueOf(instrumentSettings().CT), 2.5f);
    EXPECT_EQ(valueOf(instrumentSettings().Crossover_Set), 3); // written back as it was read
    // The edit is cleared before reading back, so "2.5" can only come from the instrument's answer
    // and not from text left over.
    ui.sEdit9->clear();
    ui.sButton1->click();
    EXPECT_TRUE(runUntil([&] { return ui.sEdit9->text() == "2.5"; }));
    // The current-range list is visible again because the saved range mode is no longer Auto.
    EXPECT_FALSE(ui.sComboBox5->isHidden());
}

// The page's state is worded in the new language, not reset to its caption.
TEST_F(InstrumentPageTest, ALanguageChangeKeepsThePageSynchronised) {
    connect();
    auto& label = *page().ui.sLabel42;
    ASSERT_TRUE(runUntil([&] { return label.text() == message(5); }));
    // Languages are visited out of order and back to the first; message() reads the table at call
    // time, so each check expects the current language's text.
    for (const int language : {0, 2, 1}) {
        console->Frame_Options->ui.sComboBox4->setCurrentIndex(language);
        console->Frame_Options->sComboBox4Change();
        EXPECT_EQ(label.text(), message(5)) << "language " << language;
    }
}

// Ratios that are empty or zero, however the zero is written, are named and not sent.
TEST_F(InstrumentPageTest, InvalidEntriesAreNamedAndNothingIsSent) {
    connect();
    auto& ui = page().ui;
    // Two pairs: an empty CT with PT "0", then CT "0.0" with PT "00"; both must be refused with
    // the same two messages.
    for (const auto& [ct, pt] : {std::pair{"", "0"}, std::pair{"0.0", "00"}}) {
        instrument->forget();
        // Dialogs accumulate across the loop, so the count is taken relative to what was shown
        // before this pair.
        const std::size_t before = dialogs.shown().size();
        ui.sEdit9->setText(ct);
        ui.sEdit11->setText(pt);
        ui.sButton2->click();
        // Lets any write that might be sent arrive before the count of zero writes is checked.
        runFor(300);
        ASSERT_EQ(dialogs.shown().size(), before + 2) << ct << " " << pt;
        const auto& shown = dialogs.shown();
        EXPECT_EQ(shown[shown.size() - 2].text, message(7));
        EXPECT_EQ(shown.back().text, message(8));
        EXPECT_EQ(instrument->count("write 1 2000 26 bytes"), 0u);
    }
}

TEST_F(InstrumentPageTest, RestoringDefaultsSendsNothing) {
    connect();
    auto& ui = page().ui;
    instrument->forget();
    // The range mode is changed first, so restoring defaults has something to undo.
    ui.sComboBox10->setCurrentIndex(1);
    ui.sButton3->click();
    runFor(300);
    // No request of any kind reaches the instrument; the defaults come from the console alone.
    EXPECT_TRUE(instrument->requests().empty());
    EXPECT_EQ(ui.sEdit9->text(), "1");
    EXPECT_EQ(ui.sComboBox2->currentText(), "10");
    EXPECT_EQ(ui.sComboBox11->currentIndex(), 2);
    EXPECT_TRUE(ui.sComboBox3->isHidden());
    EXPECT_EQ(ui.sLabel42->text(), message(0));
}

struct ScanCase {
    const char* name;
    BusBaudCode code;
    // Index written to the settings file under [CommBaudrate], the rate the console starts at
    // before scanning.
    int consoleBaudIndex;
    // Entry of the message table the rate label must show once the instrument answers.
    std::size_t rateMessage;
    TBaudRate linkRate;
};

class BusScan : public InstrumentPageTest, public testing::WithParamInterface<ScanCase> {};

// The scan tries 19200 first and 115200 after 250 ms; the link stays at the rate answered.
TEST_P(BusScan, FindsTheInstrumentAtItsRate) {
    const ScanCase& c = GetParam();
    // The second argument is the settings file's text, so the console starts at the case's rate.
    connect(rs485At(c.code),
            "[CommBaudrate]\nBaudrate=" + std::to_string(c.consoleBaudIndex) + "\n");
    auto& ui = page().ui;
    ui.sButton10->click();
    // Entry 2 is shown at once, before any answer arrives.
    EXPECT_EQ(ui.sLabel1->text(), message(2));
    ASSERT_TRUE(runUntil([&] { return !ui.sLabel3->text().isEmpty(); }));
    EXPECT_EQ(ui.sLabel1->text(), message(c.rateMessage));
    // Entry 13 followed by "1": the address the simulated instrument answered from.
    EXPECT_EQ(ui.sLabel3->text(), message(13) + "1");
    EXPECT_EQ(console->Comm1.BaudRate(), c.linkRate);
    // Timer1 is stopped once an answer is found, so the scan does not go on to another rate.
    EXPECT_FALSE(page().Timer1.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Rates, BusScan,
    testing::Values(ScanCase{"At19200", BusBaudCode::Baud19200, 3, 11, TBaudRate::br19200},
                    ScanCase{"At115200", BusBaudCode::Baud115200, 7, 12, TBaudRate::br115200}),
    [](const testing::TestParamInfo<ScanCase>& test) { return std::string(test.param.name); });

struct ChangeCase {
    const char* name;
    BusBaudCode code;
    int consoleBaudIndex;
};

class BusChange : public InstrumentPageTest, public testing::WithParamInterface<ChangeCase> {};

// An instrument at 19200 hears the first write; one at 115200 hears only the second, sent
// 200 ms later at 115200. Either way the console then talks to it at its new address and
// rate, and keeps them in the settings file.
TEST_P(BusChange, LeavesTheConsoleTalkingAtTheNewAddressAndRate) {
    const ChangeCase& c = GetParam();
    connect(rs485At(c.code),
            "[CommBaudrate]\nBaudrate=" + std::to_string(c.consoleBaudIndex) + "\n");
    showInstrumentPage();
    auto& ui = page().ui;
    // List index 1 and address "7"; afterwards the file holds Baudrate=7, the same index the
    // 115200 case starts from.
    ui.sComboBox4->setCurrentIndex(1);
    ui.sEdit10->setText("7");
    instrument->forget();
    ui.sButton9->click();
    // Waits end with their event; the long limits are for a loaded machine.
    ASSERT_TRUE(runUntil([&] { return shownContaining(message(16)) == 1; }, 20000));
    // The wait ended at the first dialog; this further wait makes the count of one write
    // meaningful.
    runFor(300); // no second write heard
    EXPECT_EQ(instrument->count("write 0 8000 07 01"), 1u);
    EXPECT_EQ(console->statusText(3), message(17));
    EXPECT_FALSE(page().Timer2.Enabled());
    // Both the new address and the new rate are kept in the settings file, under their sections.
    EXPECT_EQ(settings().readInteger("CommAddress", "Address", 0), 7);
    EXPECT_EQ(settings().readInteger("CommBaudrate", "Baudrate", 0), 7);
    EXPECT_EQ(instrument->simulator->withInstrument([](Instrument& i) { return i.address(); }), 7);
    // Measurements reaching more than 200 V show that the console really talks to the instrument
    // at its new address and rate.
    console->ui.sSpeedButton6->click();
    EXPECT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Rates, BusChange,
                         testing::Values(ChangeCase{"From19200", BusBaudCode::Baud19200, 3},
                                         ChangeCase{"From115200", BusBaudCode::Baud115200, 7}),
                         [](const testing::TestParamInfo<ChangeCase>& test) {
                             return std::string(test.param.name);
                         });

// The hidden response-speed controls write and read register 8002.
TEST_F(InstrumentPageTest, TheResponseSpeedIsWrittenAndReadBack) {
    connect();
    auto& ui = page().ui;
    // Index 2 should be written as "02 00" to register 8002.
    ui.sComboBox6->setCurrentIndex(2);
    instrument->forget();
    ui.sButton4->click();
    ASSERT_TRUE(runUntil([&] { return instrument->count("write 1 8002 02 00") == 1; }));
    // The list is set back to 0 before reading, so seeing index 2 again can only come from the
    // instrument's answer.
    ui.sComboBox6->setCurrentIndex(0);
    ui.sButton5->click();
    EXPECT_TRUE(runUntil([&] { return ui.sComboBox6->currentIndex() == 2; }));
}

// An edit holds what was typed or pasted, every key of it, in red while it is no number it
// takes; a bus change to an address that is none is refused with the address message and
// nothing is sent.
TEST_F(InstrumentPageTest, EditsHoldWhatWasTypedAndShowRedWhileItIsNoValue) {
    connect();
    auto& ui = page().ui;
    // Each case gives an edit, the text typed into it, and whether the edit must show red
    // afterwards.
    const struct {
        QLineEdit* edit;
        const char* typed;
        bool red;
    } cases[] = {
        {ui.sEdit8, "-45.5abc", true}, {ui.sEdit8, "-4.5", false},  {ui.sEdit2, "600", true},
        {ui.sEdit2, "450", false},     {ui.sEdit1, "-1.5e5", true}, {ui.sEdit10, "3x7y9", true},
        {ui.sEdit5, "60", false},      {ui.sEdit9, "0.0", true},    {ui.sEdit9, "-2.5", false}};
    for (const auto& c : cases) {
        c.edit->clear();
        // keyClicks types one key at a time, so every partial text passes through the edit's
        // handling; the next check shows that no key was dropped.
        QTest::keyClicks(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.typed));
        // Red is read from the palette's text colour.
        EXPECT_EQ(c.edit->palette().color(QPalette::Text) == QColor(Qt::red), c.red) << c.typed;
    }
    // Pasting a value out of range is kept as it is too, not cut or refused.
    QApplication::clipboard()->setText("600");
    ui.sEdit2->clear();
    ui.sEdit2->paste();
    EXPECT_EQ(ui.sEdit2->text(), "600");

    // Letters, "300" and "0" are each refused with entry 31.
    for (const char* address : {"3x7y9", "300", "0"}) {
        instrument->forget();
        ui.sEdit10->setText(address);
        ui.sButton9->click();
        runFor(300);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text, message(31)) << address;
        // Every request heard is checked, so not even a partial bus change reaches the instrument.
        for (const std::string& heard : instrument->requests())
            EXPECT_FALSE(heard.starts_with("write 0 8000")) << address;
    }
}

// Indices the lists do not hold select nothing there and change nothing else; an unknown
// model gives the seven generic current ranges.
TEST_F(InstrumentPageTest, ASettingsAnswerOutsideTheListsSelectsNothingThere) {
    // start() opens the console without a connection, so the settings below are the only ones the
    // page receives.
    start();
    Instrument_SetDataType settings{};
    settings.CT = 3;
    settings.Trigger = 17;
    settings.LockRangeAmpBand = 9;
    settings.LockRangeVolBand = 2;
    settings.MODEL = 7;
    SettingsAnswer answer;
    // Copies the first image.size() bytes of the struct into the answer, as an answer read from
    // the line would carry them.
    std::memcpy(answer.image.data(), &settings, answer.image.size());
    console->takeSettings(answer);
    auto& ui = page().ui;
    // Trigger 17 and current band 9 match no item, so both lists select nothing (index -1).
    EXPECT_EQ(ui.sComboBox11->currentIndex(), -1);
    EXPECT_EQ(ui.sComboBox5->currentIndex(), -1);
    EXPECT_EQ(itemsOf(*ui.sComboBox5), texts(currentRangeLabels(7)));
    // Voltage band 2 selects "50 V", the list entry before "100 V" at index 3.
    EXPECT_EQ(ui.sComboBox3->currentText(), "50 V");
    EXPECT_EQ(ui.sEdit9->text(), "3");
}

} // namespace
