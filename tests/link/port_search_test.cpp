/*
 * Runs the console against simulated instruments reached through pseudo-terminals and checks how
 * the port search lists, selects, opens and drops ports. Each test first writes settings with
 * mapPorts or writeSettings, then calls start(), which builds the form from them. The helpers read
 * the port list back from the options frame's radio group. The two TracedSimulator members record
 * each request their instrument receives, so tests can compare them with the reads the console
 * should send.
 */
#include <QRadioButton>

#include "base/language_entries.h"
#include "link/port_discovery.h"
#include "link/traced_simulator.h"
#include "serial/qt_serial_port.h"
#include "shell/console_fixture.h"
#include "shell/frame_options.h"

namespace {

SimulatorOptions instrumentOn(Personality personality) {
    SimulatorOptions options;
    options.personality = personality;
    return options;
}

class PortSearchTest : public ConsoleFixture {
protected:
    // Settings that map port 7 to a USB instrument and port 8 to an RS-485 one.
    void mapPorts(int configuredPort) {
        // COM8's identity is a literal device ID rather than SimulatedUsbIdentity, which is why
        // its entry is expected without the instrument marker.
        writeSettings("[Devices]\nCOM7=" + usb.simulator->consolePath() +
                      "\nCOM7_ID=" + std::string(SimulatedUsbIdentity) + "\nCOM8=" +
                      rs485.simulator->consolePath() + "\nCOM8_ID=USB\\VID_0403&PID_6001\\A1" +
                      "\n[CommPort]\nPort=" + std::to_string(configuredPort) +
                      "\n[CommBaudrate]\nBaudrate=7\n");
    }
    QStringList entries() const { return console->Frame_Options->ui.sRadioGroup1->Items(); }
    QString selectedEntry() const {
        const RadioGroup* list = console->Frame_Options->ui.sRadioGroup1;
        // A negative ItemIndex means nothing is selected. The empty string then fails any
        // comparison instead of indexing out of range.
        return list->ItemIndex() < 0 ? QString() : list->Items().at(list->ItemIndex());
    }
    // The expected text comes from the same portListEntry the console uses. Text entry 22 is read
    // at call time, so after a language change it gives the new language's wording.
    QString entry(int number, bool instrumentUsb) const {
        return QString::fromStdString(
            portListEntry(number, instrumentUsb, console->dString[22].toStdString()));
    }

    // Each simulator runs for the whole test, before and after start().
    TracedSimulator usb{instrumentOn(Personality::Usb)};
    TracedSimulator rs485{instrumentOn(Personality::Rs485)};
};

TEST_F(PortSearchTest, TheInstrumentsUsbPortIsMarkedSelectedAndGreeted) {
    mapPorts(7);
    TForm1& form = start();
    EXPECT_TRUE(entries().contains(entry(7, true)));
    EXPECT_TRUE(entries().contains(entry(8, false)));
    EXPECT_EQ(selectedEntry(), entry(7, true));
    // The selected link gives port type 1 here, 2 for the RS-485 entry and 0 after switching to a
    // plain entry.
    EXPECT_EQ(form.Link.portType(), 1);
    EXPECT_TRUE(form.Comm1.PortOpen());
    EXPECT_EQ(form.statusText(0), form.dString[MessageEntry::PortOpened]);
    for (const QToolButton* button : {form.ui.sSpeedButton4, form.ui.sSpeedButton6,
                                      form.ui.sSpeedButton24, form.ui.sSpeedButton25})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // The USB instrument offers three rates and the RS-485 one two.
    EXPECT_EQ(form.ui.sComboBox1->count(), 3);
    EXPECT_EQ(form.ui.sComboBox1->currentText(), "3200SPS");
    // runUntil waits for at least two requests before comparing. The USB instrument gets the read
    // of 30001 and then the settings read, while the RS-485 one is not addressed at all.
    ASSERT_TRUE(runUntil([&] { return usb.requests().size() >= 2; }));
    EXPECT_EQ(usb.requests(), (std::vector<std::string>{"read 1 30001 2", "read 1 2000 14"}));
    EXPECT_TRUE(rs485.requests().empty());
    EXPECT_TRUE(
        runUntil([&] { return form.statusText(0) == form.dString[MessageEntry::Synchronised]; }));
}

// The marker of the instrument's port follows a language change; the choice stays.
TEST_F(PortSearchTest, TheListWordsItsMarkerInTheNewLanguage) {
    mapPorts(7);
    start();
    for (const int language : {0, 1, 2}) {
        // The change handler is called directly after setting the index.
        console->Frame_Options->ui.sComboBox4->setCurrentIndex(language);
        console->Frame_Options->sComboBox4Change();
        EXPECT_TRUE(entries().contains(entry(8, false))) << language;
        EXPECT_EQ(selectedEntry(), entry(7, true)) << language;
    }
}

TEST_F(PortSearchTest, AnRs485AdapterGetsOnlyTheSettingsRead) {
    mapPorts(8);
    TForm1& form = start();
    EXPECT_EQ(selectedEntry(), entry(8, false));
    EXPECT_EQ(form.Link.portType(), 2);
    EXPECT_EQ(form.ui.sComboBox1->count(), 2);
    EXPECT_EQ(form.ui.sComboBox1->currentText(), "800SPS");
    ASSERT_TRUE(runUntil([&] { return !rs485.requests().empty(); }));
    // The extra 150 ms leave time for any further request to arrive, so the equality shows that
    // none was sent.
    runFor(150);
    EXPECT_EQ(rs485.requests(), std::vector<std::string>{"read 1 2000 14"});
}

TEST_F(PortSearchTest, SavingAnAddressOnTheUsbEntryStoresItAndUsesIt) {
    mapPorts(7);
    TForm1& form = start();
    form.Frame_Options->ui.sEdit1->setText("17");
    // Saving stores the address under CommAddress and hands it to the link at once, while the port
    // type stays 1.
    form.Frame_Options->ui.sButton2->click();
    EXPECT_EQ(settings().readInteger("CommAddress", "Address", 0), 17);
    EXPECT_EQ(form.Link.instrumentAddress(), 17);
    EXPECT_EQ(form.Link.portType(), 1);
}

TEST_F(PortSearchTest, ClickingAnotherEntrySwitchesThePortAtOnce) {
    mapPorts(7);
    TForm1& form = start();
    // The other entry is found by its text, so the test does not depend on list order.
    const auto buttons = form.Frame_Options->ui.sRadioGroup1->findChildren<QRadioButton*>();
    const auto other = std::find_if(buttons.begin(), buttons.end(), [&](QRadioButton* button) {
        return button->text() == entry(8, false);
    });
    ASSERT_NE(other, buttons.end());
    (*other)->click();
    EXPECT_EQ(portNumber(form.Comm1.CommPort()), 8);
    EXPECT_TRUE(form.Comm1.PortOpen());
    EXPECT_EQ(form.Link.portType(), 0);
    EXPECT_EQ(settings().readInteger("CommPort", "Port", 0), 8);
    // The search's own port number follows the click too.
    EXPECT_EQ(form.Search.portNumber(), 8) << "the port the USB watchdog reopens";
}

// The instrument stands behind a link of its own, which goes with it: the number of its
// pseudo-terminal may be given to another one at once.
TEST_F(PortSearchTest, ARescanAfterTheInstrumentWentAwayDisablesMeasurement) {
    SimulatorOptions options = instrumentOn(Personality::Usb);
    // The link lives in the test folder, so stopping the simulator removes it.
    options.linkPath = (folder / "instrument").string();
    TracedSimulator leaving(options);
    writeSettings("[Devices]\nCOM7=" + options.linkPath +
                  "\nCOM7_ID=" + std::string(SimulatedUsbIdentity) + "\n[CommPort]\nPort=7\n");
    TForm1& form = start();
    ASSERT_TRUE(form.ui.sSpeedButton4->isEnabled());
    leaving.simulator->stop();
    // The rescan button.
    form.Frame_Options->ui.sButton1->click();
    EXPECT_FALSE(form.Comm1.PortOpen());
    EXPECT_FALSE(form.ui.sSpeedButton4->isEnabled());
    EXPECT_EQ(form.statusText(0), form.dString[27]);
    EXPECT_EQ(shownContaining(form.dString[26]), 1u);
}

// A port another program holds cannot be opened exclusively: it is not listed, so the
// console reports the port as not found rather than failing to connect. This holds when
// the console runs as root too, which the device's own exclusive mode does not stop.
TEST_F(PortSearchTest, APortAnotherProgramHoldsIsNotListed) {
    mapPorts(7);
    // The port is held open before start(), so the search finds it busy while building the list.
    QtSerialPort otherProgram;
    ASSERT_EQ(otherProgram.open(usb.simulator->consolePath()), SerialPort::OpenResult::Opened);
    TForm1& form = start();
    EXPECT_FALSE(entries().contains(entry(7, true)));
    EXPECT_TRUE(entries().contains(entry(8, false)));
    EXPECT_FALSE(form.Comm1.PortOpen());
    // Exactly one message with text entry 26 is shown, and no connect-failure message.
    EXPECT_EQ(shownContaining(form.dString[26]), 1u);
    EXPECT_EQ(shownContaining("Can not connect"), 0u);
    // probePort fails on the held port and succeeds on the free one.
    EXPECT_FALSE(form.probePort(7));
    EXPECT_TRUE(form.probePort(8));
}

} // namespace
