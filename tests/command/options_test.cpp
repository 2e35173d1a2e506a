// The console's command line: the commands with the instrument read from it, its faults said,
// and the help made from the one table of options.
#include <gmock/gmock.h>

#include <sstream>

#include "command/options.h"

namespace {

using testing::HasSubstr;

// Splits on whitespace only and knows no quoting, so no case here may hold an argument with a
// space in it; the --simulate= case therefore builds its vector by hand.
std::vector<std::string> split(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return arguments;
}

// For lines that must be read: a failure is recorded together with the reason, and the test goes
// on with a default command, so the checks that follow fail as well instead of reaching an empty
// optional.
InstrumentCommand read(const std::string& line) {
    CommandLineError error;
    const std::optional<InstrumentCommand> command = instrumentCommand(split(line), error);
    EXPECT_TRUE(command) << line << ": " << error.reason;
    return command.value_or(InstrumentCommand{});
}

TEST(InstrumentCommandLine, ReadsTheMeasureCommandAndItsLinkOptions) {
    // With nothing but --measure the command takes one measurement with interval 0, in JSON,
    // without harmonics.
    const InstrumentCommand plain = read("--measure");
    EXPECT_EQ(plain.kind, InstrumentCommandKind::Measure);
    EXPECT_EQ(plain.measure.count, 1u);
    EXPECT_EQ(plain.measure.interval, 0);
    EXPECT_EQ(plain.measure.format, MeasureFormat::Json);
    EXPECT_FALSE(plain.measure.harmonics);
    EXPECT_TRUE(read("--measure --harmonics --format text").measure.harmonics);
    // None of the link fields holds a value when no link option is given.
    EXPECT_FALSE(plain.link.port || plain.link.address || plain.link.baud || plain.link.usb);

    // Options may come before the command, as --port does here; a count of 0 is accepted, and
    // --rs485 sets usb to false, where --usb below sets it to true.
    const InstrumentCommand full =
        read("--port /dev/ttyUSB3 --measure --count 0 --interval 2.5 --format text --address 7 "
             "--baud 19200 --rs485");
    EXPECT_EQ(full.measure.count, 0u);
    EXPECT_EQ(full.measure.interval, 2.5);
    EXPECT_EQ(full.measure.format, MeasureFormat::Text);
    EXPECT_EQ(full.link.port, "/dev/ttyUSB3");
    EXPECT_EQ(full.link.address, 7);
    EXPECT_EQ(full.link.baud, 19200);
    EXPECT_EQ(full.link.usb, false);

    CommandLineError error;
    const std::optional<InstrumentCommand> simulated =
        instrumentCommand({"--measure", "--simulate=--noise 2  --seed 4", "--usb"}, error);
    ASSERT_TRUE(simulated) << error.reason;
    EXPECT_TRUE(simulated->link.simulate);
    EXPECT_THAT(simulated->link.simulatorOptions,
                testing::ElementsAre("--noise", "2", "--seed", "4"));
    EXPECT_EQ(simulated->link.usb, true);
}

TEST(InstrumentCommandLine, ReadsTheLogCommand) {
    // The same --interval fills log.interval here instead of measure.interval, so an option's
    // value lands in the fields of the command it is given with.
    const InstrumentCommand log = read("--log run.csv --interval 10 --duration 3600 --simulate");
    EXPECT_EQ(log.kind, InstrumentCommandKind::Log);
    EXPECT_EQ(log.log.path, "run.csv");
    EXPECT_EQ(log.log.interval, 10);
    EXPECT_EQ(log.log.duration, 3600);
    EXPECT_TRUE(log.link.simulate);
}

TEST(InstrumentCommandLine, ReadsTheRecordCommand) {
    const InstrumentCommand record =
        read("--record take.vtr --seconds 30 --rate 3200 --u-range 4 --i-range 2 --csv take.csv "
             "--usb");
    EXPECT_EQ(record.kind, InstrumentCommandKind::Record);
    EXPECT_EQ(record.record.path, "take.vtr");
    EXPECT_EQ(record.record.seconds, 30u);
    EXPECT_EQ(record.record.rate, 3200);
    EXPECT_EQ(record.record.voltageRange, 4);
    EXPECT_EQ(record.record.currentRange, 2);
    EXPECT_EQ(record.record.csv, "take.csv");
    // Without --rate the rate is 800, and 1920 seconds is accepted at that rate, while the cases
    // below refuse 1921 and refuse 481 at 3200.
    EXPECT_EQ(read("--record r.vtr --seconds 1920").record.rate, 800);
}

TEST(InstrumentCommandLine, ReadsTheSettingsCommand) {
    const InstrumentCommand json = read("--settings --port COM7");
    EXPECT_EQ(json.kind, InstrumentCommandKind::Settings);
    // --settings without --format answers in JSON.
    EXPECT_EQ(json.settingsFormat, MeasureFormat::Json);
    EXPECT_EQ(json.link.port, "COM7");
    EXPECT_EQ(read("--settings --format text").settingsFormat, MeasureFormat::Text);
}

TEST(InstrumentCommandLine, ReadsTheSetCommand) {
    // Each NAME=VALUE word after --set becomes one change, kept in order and split at '=', with
    // the value left as text.
    const InstrumentCommand set = read("--set ct_ratio=100 trigger=DC --port /dev/ttyUSB0");
    EXPECT_EQ(set.kind, InstrumentCommandKind::Set);
    ASSERT_EQ(set.changes.size(), 2u);
    EXPECT_EQ(set.changes[0].name, "ct_ratio");
    EXPECT_EQ(set.changes[0].value, "100");
    EXPECT_EQ(set.changes[1].value, "DC");
    EXPECT_EQ(set.link.port, "/dev/ttyUSB0");
}

TEST(InstrumentCommandLine, ReadsTheServeCommand) {
    const InstrumentCommand serve =
        read("--serve --mqtt broker.lab --mqtt-user bench --mqtt-password-file pw --mqtt-topic "
             "lab/power --name bench1 --ha-discovery --metrics 9100 --log run.csv --port COM3");
    EXPECT_EQ(serve.kind, InstrumentCommandKind::Serve);
    ASSERT_TRUE(serve.serve.mqtt);
    EXPECT_EQ(serve.serve.mqtt->host, "broker.lab");
    // An --mqtt host without a port gets 1883; with --mqtt-tls it gets 8883, as a row below shows.
    EXPECT_EQ(serve.serve.mqtt->port, 1883);
    EXPECT_EQ(serve.serve.mqttUser, "bench");
    EXPECT_EQ(serve.serve.mqttPasswordFile, "pw");
    EXPECT_EQ(serve.serve.topicPrefix, "lab/power");
    EXPECT_EQ(serve.serve.name, "bench1");
    EXPECT_TRUE(serve.serve.haDiscovery);
    ASSERT_TRUE(serve.serve.metrics);
    EXPECT_EQ(serve.serve.metrics->host, "127.0.0.1") << "the loopback unless an address is given";
    EXPECT_EQ(serve.serve.metrics->port, 9100);
    EXPECT_EQ(serve.serve.log, "run.csv");
    EXPECT_EQ(serve.link.port, "COM3");

    const struct {
        const char* line;
        const char* host;
        int port;
    } endpoints[] = {
        {"--serve --mqtt 10.0.0.5:1884", "10.0.0.5", 1884},
        {"--serve --mqtt broker --mqtt-tls ca.pem", "broker", 8883},
        {"--serve --mqtt [::1]:1885", "::1", 1885},
        {"--serve --metrics 0.0.0.0:9200", "0.0.0.0", 9200},
        {"--serve --metrics [::]:9300", "::", 9300},
    };
    for (const auto& e : endpoints) {
        const InstrumentCommand command = read(e.line);
        // Each row gives only one of the two endpoints, so whichever one is present is checked.
        const auto& endpoint = command.serve.mqtt ? command.serve.mqtt : command.serve.metrics;
        ASSERT_TRUE(endpoint) << e.line;
        EXPECT_EQ(endpoint->host, e.host) << e.line;
        EXPECT_EQ(endpoint->port, e.port) << e.line;
    }
}

TEST(InstrumentCommandLine, SaysWhatIsWrong) {
    // Each line must fail, and its reason must contain the given text; a substring is used, so
    // only the fixed part of a message is pinned, for example "--count takes a number from 0 to"
    // leaves the upper bound open. The --log interval refuses 1.5 even though --measure accepted
    // 2.5 above, and --seconds has a lower ceiling at rate 3200 than at the default rate.
    const std::pair<const char*, const char*> cases[] = {
        {"--measure --count", "--count needs a value"},
        {"--measure --count -1", "--count takes a number from 0 to"},
        {"--measure --count 3x", "not \"3x\""},
        {"--measure --address 0", "--address takes a number from 1 to 255"},
        {"--measure --address 256", "--address takes a number from 1 to 255"},
        {"--measure --baud 9600", "--baud takes 19200 or 115200"},
        {"--measure --usb --rs485", "--usb and --rs485 exclude each other"},
        {"--measure --format xml", "--format takes json, csv or text, not \"xml\""},
        {"--measure --interval -2", "--interval takes a number from 0"},
        {"--measure --duration 5", "\"--duration\" is no option of --measure"},
        {"--measure --log x.csv",
         "--measure, --log, --record, --settings, --set and --serve are commands"},
        {"--settings --format csv", "--format takes json or text with --settings"},
        {"--settings --count 2", "\"--count\" is no option of --settings"},
        {"--set", "--set needs one or more NAME=VALUE"},
        {"--set ct_ratio", "\"ct_ratio\" is no option of --set"},
        {"--measure --harmonics --format csv", "--harmonics goes with --format json or text"},
        {"--log x.csv --harmonics", "\"--harmonics\" is no option of --log"},
        {"--log", "--log needs a value"},
        {"--log x.csv --count 3", "\"--count\" is no option of --log"},
        {"--log x.csv --interval 1.5", "--interval takes a number from 0 to 3600"},
        {"--measure file.vtm", "\"file.vtm\" is no option of --measure"},
        {"--record r.vtr", "--record needs --seconds"},
        {"--record r.vtr --seconds 481 --rate 3200", "--seconds takes at most 480 at 3200"},
        {"--record r.vtr --seconds 1921", "--seconds takes a number from 1 to 1920"},
        {"--record r.vtr --seconds 5 --rate 1000", "--rate takes 800, 1600 or 3200"},
        {"--record r.vtr --seconds 5 --u-range 6", "--u-range takes a number from 0 to 5"},
        {"--record r.vtr --seconds 5 --interval 1", "\"--interval\" is no option of --record"},
        {"--record r.vtr --log l.csv",
         "--measure, --log, --record, --settings, --set and --serve are commands"},
        {"--serve", "--serve needs --mqtt, --metrics or --log"},
        {"--serve --mqtt broker:0", "--mqtt takes HOST or HOST:PORT, not \"broker:0\""},
        {"--serve --mqtt broker:", "--mqtt takes HOST or HOST:PORT"},
        {"--serve --mqtt [::1", "--mqtt takes HOST or HOST:PORT"},
        {"--serve --metrics 70000", "--metrics takes PORT or ADDRESS:PORT"},
        {"--serve --metrics host", "--metrics takes PORT or ADDRESS:PORT"},
        {"--serve --metrics 9100 --ha-discovery", "go with --mqtt"},
        {"--serve --mqtt b --mqtt-password-file pw", "--mqtt-password-file goes with --mqtt-user"},
        {"--serve --mqtt b --count 3", "\"--count\" is no option of --serve"},
        {"--serve --measure --mqtt b", "are commands of their own"},
    };
    for (const auto& [line, reason] : cases) {
        CommandLineError error;
        EXPECT_FALSE(instrumentCommand(split(line), error)) << line;
        EXPECT_THAT(error.reason, HasSubstr(reason)) << line;
    }
}

// Lines that hold no instrument command give no command and leave the reason empty, so a caller
// can tell a line meant for something else from a faulty one by the empty reason.
TEST(InstrumentCommandLine, LeavesOtherCommandLinesAlone) {
    for (const char* line : {"", "file.vtm", "--simulate", "--export-csv a.vtm a.csv"}) {
        CommandLineError error;
        EXPECT_FALSE(instrumentCommand(split(line), error)) << line;
        EXPECT_EQ(error.reason, "") << line;
    }
}

// Every option of the table is in the help, under its group, and no line is wider than a
// terminal.
TEST(HelpText, ListsEveryOptionOfTheTableWithinEightyColumns) {
    const std::string help = consoleHelpText();
    for (const OptionGroup& group : optionGroups()) {
        // Each group heading appears followed by a colon and a line end.
        EXPECT_THAT(help, HasSubstr(std::string(group.heading) + ":\n"));
        for (const OptionDoc& option : group.options)
            EXPECT_THAT(help, HasSubstr("\n  " + std::string(option.name))) << option.name;
    }
    std::istringstream lines(help);
    // getline drops the line ends, so size counts only the bytes of the line itself; a non-ASCII
    // character counts more than once against the 80.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_THAT(help, testing::StartsWith("Usage: voltrane "));
}

} // namespace
