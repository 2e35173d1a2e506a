/*
 * Holds the console's command-line tables and the parser that turns an argument vector into one
 * window-less instrument command. The usage lines, option groups and notes are constant arrays.
 * consoleHelpText reads them here, and the manual page and completion builders reach them through
 * usageLines, optionGroups and closingNotes. instrumentCommand first scans for the command words
 * to pick one kind. It then feeds the arguments in order through a Reader, trying link options
 * first, then the serve or command-specific ones, and ends with cross-option checks. The Reader's
 * shared CommandLineError keeps only the first fault, and every helper reports through it.
 */
#include "command/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Each entry is one synopsis form; consoleHelpText prefixes the first with "Usage: " and the rest
// with seven spaces.
constexpr std::string_view Usage[] = {
    "voltrane [--simulate[=OPTIONS]] [--calibrate] [FILE.vtm|FILE.vtr|LOG.csv]",
    "voltrane --measure [--count N] [--interval S] [--format F] [--harmonics]",
    "voltrane --log FILE.csv [--interval S] [--duration S]",
    "voltrane --record FILE.vtr --seconds S [--rate R] [--csv FILE.csv]",
    "voltrane --settings [--format json|text]",
    "voltrane --set NAME=VALUE...",
    "voltrane --serve [--mqtt HOST[:PORT]] [--metrics [ADDR:]PORT] [--log F]",
    "voltrane --export-csv INPUT OUTPUT",
    "voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]",
    "voltrane --plot INPUT VIEW OUTPUT.{png,svg,pdf} [--size WxH]",
};

constexpr OptionDoc WindowOptions[] = {
    {"--simulate", "",
     "Run with the simulated instrument as the connected instrument, for this run only "
     "(nothing of it is written to the settings). --simulate=OPTIONS passes OPTIONS, apart by "
     "spaces, to the simulator (voltrane-sim --help); --simulate=--usb-bridge delivers its "
     "answers as a USB-serial bridge may. Also a link option of the commands below."},
    {"--calibrate", "", "Show the calibration console beside the main window at start (service)."},
    {"--help", "", "Show this text."},
};

constexpr OptionDoc InstrumentCommands[] = {
    {"--measure", "",
     "Take measurements and print each as it arrives, without a window: by default one, as a "
     "JSON object on one line (time, seq counting from 1, every quantity of the parameter "
     "table under its name and unit, as voltage_rms_v, and the range names)."},
    {"--count", "N", "How many measurements --measure takes; 0 takes them until interrupted."},
    {"--interval", "S",
     "With --measure, one measurement every S seconds (default: one after the other, as fast "
     "as the link goes). With --log, one row per S seconds holding the mean of its results "
     "(default: every result)."},
    {"--format", "json|csv|text",
     "How --measure prints: JSON Lines (default), CSV with the columns of the measurement "
     "log, or an aligned table for a person."},
    {"--harmonics", "",
     "With --measure, also the RMS of the harmonic orders 0 to 50 of voltage and current as "
     "the harmonic view computes them: lists voltage_harmonics_v and current_harmonics_a in "
     "JSON, a table in text; not with CSV."},
    {"--log", "FILE.csv",
     "Measure continuously and write the measurement log FILE.csv, as the Trend page does, "
     "without a window, until --duration has passed or the command is interrupted; a status "
     "line on standard error every minute (rows written, link losses)."},
    {"--duration", "S", "How long --log runs, in seconds; 0 or none: until interrupted."},
    {"--record", "FILE.vtr",
     "Record the voltage and current waveforms for --seconds with the Record page's rules "
     "(the length rounded up to whole packets of 1024 samples, 480 s at 3200 samples per "
     "second the longest) and write the record file FILE.vtr when the recording is complete; "
     "the progress on standard error when it is a terminal. A recording interrupted or cut "
     "short by a lost packet writes no file and exits with 1."},
    {"--seconds", "S", "How long --record records."},
    {"--rate", "800|1600|3200",
     "Samples per second of --record (default 800); 3200 only on the instrument's USB port."},
    {"--u-range", "I",
     "The voltage range of --record by its place in the Record page's list, from 0 (12.5 V) "
     "to 5 (600 V); default 0."},
    {"--i-range", "I",
     "The current range of --record by its place in the Record page's list, from 0 (the "
     "smallest); default 0."},
    {"--csv", "FILE.csv", "With --record, also write the recording's CSV export."},
    {"--settings", "",
     "Print the instrument's settings as the instrument settings page reads them: CT and PT "
     "ratios, CT phase shift, trigger, crossover filter, range mode and ranges by name, THD "
     "method, smoothing filter, slope switch, integration stop time, and the address and baud "
     "rate the link uses; "
     "as one JSON object (default) or, with --format text, a line each."},
    {"--set", "NAME=VALUE...",
     "Change the named settings, named as --settings prints them (ct_ratio=100, trigger=DC, "
     "voltage_range=\"250 V\", smoothing_filter=20), checked as the settings page checks them; "
     "write them to the instrument, read them back and print them as --settings does. Fails "
     "when the instrument does not hold what was written."},
};

constexpr OptionDoc ServeOptions[] = {
    {"--serve", "",
     "Measure continuously, as the window's Continuous does, and publish every measurement to "
     "an MQTT broker (--mqtt), as Prometheus metrics (--metrics) and to a measurement log "
     "(--log), until SIGTERM or SIGINT; as a service, one per instrument. Fails at start, "
     "with one line, when the broker refuses the connection, the metrics port cannot be "
     "opened or a name cannot be a topic's."},
    {"--mqtt", "HOST[:PORT]",
     "The MQTT broker (port 1883, or 8883 with --mqtt-tls). Each measurement is one JSON "
     "object as --measure prints it, on PREFIX/NAME/measurement at QoS 1, retained; "
     "PREFIX/NAME/status says online, and offline when the instrument stops answering or "
     "the service ends (also as the client's last will). While the broker is away the newest "
     "100000 messages wait and are delivered in order when it returns."},
    {"--mqtt-user", "USER", "Log in to the broker as USER."},
    {"--mqtt-password-file", "FILE", "The password of --mqtt-user: the first line of FILE."},
    {"--mqtt-tls", "CA-FILE",
     "Connect to the broker over TLS, trusting the certificate authority in CA-FILE."},
    {"--mqtt-topic", "PREFIX", "The first levels of the topics (default voltrane)."},
    {"--name", "NAME",
     "The instrument's name in the topics and the metrics' labels (default: the port's "
     "name); no slash, # or +."},
    {"--ha-discovery", "",
     "Also publish retained discovery configs so Home Assistant shows the main quantities as "
     "sensors of one device, with units and device classes."},
    {"--metrics", "[ADDR:]PORT",
     "Serve the latest measurement as Prometheus metrics at http://ADDR:PORT/metrics, "
     "voltrane_voltage_rms_volts and the like in base units (energy in joules) with the label "
     "instrument, voltrane_up and the link's counters; ADDR is 127.0.0.1 unless given."},
};

constexpr OptionDoc LinkOptionDocs[] = {
    {"--port", "DEVICE",
     "The instrument's port: a device such as /dev/ttyUSB0 or /dev/serial/by-id/..., or a "
     "port name the settings file maps, as COM7. Default: the port of the settings file."},
    {"--address", "N", "The instrument's bus address, 1-255. Default: the settings file's."},
    {"--baud", "RATE", "The bus baud rate, 19200 or 115200. Default: the settings file's."},
    {"--usb", "",
     "Treat the port as the instrument's own USB port (keep-alive and link supervision). "
     "Default: as the window decides, by the device's USB identity."},
    {"--rs485", "", "Treat the port as an RS-485 line."},
};

constexpr OptionDoc FileCommands[] = {
    {"--export-csv", "INPUT OUTPUT",
     "Write the CSV of the measurement file (.vtm) or record file (.vtr) INPUT to OUTPUT, as "
     "the ribbon's export does, and exit; needs no display."},
    {"--report-pdf", "INPUT OUTPUT.pdf",
     "Print the report of the measurement file (.vtm: power analysis report), record file "
     "(.vtr: power record report) or measurement log (.csv: power trend report, its whole "
     "time) INPUT to the PDF file OUTPUT.pdf on an A4 page, with the display settings and "
     "project data of the settings and today's date, as the ribbon's print button does, and "
     "exit; needs no display."},
    {"--landscape", "", "With --report-pdf, the page across."},
    {"--plot", "INPUT VIEW OUTPUT",
     "Draw one view of INPUT as the window draws it into the picture OUTPUT, whose name ends in "
     ".png, .svg or .pdf, and exit; needs no display. VIEW is waveform, harmonics (the voltage's "
     "chart), harmonic-table (its table) or parameters of a measurement file (.vtm), record of a "
     "record file (.vtr: the whole recording) or trend of a measurement log (.csv: its whole "
     "time)."},
    {"--size", "WxH",
     "With --plot, the picture's size in pixels (default 1280x720): a PNG has exactly as many, "
     "an SVG or PDF is that size at 96 pixels per inch."},
};

// The order of the groups is the order of the help text and of the manual page's sections; within
// a group the options keep their array order.
constexpr OptionGroup Groups[] = {
    {"Window", WindowOptions},
    {"Commands with the instrument (no window, no display needed)", InstrumentCommands},
    {"The instrument as a service on the lab's network (no window)", ServeOptions},
    {"Link options of those commands; nothing is written to the settings", LinkOptionDocs},
    {"Commands with files (no window, no display needed)", FileCommands},
};

// Printed after the groups, each wrapped as a paragraph of its own.
constexpr std::string_view Notes[] = {
    "A measurement file (.vtm), record file (.vtr) or measurement log (.csv) named on the "
    "command line is opened in the window; a log on the trend page.",
    "Exit status: 0 when the job is done; 1 when the instrument, the link or a file fails, "
    "with one line on standard error saying what and why; 2 with this text for a command "
    "line that is not one of the above. SIGINT and SIGTERM end a command cleanly.",
};

// `text` wrapped to lines of at most `width` characters, each after `indent`.
void appendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width) {
    // Greedy wrapping: column starts at indent because the caller has already written the first
    // line's indent. Before each word that is not first on its line, a space plus the word that
    // would pass width starts a new line. Example with indent 6 and width 80: a 10-letter word at
    // column 75 needs 86 > 80, so it moves down and the column becomes 16. A word longer than the
    // width still goes alone on a line, unsplit.
    std::size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
        // find gives npos when no space is left, so min makes the rest of the text the last word.
        // remove_prefix then drops the word and its space, or only the word at the end.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(text.size(), end + 1));
        if (!lineStart && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    out += '\n';
}

template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
    // The whole text must be the number. from_chars accepts no leading blank or plus sign, and any
    // trailing character leaves end short of the text's end. So "12s" and " 12" give nullopt, and
    // so does "-1" for an unsigned type.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads the arguments one by one; the first fault is kept.
class Reader {
public:
    // Keeps references to the argument vector and to the caller's error, so both must outlive the
    // Reader; reasons go straight into the caller's error.
    Reader(const std::vector<std::string>& arguments, CommandLineError& error)
        : arguments_(arguments), error_(error) {}

    bool done() const { return next_ >= arguments_.size(); }
    // Precondition: !done(). The index moves past the argument returned.
    const std::string& take() { return arguments_[next_++]; }
    // The value after `option`.
    std::optional<std::string> valueOf(std::string_view option) {
        // Otherwise the value is the next argument as it stands, even one beginning with "-";
        // "--port --usb" makes "--usb" the port.
        if (done()) {
            fail(std::string(option) + " needs a value");
            return std::nullopt;
        }
        return take();
    }
    template <typename Number>
    std::optional<Number> numberAfter(std::string_view option, Number least, Number most) {
        const std::optional<std::string> text = valueOf(option);
        if (!text)
            return std::nullopt;
        const std::optional<Number> value = numberOf<Number>(*text);
        // The range test is a negated pair of comparisons, so a NaN, which from_chars for double
        // reads from "nan", fails it too; infinities fall outside any finite range.
        if (!value || !(*value >= least && *value <= most)) {
            fail(std::string(option) + " takes a number from " + std::to_string(least) + " to " +
                 std::to_string(most) + ", not \"" + *text + "\"");
            return std::nullopt;
        }
        return value;
    }
    void fail(std::string reason) {
        // Only the first reason is kept; later calls change nothing.
        if (error_.reason.empty())
            error_.reason = std::move(reason);
    }
    bool failed() const { return !error_.reason.empty(); }

private:
    const std::vector<std::string>& arguments_;
    CommandLineError& error_;
    std::size_t next_ = 0;
};

// --measure --interval goes up to one day in seconds; --log --duration goes up to 365 days,
// 31,536,000 s, which fits an int.
constexpr double LongestInterval = 86'400;
constexpr int LongestDuration = 365 * 86'400;

// Returns true when the argument is a link option, even if its value is then rejected. The caller
// therefore does not also report it as unknown, and the fault stays in the Reader.
bool readLinkOption(Reader& reader, const std::string& argument, LinkOptions& link) {
    if (argument == "--port") {
        if (const auto value = reader.valueOf(argument))
            link.port = *value;
    } else if (argument == "--address") {
        // A rejected number leaves address as nullopt with the fault recorded, and the parse loop
        // stops at its next check.
        link.address = reader.numberAfter<int>(argument, 1, 255);
    } else if (argument == "--baud") {
        // The value first has to be an int from 1 to 4,000,000, then one of the two bus rates;
        // 9600 passes the range but fails the second test.
        link.baud = reader.numberAfter<int>(argument, 1, 4'000'000);
        if (link.baud && *link.baud != 19'200 && *link.baud != 115'200)
            reader.fail("--baud takes 19200 or 115200, the instrument's bus rates");
    } else if (argument == "--usb" || argument == "--rs485") {
        // Repeating the same flag is accepted; only mixing the two fails, because link.usb already
        // holds the other choice.
        if (link.usb && *link.usb != (argument == "--usb"))
            reader.fail("--usb and --rs485 exclude each other");
        link.usb = argument == "--usb";
    } else if (argument == "--simulate") {
        link.simulate = true;
    } else if (argument.starts_with("--simulate=")) {
        link.simulate = true;
        // 11 is the length of "--simulate=". The rest is split on single spaces and empty pieces
        // are skipped, so "--simulate=x  y" yields "x" and "y".
        std::string_view options = std::string_view(argument).substr(11);
        while (!options.empty()) {
            const std::size_t end = std::min(options.find(' '), options.size());
            if (end > 0)
                link.simulatorOptions.emplace_back(options.substr(0, end));
            options.remove_prefix(std::min(options.size(), end + 1));
        }
    } else {
        return false;
    }
    return true;
}

// Exact, case-sensitive words only; anything else gives nullopt, and the caller words the message.
std::optional<MeasureFormat> formatOf(std::string_view text) {
    if (text == "json")
        return MeasureFormat::Json;
    if (text == "csv")
        return MeasureFormat::Csv;
    if (text == "text")
        return MeasureFormat::Text;
    return std::nullopt;
}

// Same contract as readLinkOption: true when the argument belongs to --record, whatever becomes of
// its value.
bool readRecordOption(Reader& reader, const std::string& argument, RecordCommand& record) {
    if (argument == "--record") {
        if (const auto path = reader.valueOf(argument))
            record.path = *path;
    } else if (argument == "--seconds") {
        // 1920 s is the longest recording at the slowest rate (1,536,000 / 800);
        // checkRecordCommand narrows this for the chosen rate.
        if (const auto seconds = reader.numberAfter<std::uint32_t>(argument, 1, 1920))
            record.seconds = *seconds;
    } else if (argument == "--rate") {
        // The range bounds the number, then only the three rates pass. The rate is stored even
        // when rejected, since the recorded fault ends parsing anyway.
        if (const auto rate = reader.numberAfter<int>(argument, 800, 3200)) {
            record.rate = *rate;
            if (*rate != 800 && *rate != 1600 && *rate != 3200)
                reader.fail("--rate takes 800, 1600 or 3200 samples per second");
        }
    } else if (argument == "--u-range") {
        if (const auto range = reader.numberAfter<int>(argument, 0, 5))
            record.voltageRange = *range;
    } else if (argument == "--i-range") {
        // The current list allows one more place than the voltage list: 0 to 6.
        if (const auto range = reader.numberAfter<int>(argument, 0, 6))
            record.currentRange = *range;
    } else if (argument == "--csv") {
        if (const auto path = reader.valueOf(argument))
            record.csv = *path;
    } else {
        return false;
    }
    return true;
}

// A recording holds 1,536,000 samples at the most: 480 s at 3200 per second.
void checkRecordCommand(Reader& reader, const RecordCommand& record) {
    constexpr std::uint32_t LongestSamples = 1'536'000;
    // Only one fault is reported: a missing path before missing seconds, and the length only when
    // both are given. The product is taken in 64 bits; --seconds 600 at 3200 gives 1,920,000 >
    // 1,536,000, and the message offers 1,536,000 / 3200 = 480.
    if (record.path.empty())
        reader.fail("--record needs the file to write");
    else if (record.seconds == 0)
        reader.fail("--record needs --seconds");
    else if (std::uint64_t(record.seconds) * std::uint64_t(record.rate) > LongestSamples)
        reader.fail("--seconds takes at most " + std::to_string(LongestSamples / record.rate) +
                    " at " + std::to_string(record.rate) + " samples per second");
}

bool readServeOption(Reader& reader, const std::string& argument, ServeCommand& serve) {
    // Stores the next argument in the given text field; with no value left, the field is kept as
    // it was and the fault is recorded.
    const auto text = [&](std::string& into) {
        if (const auto value = reader.valueOf(argument))
            into = *value;
    };
    // --serve itself only needs consuming. Under --serve, --log is a serve option naming the log
    // file, which is why instrumentCommand does not count it as a command then.
    if (argument == "--serve") {
        return true;
    } else if (argument == "--mqtt") {
        if (const auto value = reader.valueOf(argument)) {
            // Port 0 means none was given; checkServeCommand fills it in once every option is
            // read, as --mqtt-tls may come later on the line.
            serve.mqtt = endpointOf(*value, 0);
            if (!serve.mqtt)
                reader.fail("--mqtt takes HOST or HOST:PORT, not \"" + *value + "\"");
        }
    } else if (argument == "--metrics") {
        if (const auto value = reader.valueOf(argument)) {
            serve.metrics = value->find_first_not_of("0123456789") == std::string::npos
                                ? endpointOf("127.0.0.1:" + *value, 0)
                                : endpointOf(*value, 0);
            if (!serve.metrics || serve.metrics->port == 0)
                reader.fail("--metrics takes PORT or ADDRESS:PORT, not \"" + *value + "\"");
        }
    } else if (argument == "--mqtt-user") {
        text(serve.mqttUser);
    } else if (argument == "--mqtt-password-file") {
        text(serve.mqttPasswordFile);
    } else if (argument == "--mqtt-tls") {
        text(serve.mqttCaFile);
    } else if (argument == "--mqtt-topic") {
        text(serve.topicPrefix);
    } else if (argument == "--name") {
        text(serve.name);
    } else if (argument == "--ha-discovery") {
        serve.haDiscovery = true;
    } else if (argument == "--log") {
        text(serve.log);
    } else {
        return false;
    }
    return true;
}

void checkServeCommand(Reader& reader, ServeCommand& serve) {
    // Each check calls fail, but the Reader keeps only the first reason, so the order of these
    // checks decides which one is shown.
    if (!serve.mqtt && !serve.metrics && serve.log.empty())
        reader.fail("--serve needs --mqtt, --metrics or --log: somewhere to publish");
    // The options that only work with a broker: user, password file, CA file and discovery.
    const bool mqttOnly = !serve.mqttUser.empty() || !serve.mqttPasswordFile.empty() ||
                          !serve.mqttCaFile.empty() || serve.haDiscovery;
    if (mqttOnly && !serve.mqtt)
        reader.fail("--mqtt-user, --mqtt-password-file, --mqtt-tls and --ha-discovery go with "
                    "--mqtt");
    if (!serve.mqttPasswordFile.empty() && serve.mqttUser.empty())
        reader.fail("--mqtt-password-file goes with --mqtt-user");
    // Runs after the checks and after the whole line is read, so the choice between 1883 and 8883
    // sees --mqtt-tls wherever it stood.
    if (serve.mqtt && serve.mqtt->port == 0)
        serve.mqtt->port = serve.mqttCaFile.empty() ? 1883 : 8883;
}

} // namespace

// The arrays have static storage, so the returned spans stay valid for the whole run.
std::span<const std::string_view> usageLines() {
    return Usage;
}

std::span<const OptionGroup> optionGroups() {
    return Groups;
}

std::span<const std::string_view> closingNotes() {
    return Notes;
}

std::string consoleHelpText() {
    std::string text;
    // "Usage: " is seven characters wide, so the following forms line up under the first.
    for (std::size_t k = 0; k < std::size(Usage); ++k)
        text += std::string(k == 0 ? "Usage: " : "       ") + std::string(Usage[k]) + "\n";
    for (const OptionGroup& group : Groups) {
        text += "\n" + std::string(group.heading) + ":\n";
        for (const OptionDoc& option : group.options) {
            std::string head = "  " + std::string(option.name);
            if (!option.argument.empty())
                head += " " + std::string(option.argument);
            // The option's head stands on its own line and its help begins on the next, indented
            // six, the same indent passed to appendWrapped.
            text += head + "\n      ";
            appendWrapped(text, option.help, 6, 80);
        }
    }
    for (const std::string_view note : Notes) {
        text += "\n";
        // Notes wrap from the left margin, each after a blank line.
        appendWrapped(text, note, 0, 80);
    }
    return text;
}

std::optional<InstrumentCommand> instrumentCommand(const std::vector<std::string>& arguments,
                                                   CommandLineError& error) {
    // Matches whole arguments anywhere in the vector, so "--simulate=..." never counts. This scan
    // picks the command before any value is read.
    const auto given = [&](std::string_view option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    const bool serve = given("--serve");
    const bool measure = given("--measure");
    // Under --serve, --log names the service's log, so it is not counted as a second command.
    const bool log = given("--log") && !serve;
    const bool record = given("--record");
    const bool settings = given("--settings");
    const bool set = given("--set");
    const int commands =
        int(measure) + int(log) + int(record) + int(settings) + int(set) + int(serve);
    // With no command word the result is nullopt and error is left untouched. A caller can tell
    // this from a parse failure, where error.reason is set.
    if (commands == 0)
        return std::nullopt;
    InstrumentCommand command;
    Reader reader(arguments, error);
    // The fault is recorded at once, and the loop below never runs because failed() is already
    // true.
    if (commands > 1)
        reader.fail("--measure, --log, --record, --settings, --set and --serve are commands of "
                    "their own; give one");
    // With exactly one command word, only one flag is true; named holds that word for the error
    // messages below.
    command.kind = serve      ? InstrumentCommandKind::Serve
                   : measure  ? InstrumentCommandKind::Measure
                   : log      ? InstrumentCommandKind::Log
                   : record   ? InstrumentCommandKind::Record
                   : settings ? InstrumentCommandKind::Settings
                              : InstrumentCommandKind::Set;
    const std::string_view named = serve      ? "--serve"
                                   : measure  ? "--measure"
                                   : log      ? "--log"
                                   : record   ? "--record"
                                   : settings ? "--settings"
                                              : "--set";
    // Arguments are read left to right and parsing stops at the first fault. Link options are
    // tried first and are accepted with every command.
    while (!reader.done() && !reader.failed()) {
        const std::string& argument = reader.take();
        if (readLinkOption(reader, argument, command.link))
            continue;
        if (serve) {
            // Under --serve every argument that is not a link option must be a serve option;
            // anything else ends parsing with this reason.
            if (!readServeOption(reader, argument, command.serve))
                reader.fail("\"" + argument + "\" is no option of --serve");
            continue;
        }
        // The command words themselves carry no value and are skipped.
        if (argument == "--measure" || argument == "--settings") {
            continue;
        } else if (argument == "--log") {
            if (const auto path = reader.valueOf(argument))
                command.log.path = *path;
        } else if (argument == "--count" && measure) {
            // Read as an unsigned 64-bit number but bounded to 0..UINT32_MAX; 0 is kept as given.
            if (const auto count = reader.numberAfter<std::uint64_t>(argument, 0, UINT32_MAX))
                command.measure.count = *count;
        } else if (argument == "--interval" && !record) {
            // --measure takes fractional seconds up to one day, e.g. 0.5. Otherwise whole seconds
            // from 0 to 3600 go to the log's interval, and --record reports --interval as unknown.
            if (measure) {
                if (const auto seconds = reader.numberAfter<double>(argument, 0, LongestInterval))
                    command.measure.interval = *seconds;
            } else if (const auto seconds = reader.numberAfter<int>(argument, 0, 3600)) {
                command.log.interval = *seconds;
            }
        } else if (argument == "--format" && measure) {
            if (const auto text = reader.valueOf(argument)) {
                if (const auto format = formatOf(*text))
                    command.measure.format = *format;
                else
                    reader.fail("--format takes json, csv or text, not \"" + *text + "\"");
            }
        } else if (argument == "--format" && settings) {
            if (const auto text = reader.valueOf(argument)) {
                const auto format = formatOf(*text);
                // csv is a known word to formatOf but not a settings format, so it fails here as
                // an unknown word would.
                if (format && format != MeasureFormat::Csv)
                    command.settingsFormat = *format;
                else
                    reader.fail("--format takes json or text with --settings, not \"" + *text +
                                "\"");
            }
        } else if (set && argument.find('=') != std::string::npos && !argument.starts_with("-")) {
            // A change is any argument holding "=" that does not start with "-". It splits at the
            // first "=", so "a=b=c" gives name "a" and value "b=c", and repeated names are all
            // kept in order.
            const std::size_t equals = argument.find('=');
            command.changes.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
        } else if (argument == "--set") {
            continue;
        } else if (argument == "--harmonics" && measure) {
            command.measure.harmonics = true;
        } else if (argument == "--duration" && log) {
            if (const auto seconds = reader.numberAfter<int>(argument, 0, LongestDuration))
                command.log.duration = *seconds;
        } else if (record && readRecordOption(reader, argument, command.record)) {
            // readRecordOption took the argument, including --record itself and its path, so where
            // --record stands on the line does not matter.
            continue;
        } else {
            reader.fail("\"" + argument + "\" is no option of " + std::string(named));
        }
    }
    // Cross-option checks run only after the whole line is read, since their options may come in
    // any order.
    if (record && !reader.failed())
        checkRecordCommand(reader, command.record);
    if (serve && !reader.failed())
        checkServeCommand(reader, command.serve);
    if (set && !reader.failed() && command.changes.empty())
        reader.fail("--set needs one or more NAME=VALUE");
    // This check runs even after a fault, but fail keeps the earlier reason.
    if (measure && command.measure.harmonics && command.measure.format == MeasureFormat::Csv)
        reader.fail("--harmonics goes with --format json or text; the CSV has the log's columns");
    if (log && !reader.failed() && command.log.path.empty())
        reader.fail("--log needs the file to write");
    if (reader.failed())
        return std::nullopt;
    return command;
}

// The endpoint starts as the whole text with defaultPort, which is the result for text without a
// colon; "broker" gives host "broker" and defaultPort.
std::optional<Endpoint> endpointOf(std::string_view text, int defaultPort) {
    Endpoint endpoint{std::string(text), defaultPort};
    std::string_view port;
    // Bracketed form: "[::1]:1883" gives host "::1" and port 1883, and "[::1]" gives the default
    // port. "[::1]x", "[::1]:" or a missing "]" fail.
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        endpoint.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty())
            return std::nullopt;
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // Otherwise the last colon splits host from port, as in "broker:1883"; an empty port after
        // the colon fails.
        endpoint.host = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
        if (port.empty())
            return std::nullopt;
    }
    if (!port.empty()) {
        const std::optional<int> number = numberOf<int>(port);
        // The port must be a whole decimal from 1 to 65,535, so a 0 in the result can only come
        // from defaultPort.
        if (!number || *number < 1 || *number > 65'535)
            return std::nullopt;
        endpoint.port = *number;
    }
    return endpoint;
}
