/*
 * Turns the simulator's command-line arguments into SimulatorOptions. One table pairs each option
 * name with its argument placeholder, help text and a lambda that parses the value into the
 * options. parseCommandLine looks each argument up in that table and helpText prints the same
 * table, so one entry both enables an option and documents it. Values come as "--name value" or
 * "--name=value". Every parse failure becomes an OptionsError that names the option. Options apply
 * in order, so a later one overwrites the same field, while harmonics accumulate.
 */
#include "options.h"

#include <charconv>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "sent_packets.h"

namespace {

template <typename Number>
Number parseNumber(std::string_view option, std::string_view text, Number low, Number high) {
    Number value{};
    // The whole text must parse, so "7x", " 7" and "" are rejected. The negated range test also
    // rejects a parsed NaN.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(value >= low && value <= high))
        throw OptionsError(std::string(option) + ": \"" + std::string(text) +
                           "\" is not a number from " + std::to_string(low) + " to " +
                           std::to_string(high));
    return value;
}

double parseReal(std::string_view option, std::string_view text, double low, double high) {
    return parseNumber<double>(option, text, low, high);
}

// ORDER:PERCENT[:PHASE]
Harmonic parseHarmonic(std::string_view option, std::string_view text) {
    std::vector<std::string_view> parts;
    // "5:3:90" splits into "5", "3" and "90". When no colon is left, substr with npos takes the
    // rest of the text.
    for (std::size_t from = 0;;) {
        const std::size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon - from));
        if (colon == std::string_view::npos)
            break;
        from = colon + 1;
    }
    // A lone order such as "5" is rejected here. Empty parts such as "5::" fail later, in the
    // number parsing.
    if (parts.size() < 2 || parts.size() > 3)
        throw OptionsError(std::string(option) + ": expected ORDER:PERCENT[:PHASE], got \"" +
                           std::string(text) + "\"");
    Harmonic harmonic;
    harmonic.order = parseNumber<int>(option, parts[0], 2, HighestHarmonicOrder);
    harmonic.percent = parseReal(option, parts[1], 0, 100);
    // Without a third part the phase keeps the default set by Harmonic.
    if (parts.size() == 3)
        harmonic.phaseDegrees = parseReal(option, parts[2], -360, 360);
    return harmonic;
}

// KIND=WHEN
void parseFault(SimulatorOptions& options, std::string_view option, std::string_view text) {
    // The split is at the first '=', so "drop=next:3" gives kind "drop" and rule "next:3".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw OptionsError(std::string(option) + ": expected KIND=WHEN, got \"" +
                           std::string(text) + "\"");
    // The invalid_argument thrown by either fault parser is rethrown with the option name in
    // front.
    try {
        const FaultKind kind = faultKindFromName(text.substr(0, equals));
        // A later --fault of the same kind replaces the earlier rule.
        options.faults[static_cast<std::size_t>(kind)] = parseFaultRule(text.substr(equals + 1));
    } catch (const std::invalid_argument& error) {
        throw OptionsError(std::string(option) + ": " + error.what());
    }
}

double millisecondsToSeconds(std::string_view option, std::string_view text) {
    // Up to one hour: 150 becomes 0.15 s.
    return parseReal(option, text, 0, 3'600'000) / 1000;
}

using Apply = std::function<void(SimulatorOptions&, std::string_view option, std::string_view)>;

// An empty argument marks a switch that takes no value. A non-empty one is also the placeholder
// shown in the help.
struct OptionEntry {
    std::string_view name;
    std::string_view argument; // empty for a switch
    std::string_view help;
    Apply apply;
};

const std::vector<OptionEntry>& optionTable() {
    // The table is built once, on first use, and its order is the order of the help text.
    static const std::vector<OptionEntry> table{
        {"--personality", "usb|rs485",
         "how the instrument is attached (default usb): its own USB port answers at once\n"
         "whatever the baud rate; an RS-485 slave hears only requests at its own rate and\n"
         "its answers take the line's time (10 bits per byte)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             if (text == "usb")
                 o.personality = Personality::Usb;
             else if (text == "rs485")
                 o.personality = Personality::Rs485;
             else
                 throw OptionsError(std::string(option) + ": expected usb or rs485");
         }},
        {"--device", "PATH", "serve this serial device instead of a new pseudo-terminal",
         [](SimulatorOptions& o, std::string_view, std::string_view text) { o.devicePath = text; }},
        {"--link", "PATH", "keep a symbolic link to the device at PATH, also across --fault vanish",
         [](SimulatorOptions& o, std::string_view, std::string_view text) { o.linkPath = text; }},
        {"--address", "N", "slave address, 1-255 (default 1)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.address = parseNumber<std::uint8_t>(option, text, 1, 255);
         }},
        {"--baud", "19200|115200", "the instrument's bus baud rate (default 115200)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             if (text == "19200")
                 o.instrument.baudCode = BusBaudCode::Baud19200;
             else if (text == "115200")
                 o.instrument.baudCode = BusBaudCode::Baud115200;
             else
                 throw OptionsError(std::string(option) + ": expected 19200 or 115200");
         }},
        {"--line-baud", "RATE",
         "run the line at RATE baud (300-921600) instead of the --baud rate, for trying other\n"
         "rates; the bus-settings scan still reports the --baud code",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.lineBaudRate = parseNumber<int>(option, text, 300, 921600);
         }},
        {"--model", "N",
         "model code reported with the settings, 0-255 (default 20); 5, 10, 20 and 40 have\n"
         "six current ranges, other codes seven",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.model = parseNumber<std::uint8_t>(option, text, 0, 255);
         }},
        {"--settings-locked", "",
         "acknowledge settings writes and keep none, as with the front panel's lock on",
         [](SimulatorOptions& o, std::string_view, std::string_view) {
             o.instrument.settingsLocked = true;
         }},
        {"--urms", "V", "rms of the voltage fundamental (default 220)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.voltage.rms = parseReal(option, text, 0, 1e6);
         }},
        {"--irms", "A", "rms of the current fundamental (default 1)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.current.rms = parseReal(option, text, 0, 1e6);
         }},
        {"--phase", "DEG", "current lag behind the voltage, degrees (default 0)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.currentLagDegrees = parseReal(option, text, -360, 360);
         }},
        {"--frequency", "HZ", "fundamental frequency, 0.5-500 (default 50)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.frequency = parseReal(option, text, 0.5, 500);
         }},
        {"--udc", "V", "DC offset of the voltage (default 0)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.voltage.dc = parseReal(option, text, -1e6, 1e6);
         }},
        {"--idc", "A", "DC offset of the current (default 0)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.current.dc = parseReal(option, text, -1e6, 1e6);
         }},
        {"--uharmonic", "ORDER:PERCENT[:PHASE]",
         "add a voltage harmonic (order 2-50, percent of the fundamental, phase in degrees);\n"
         "repeat for more",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.voltage.harmonics.push_back(parseHarmonic(option, text));
         }},
        {"--iharmonic", "ORDER:PERCENT[:PHASE]", "add a current harmonic, as --uharmonic",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.current.harmonics.push_back(parseHarmonic(option, text));
         }},
        {"--noise", "PERCENT", "random noise, percent of each fundamental's rms (default 0)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.signal.noisePercent = parseReal(option, text, 0, 100);
         }},
        {"--seed", "N", "seed of the noise and of the faults (default 1)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.instrument.seed = parseNumber<std::uint64_t>(option, text, 0, UINT64_MAX);
         }},
        {"--time-scale", "X",
         "run the instrument's clock X times faster than real time: recordings and\n"
         "integration (default 1)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.timeScale = parseReal(option, text, 0.001, 1000);
         }},
        {"--fault", "KIND=WHEN",
         "inject a fault into answers; KIND is drop, bad-crc, split, merge (hold the answer\n"
         "and send it together with the next), garbage (bytes before the answer), vanish\n"
         "(close the device instead of answering, come back later at the same link) or cut\n"
         "(pieces of any size, from one byte to the whole rest, apart by up to --cut-pause);\n"
         "WHEN is a probability 0-1 per answer or next:K for the next K answers; repeat\n"
         "for more kinds",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             parseFault(o, option, text);
         }},
        {"--split-pause", "MS", "pause between the pieces of a split answer (default 150)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.splitPause = millisecondsToSeconds(option, text);
         }},
        {"--split-pieces", "N", "pieces of a split answer, 2-64 (default 2)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.splitPieces = parseNumber<unsigned>(option, text, 2, 64);
         }},
        {"--garbage-bytes", "N", "garbage bytes inserted before an answer, 1-4096 (default 5)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.garbageBytes = parseNumber<unsigned>(option, text, 1, 4096);
         }},
        {"--vanish-for", "MS", "how long a vanished device stays away (default 1000)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.vanishFor = millisecondsToSeconds(option, text);
         }},
        {"--merge-hold", "MS", "longest wait of a held answer for the next one (default 2000)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.mergeHoldLimit = millisecondsToSeconds(option, text);
         }},
        {"--cut-pause", "MS", "longest pause between the pieces of a cut answer (default 5)",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             o.faultShape.cutPause = millisecondsToSeconds(option, text);
         }},
        {"--usb-bridge", "",
         "deliver as a USB-serial bridge may: every answer cut into pieces with pauses of a\n"
         "few milliseconds, a third of them merged with the next answer in one write when it\n"
         "comes within 100 ms",
         [](SimulatorOptions& o, std::string_view, std::string_view) {
             // The braces construct FaultRule(chance, next): cut on every answer, merge on a third
             // of them. Any earlier --fault for these kinds is overwritten, and a later one
             // overrides this.
             o.faults[std::size_t(FaultKind::Cut)] = {1, 0};
             o.faults[std::size_t(FaultKind::Merge)] = {1.0 / 3, 0};
             o.faultShape.mergeHoldLimit = 0.1;
         }},
        {"--record-samples", "FILE",
         "write every recording packet sent, as the instrument gives it, to FILE (the\n"
         "packets' 4104-byte payloads one after another), to compare a recording with",
         [](SimulatorOptions& o, std::string_view option, std::string_view text) {
             try {
                 // The file is opened during parsing, so an unusable path fails at once. The
                 // callback's shared pointer keeps the file alive as long as the callback.
                 auto file = std::make_shared<SentPacketFile>(std::string(text));
                 // The callback replaces any answered callback set earlier.
                 o.answered = [file](const Frame& frame) { file->take(frame); };
             } catch (const std::system_error& error) {
                 throw OptionsError(std::string(option) + ": " + error.what());
             }
         }},
        {"--trace", "", "print every request and answer on standard error",
         [](SimulatorOptions& o, std::string_view, std::string_view) {
             o.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
         }},
    };
    return table;
}

const OptionEntry& findOption(std::string_view name) {
    // The search is linear over the table. Abbreviated names are not matched.
    for (const OptionEntry& entry : optionTable())
        if (entry.name == name)
            return entry;
    throw OptionsError("unknown option " + std::string(name) + " (see --help)");
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        std::string_view name = arguments[k];
        // Help only sets a flag. Parsing continues, and later bad arguments still throw.
        if (name == "--help" || name == "-h") {
            line.help = true;
            continue;
        }
        std::string_view value;
        bool inlineValue = false;
        // Only names starting with "--" are split, at their first '='. For example, "--address=7"
        // becomes "--address" with value "7".
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        const OptionEntry& entry = findOption(name);
        // A switch given "=x" is accepted and the value ignored. A separate value is taken as-is
        // even when it starts with "--", so "--device --trace" sets the device path to "--trace".
        if (!entry.argument.empty() && !inlineValue) {
            // A valued option at the end fails, for example "--address needs N".
            if (k + 1 == arguments.size())
                throw OptionsError(std::string(name) + " needs " + std::string(entry.argument));
            value = arguments[++k];
        }
        // The bare name is passed on, without the "=value" part, so error messages name the option
        // alone.
        entry.apply(line.simulator, name, value);
    }
    return line;
}

std::string helpText() {
    std::string text =
        "Usage: voltrane-sim [OPTION]...\n"
        "A simulated KTR3300 power analyzer answering the console's requests on a\n"
        "pseudo-terminal (or a given serial device). Prints the path of the device on\n"
        "standard output, again each time the device comes back after vanishing.\n\n"
        "Options:\n";
    for (const OptionEntry& entry : optionTable()) {
        // Option heads are indented two spaces and help lines six.
        std::string head = "  " + std::string(entry.name);
        if (!entry.argument.empty())
            head += " " + std::string(entry.argument);
        text += head + "\n";
        std::string_view help = entry.help;
        for (std::size_t from = 0; from < help.size();) {
            // A last line without a newline makes find return npos, which min turns into the end
            // of the text.
            const std::size_t end = std::min(help.find('\n', from), help.size());
            text += "      " + std::string(help.substr(from, end - from)) + "\n";
            from = end + 1;
        }
    }
    // --help is not in the table, so its line is appended by hand.
    text += "  --help\n      show this text\n\n"
            "The USB port's plug-and-play identity is " +
            std::string(SimulatedUsbIdentity) + ".\n";
    return text;
}
