#include "command/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view Usage[] = {
    "voltrane [--simulate[=OPTIONS]] [--calibrate] [FILE.vtm|FILE.vtr|LOG.csv]",
    "voltrane --measure [--count N] [--interval S] [--format F] [LINK]",
    "voltrane --log FILE.csv [--interval S] [--duration S] [LINK]",
    "voltrane --export-csv INPUT OUTPUT",
    "voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]",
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
    {"--log", "FILE.csv",
     "Measure continuously and write the measurement log FILE.csv, as the Trend page does, "
     "without a window, until --duration has passed or the command is interrupted; a status "
     "line on standard error every minute (rows written, link losses)."},
    {"--duration", "S", "How long --log runs, in seconds; 0 or none: until interrupted."},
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
};

constexpr OptionGroup Groups[] = {
    {"Window", WindowOptions},
    {"Commands with the instrument (no window, no display needed)", InstrumentCommands},
    {"Link options (LINK) of those commands; nothing is written to the settings", LinkOptionDocs},
    {"Commands with files (no window, no display needed)", FileCommands},
};

constexpr std::string_view Notes[] = {
    "A measurement file (.vtm), record file (.vtr) or measurement log (.csv) named on the "
    "command line is opened in the window; a log on the trend page.",
    "Exit status: 0 when the job is done; 1 when the instrument, the link or a file fails, "
    "with one line on standard error saying what and why; 2 with this text for a command "
    "line that is not one of the above. SIGINT and SIGTERM end a command cleanly.",
};

// `text` wrapped to lines of at most `width` characters, each after `indent`.
void appendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width) {
    std::size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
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
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads the arguments one by one; the first fault is kept.
class Reader {
public:
    Reader(const std::vector<std::string>& arguments, CommandLineError& error)
        : arguments_(arguments), error_(error) {}

    bool done() const { return next_ >= arguments_.size(); }
    const std::string& take() { return arguments_[next_++]; }
    // The value after `option`.
    std::optional<std::string> valueOf(std::string_view option) {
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
        if (!value || !(*value >= least && *value <= most)) {
            fail(std::string(option) + " takes a number from " + std::to_string(least) + " to " +
                 std::to_string(most) + ", not \"" + *text + "\"");
            return std::nullopt;
        }
        return value;
    }
    void fail(std::string reason) {
        if (error_.reason.empty())
            error_.reason = std::move(reason);
    }
    bool failed() const { return !error_.reason.empty(); }

private:
    const std::vector<std::string>& arguments_;
    CommandLineError& error_;
    std::size_t next_ = 0;
};

constexpr double LongestInterval = 86'400;
constexpr int LongestDuration = 365 * 86'400;

bool readLinkOption(Reader& reader, const std::string& argument, LinkOptions& link) {
    if (argument == "--port") {
        if (const auto value = reader.valueOf(argument))
            link.port = *value;
    } else if (argument == "--address") {
        link.address = reader.numberAfter<int>(argument, 1, 255);
    } else if (argument == "--baud") {
        link.baud = reader.numberAfter<int>(argument, 1, 4'000'000);
        if (link.baud && *link.baud != 19'200 && *link.baud != 115'200)
            reader.fail("--baud takes 19200 or 115200, the instrument's bus rates");
    } else if (argument == "--usb" || argument == "--rs485") {
        if (link.usb && *link.usb != (argument == "--usb"))
            reader.fail("--usb and --rs485 exclude each other");
        link.usb = argument == "--usb";
    } else if (argument == "--simulate") {
        link.simulate = true;
    } else if (argument.starts_with("--simulate=")) {
        link.simulate = true;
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

std::optional<MeasureFormat> formatOf(std::string_view text) {
    if (text == "json")
        return MeasureFormat::Json;
    if (text == "csv")
        return MeasureFormat::Csv;
    if (text == "text")
        return MeasureFormat::Text;
    return std::nullopt;
}

} // namespace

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
    for (std::size_t k = 0; k < std::size(Usage); ++k)
        text += std::string(k == 0 ? "Usage: " : "       ") + std::string(Usage[k]) + "\n";
    for (const OptionGroup& group : Groups) {
        text += "\n" + std::string(group.heading) + ":\n";
        for (const OptionDoc& option : group.options) {
            std::string head = "  " + std::string(option.name);
            if (!option.argument.empty())
                head += " " + std::string(option.argument);
            text += head + "\n      ";
            appendWrapped(text, option.help, 6, 80);
        }
    }
    for (const std::string_view note : Notes) {
        text += "\n";
        appendWrapped(text, note, 0, 80);
    }
    return text;
}

std::optional<InstrumentCommand> instrumentCommand(const std::vector<std::string>& arguments,
                                                   CommandLineError& error) {
    const bool measure =
        std::find(arguments.begin(), arguments.end(), "--measure") != arguments.end();
    const bool log = std::find(arguments.begin(), arguments.end(), "--log") != arguments.end();
    if (!measure && !log)
        return std::nullopt;
    InstrumentCommand command;
    Reader reader(arguments, error);
    if (measure && log)
        reader.fail("--measure and --log are two commands; give one");
    command.kind = measure ? InstrumentCommandKind::Measure : InstrumentCommandKind::Log;
    while (!reader.done() && !reader.failed()) {
        const std::string& argument = reader.take();
        if (readLinkOption(reader, argument, command.link))
            continue;
        if (argument == "--measure") {
            continue;
        } else if (argument == "--log") {
            if (const auto path = reader.valueOf(argument))
                command.log.path = *path;
        } else if (argument == "--count" && measure) {
            if (const auto count = reader.numberAfter<std::uint64_t>(argument, 0, UINT32_MAX))
                command.measure.count = *count;
        } else if (argument == "--interval") {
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
        } else if (argument == "--duration" && log) {
            if (const auto seconds = reader.numberAfter<int>(argument, 0, LongestDuration))
                command.log.duration = *seconds;
        } else {
            reader.fail("\"" + argument + "\" is no option of " +
                        (measure ? "--measure" : "--log"));
        }
    }
    if (log && !reader.failed() && command.log.path.empty())
        reader.fail("--log needs the file to write");
    if (reader.failed())
        return std::nullopt;
    return command;
}
