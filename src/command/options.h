#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/settings_change.h"

// The console's command line: one table of its options, which `--help` prints and the manual
// page and the shell completion are made from, and the reading of the commands that talk to
// the instrument without a window.

struct OptionDoc {
    std::string_view name;     // "--count"
    std::string_view argument; // "N", or empty for a switch
    std::string_view help;     // one paragraph; the first sentence says what it does
};

struct OptionGroup {
    std::string_view heading; // "Link options", ...
    std::span<const OptionDoc> options;
};

// The usage lines, the option groups in the order --help prints them, and the closing notes.
std::span<const std::string_view> usageLines();
std::span<const OptionGroup> optionGroups();
std::span<const std::string_view> closingNotes();
// What --help prints: the usage, every group's options with their help wrapped to 80
// columns, the closing notes.
std::string consoleHelpText();

// How the instrument is reached; what is not given comes from the settings file.
struct LinkOptions {
    std::optional<std::string> port; // a device path, or a port name the settings map ("COM7")
    std::optional<int> address;      // 1-255
    std::optional<int> baud;         // a bus rate of the instrument: 19200 or 115200
    std::optional<bool> usb;         // forced: true the instrument's USB port, false RS-485
    bool simulate = false;
    std::vector<std::string> simulatorOptions; // --simulate=OPTIONS, apart by spaces
};

enum class MeasureFormat { Json, Csv, Text };

struct MeasureCommand {
    std::uint64_t count = 1; // 0: until interrupted
    double interval = 0;     // seconds between measurements; 0: as fast as the link goes
    MeasureFormat format = MeasureFormat::Json;
    bool harmonics = false; // orders 0-50 of voltage and current too (JSON and text)
};

struct LogCommand {
    std::string path;
    int interval = 0; // seconds; 0: every result
    int duration = 0; // seconds; 0: until interrupted
};

struct RecordCommand {
    std::string path;
    std::uint32_t seconds = 0;
    int rate = 800;       // samples per second: 800, 1600 or 3200
    int voltageRange = 0; // index in the Record page's voltage list
    int currentRange = 0; // index in its current list
    std::string csv;      // also the CSV export, when given
};

// A host or address and a port: "broker.lab", "10.0.0.5:1884", "[::1]:9100".
struct Endpoint {
    std::string host;
    int port = 0;
};

// "host", "host:port" or "[v6 address]:port" as an endpoint, the port 1-65535 or
// `defaultPort` where none is given; nothing for a text that is none of these.
std::optional<Endpoint> endpointOf(std::string_view text, int defaultPort);

struct ServeCommand {
    std::optional<Endpoint> mqtt;
    std::string mqttUser;
    std::string mqttPasswordFile;
    std::string mqttCaFile; // TLS with this authority; none: plain TCP
    std::string topicPrefix = "voltrane";
    std::string name; // none: the port's name
    bool haDiscovery = false;
    std::optional<Endpoint> metrics; // host 127.0.0.1 unless given
    std::string log;                 // also a measurement log, every result
};

enum class InstrumentCommandKind { Measure, Log, Record, Settings, Set, Serve };

struct InstrumentCommand {
    InstrumentCommandKind kind = InstrumentCommandKind::Measure;
    LinkOptions link;
    MeasureCommand measure;
    LogCommand log;
    RecordCommand record;
    ServeCommand serve;
    MeasureFormat settingsFormat = MeasureFormat::Json; // json or text
    std::vector<SettingChange> changes;                 // --set
};

// The command line after the program's name, when it asks for a command that talks to the
// instrument: the command, or the reason it is wrong (said with the usage, exit status 2);
// nothing when it asks for no such command.
struct CommandLineError {
    std::string reason;
};
std::optional<InstrumentCommand> instrumentCommand(const std::vector<std::string>& arguments,
                                                   CommandLineError& error);
