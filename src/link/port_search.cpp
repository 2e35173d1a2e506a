/*
 * Finds which serial port numbers can be opened now, marks the instrument's USB ports among them,
 * and connects to the configured one. Search_Communication_Port runs every step in a fixed order.
 * readDevices fills devicePaths_ and portIdentities_, readPortSettings sets the baud rate,
 * CommPortNumber and address, recognisePorts fills CommNB, listPorts probes and lists the ports,
 * and connectPort opens the chosen one. CommOpenEN stays 0 for the whole pass, so searchDone is
 * false meanwhile. On the USB port the settings read waits for SettingsReadTimer after a
 * keep-alive read; on any other link it goes out at once.
 */
#include "link/port_search.h"

#include <QElapsedTimer>
#include <QSerialPortInfo>

#include <filesystem>

#include "base/language_entries.h"
#include "base/settings.h"
#include "link/communication.h"
#include "serial/comm.h"
#include "serial/link_logging.h"
#include "serial/qt_serial_port.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"
#include "vcl/error_boundary.h"

namespace {

// Baud rates of the settings' baud index 0-7.
constexpr std::array<TBaudRate, 8> BaudRates{
    TBaudRate::br4800,  TBaudRate::br9600,  TBaudRate::br14400, TBaudRate::br19200,
    TBaudRate::br38400, TBaudRate::br57600, TBaudRate::br76800, TBaudRate::br115200};

// Interval of SettingsReadTimer: the wait between the keep-alive read and the settings read on the
// USB port.
constexpr int KeepAlivePauseMs = 50;

// A path with its symbolic links resolved, or as given when it does not exist.
std::string resolved(const std::string& path) {
    // The error_code overload never throws. A path that cannot be resolved comes back unchanged,
    // so recognisePorts can still compare it with the system's locations.
    std::error_code error;
    const auto canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

PortSearch::PortSearch(Communication& link, ConsoleWindow& window, PortSearchView& view,
                       std::string settingsFile, std::optional<SubstitutePort> substitute)
    : link_(link), window_(window), view_(view), settingsFile_(std::move(settingsFile)),
      substitute_(std::move(substitute)) {
    // The handler disables the timer first, so each enable gives exactly one settings read. The
    // read runs inside runReportingErrors, just as selectPort's open does.
    SettingsReadTimer.SetEnabled(false);
    SettingsReadTimer.SetInterval(KeepAlivePauseMs);
    SettingsReadTimer.SetOnTimer([this] {
        SettingsReadTimer.SetEnabled(false);
        runReportingErrors([this] { readSettings(); });
    });
}

// Port number 0 stands for no configured port, for example when the setting is missing; the serial
// component then keeps its current port.
void PortSearch::SetCommPort(std::uint8_t Data) {
    if (Data != 0)
        link_.Comm1.SetCommPort(comPort(Data));
}

// Any open result other than Unavailable counts as present. A number with no device path is never
// probed.
bool PortSearch::probePort(int number) const {
    const std::string path = devicePathForPort(number, devicePaths_);
    if (path.empty())
        return false;
    QtSerialPort probe;
    return probe.open(path) != SerialPort::OpenResult::Unavailable;
}

void PortSearch::selectPort(int number, bool usb) {
    TComm& port = link_.Comm1;
    // The port is closed before its number changes. It is reopened only if it is still closed
    // afterwards.
    port.SetPortOpen(false);
    SetCommPort(std::uint8_t(number));
    CommPortNumber = std::uint8_t(number);
    link_.setPortType(usb ? 1 : 0);
    if (!port.PortOpen())
        runReportingErrors([&port] { port.SetPortOpen(true); });
    window_.setButtonEnabled(ConsoleButton::SingleMeasurement, true);
    window_.setButtonEnabled(ConsoleButton::ContinuousMeasurement, true);
}

void PortSearch::Search_Communication_Port() {
    QElapsedTimer searchTime;
    searchTime.start();
    link_.restartUsbWatch();
    CommOpenEN = 0;
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::SearchingPorts));
    readDevices();
    readPortSettings();
    // probePort opens each device exclusively, so the configured port must be closed here, or it
    // would fail its own probe and be left out of the list.
    if (link_.Comm1.PortOpen())
        link_.Comm1.SetPortOpen(false);
    recognisePorts();
    if (listPorts()) {
        connectPort();
    } else {
        // The four message lines are the entries PortNotFoundLines+0 to +3.
        const auto line = [this](std::size_t k) {
            return window_.message(MessageEntry::PortNotFoundLines + k).toStdString();
        };
        showInformation(
            QString::fromStdString(portNotFoundMessage(line(0), line(1), line(2), line(3))));
        window_.setButtonEnabled(ConsoleButton::ContinuousMeasurement, false);
        window_.setButtonEnabled(ConsoleButton::SingleMeasurement, false);
        window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::PortNotFound));
    }
    CommOpenEN = 1;
    qCDebug(lcLink) << "port search took" << searchTime.elapsed() << "ms";
}

// [Devices] maps port numbers to devices other than the default ones, with their
// plug-and-play identities; a substitute port for this run comes on top.
void PortSearch::readDevices() {
    const SettingsFile file(settingsFile_);
    // Both maps are cleared, so an entry removed from the settings does not carry over from an
    // earlier search.
    devicePaths_.clear();
    portIdentities_.clear();
    for (int number = 1; number <= HighestPortNumber; ++number) {
        const std::string path = file.devicePath(number);
        if (!path.empty())
            devicePaths_[number] = path;
        const std::string identity = file.deviceIdentity(number);
        if (!identity.empty())
            portIdentities_[number] = identity;
    }
    // A substitute without an identity is known by the one the system reports.
    if (substitute_) {
        // Example: a substitute with number 7 and no identity erases any settings identity for 7,
        // so recognisePorts uses what the system reports for its device.
        devicePaths_[substitute_->number] = substitute_->devicePath;
        if (!substitute_->identity.empty())
            portIdentities_[substitute_->number] = substitute_->identity;
        else
            portIdentities_.erase(substitute_->number);
    }
    link_.Comm1.SetDevicePaths(devicePaths_);
}

// Values that are not numbers, or numbers outside what the fields hold, count as missing.
void PortSearch::readPortSettings() {
    const SettingsFile file(settingsFile_);
    const int baudIndex = file.read(Setting::BaudIndex);
    // Only a baud index the setting holds picks from BaudRates; any other value leaves the current
    // rate, although showLinkSettings still gets the raw index.
    if (Setting::BaudIndex.holds(baudIndex))
        link_.Comm1.SetBaudRate(BaudRates[std::size_t(baudIndex)]);
    const int port = file.read(Setting::Port);
    CommPortNumber = Setting::Port.holds(port) ? std::uint8_t(port) : 0;
    // A substitute port overrides the configured port, whatever the file says.
    if (substitute_)
        CommPortNumber = std::uint8_t(substitute_->number);
    const int address = file.read(Setting::Address);
    link_.setInstrumentAddress(
        std::uint8_t(Setting::Address.holds(address) ? address : Setting::Address.fallback));
    view_.showLinkSettings(baudIndex, QString::fromStdString(file.read(Setting::AddressText)));
}

// The instrument's USB ports, by the identity the system reports for each device or the
// one the settings give for a port number.
void PortSearch::recognisePorts() {
    // Identities are keyed by resolved device path, so a symbolic link in [Devices] and the real
    // system location match.
    std::map<int, std::string> identities;
    std::map<std::string, std::string> identityOfDevice;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            identityOfDevice[resolved(info.systemLocation().toStdString())] =
                usbIdentity(info.vendorIdentifier(), info.productIdentifier(),
                            info.serialNumber().toStdString());
    for (int number = 1; number <= HighestPortNumber; ++number) {
        const auto known = portIdentities_.find(number);
        const auto found = identityOfDevice.find(resolved(devicePathForPort(number, devicePaths_)));
        // An identity from the settings wins over the one the system reports.
        if (known != portIdentities_.end())
            identities[number] = known->second;
        else if (found != identityOfDevice.end())
            identities[number] = found->second;
    }
    // The map is walked in ascending port number, so CommNB holds the lowest matching numbers
    // first, at most 26 of them, with 0 after the last. Example: matches on 3 and 9 give {3, 9, 0,
    // ...}.
    CommNB.fill(0);
    std::size_t recognised = 0;
    for (const auto& [number, identity] : identities)
        if (recognised < MaxRecognisedPorts && isInstrumentIdentity(identity, InstrumentPID))
            CommNB[recognised++] = std::uint8_t(number);
}

bool PortSearch::listPorts() {
    std::vector<PortListEntry> entries;
    int selected = -1;
    // Port type 2 stays unless the configured port turns out to be a marked USB port. Only the
    // first MarkedRecognisedPorts entries of CommNB mark entries.
    link_.setPortType(2);
    const auto marked = std::span(CommNB).first(MarkedRecognisedPorts);
    for (int number = 1; number <= HighestPortNumber; ++number) {
        if (!probePort(number))
            continue;
        const bool usb = std::find(marked.begin(), marked.end(), number) != marked.end();
        if (usb && number == CommPortNumber)
            link_.setPortType(1);
        entries.push_back(
            {number, usb, QString::fromStdString(devicePathForPort(number, devicePaths_))});
        // selected is an index into entries, not a port number. It stays -1 when the configured
        // port was not probed, which is always the case for 0, since numbering starts at 1.
        if (number == CommPortNumber)
            selected = int(entries.size()) - 1;
    }
    view_.showPortList(entries, selected);
    return selected >= 0;
}

void PortSearch::connectPort() {
    SetCommPort(CommPortNumber);
    TComm& port = link_.Comm1;
    if (!port.PortOpen())
        port.SetPortOpen(true);
    // DTR and RTS are raised only after the port is open.
    port.SetDTRStatus(true);
    port.SetRTSStatus(true);
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::PortOpened));
    for (const ConsoleButton button :
         {ConsoleButton::ContinuousMeasurement, ConsoleButton::SingleMeasurement,
          ConsoleButton::StartRecording, ConsoleButton::StopRecording})
        window_.setButtonEnabled(button, true);
    // onUsb reflects the port type that listPorts set.
    const bool usb = link_.onUsb();
    view_.showRecordingRates(usb);
    if (usb) {
        link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::KeepAlive,
                                    RegisterCount::KeepAlive);
        SettingsReadTimer.SetEnabled(true);
    } else {
        readSettings();
    }
}

void PortSearch::readSettings() {
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::Settings,
                                RegisterCount::SettingsRead);
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::ReadingSettings));
    // Listeners hear Found as soon as the settings read is sent, before its answer arrives.
    events_->linkStateChanged(LinkState::Found);
}
