#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/console_events.h"
#include "link/port_discovery.h"
#include "serial/port_names.h"
#include "vcl/vcl_timer.h"

class Communication;
class ConsoleWindow;

// An entry of the settings page's port list.
struct PortListEntry {
    int number = 0;             // COM<number>
    bool instrumentUsb = false; // the instrument's own USB port, marked in the list
    QString devicePath;         // the device behind the port number
};

// What the port search shows on the settings page and on the record page; the main window
// puts it into its controls.
class PortSearchView {
public:
    // The ports found, and the one of the settings (none: -1).
    virtual void showPortList(const std::vector<PortListEntry>& entries, int selected) = 0;
    // The link settings read: the baud-rate list index and the address text as stored.
    virtual void showLinkSettings(int baudIndex, const QString& addressText) = 0;
    // The sampling rates of a recording over the instrument's USB port or another link.
    virtual void showRecordingRates(bool usb) = 0;

protected:
    ~PortSearchView() = default;
};

// The port search and connection: which device stands behind each port number, which of
// them are the instrument's USB port, the list of ports that can be opened now, and the
// connection to the configured one.
class PortSearch {
public:
    PortSearch(Communication& link, ConsoleWindow& window, PortSearchView& view,
               std::string settingsFile, std::optional<SubstitutePort> substitute);

    void Search_Communication_Port();
    void SetCommPort(std::uint8_t Data);
    // True when the device of port `number` can be opened now as the serial component
    // opens it: exclusively, so a port another program holds is not.
    bool probePort(int number) const;
    // Switches the serial component to port `number`, the instrument's USB port or another
    // link, and opens it; an open that fails is reported to the user.
    void selectPort(int number, bool usb);
    // Who hears that the instrument's port was found and opened.
    void setEvents(ConsoleEvents& events) { events_ = &events; }

    // The port the settings name, or the one chosen on the settings page since: the port
    // the link opens and the USB watchdog reopens.
    std::uint8_t portNumber() const { return CommPortNumber; }
    // False while a search runs and the port list is being filled.
    bool searchDone() const { return CommOpenEN == 1; }

    // On the instrument's USB port the settings are read a moment after the keep-alive
    // read, which wakes the port up; on another link at once.
    VclTimer SettingsReadTimer;

private:
    void readDevices();
    void readPortSettings();
    void recognisePorts();
    // The ports that can be opened; the configured one selected. Gives whether it was
    // found.
    bool listPorts();
    void connectPort();
    // The read of the instrument's settings, which tells that the port was found.
    void readSettings();

    Communication& link_;
    ConsoleWindow& window_;
    PortSearchView& view_;
    std::string settingsFile_;
    std::optional<SubstitutePort> substitute_;
    PortDevicePaths devicePaths_;               // [Devices] COMn, and the substitute port
    std::map<int, std::string> portIdentities_; // plug-and-play identities by port number
    ConsoleEvents* events_ = &ConsoleEvents::none();
    std::uint8_t CommPortNumber = 0;
    std::uint8_t CommOpenEN = 0;
    // The instrument's USB ports among the ports found, by number; 0 past the last.
    std::array<std::uint8_t, MaxRecognisedPorts> CommNB{};
    std::string InstrumentPID{DefaultInstrumentPID};
};
