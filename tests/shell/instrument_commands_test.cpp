// The commands with the instrument as a script runs them: no display, the simulated
// instrument or a port where nothing answers, the settings in a folder of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "base/spawned_process.h"
#include "base/temporary_folder.h"
#include "log/log_reader.h"
#include "record/record_csv.h"
#include "record/record_file.h"
#include "sent_packets.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class InstrumentCommandTest : public testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out;
        std::string errors;
    };

    // The command with no display and the settings in the test's folder; with `signal`, the
    // command is sent SIGINT or SIGTERM after `seconds`.
    Run run(const std::string& arguments, const char* signal = nullptr, int seconds = 0) const {
        const std::string timeout = signal ? "timeout --preserve-status -s " + std::string(signal) +
                                                 " " + std::to_string(seconds) + " "
                                           : "timeout 60 ";
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VOLTRANE_HOME=" +
            quoted(folder.path()) + " " + timeout + quoted(VOLTRANE_PROGRAM) + " " + arguments +
            " >" + quoted(folder / "out") + " 2>" + errorsTo.value_or(quoted(folder / "errors"));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentOf(folder / "out"),
                contentOf(folder / "errors")};
    }

    // The simulated instrument on a pseudo-terminal of its own behind a link, as a script
    // meets an adapter, until the test ends.
    fs::path instrumentAtPort(const std::vector<std::string>& options = {}) {
        const fs::path link = folder / "instrument";
        std::vector<std::string> arguments{
            (fs::path(VOLTRANE_PROGRAM).parent_path() / "voltrane-sim").string(), "--link",
            link.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        simulator_ = std::make_unique<Process>(arguments, folder / "simulator.out",
                                               folder / "simulator.errors");
        waitFor([&] { return fs::exists(link); });
        return link;
    }

    TemporaryFolder folder;
    // Where standard error goes instead of a file, such as a terminal.
    std::optional<std::string> errorsTo;

private:
    std::unique_ptr<Process> simulator_;
};

TEST_F(InstrumentCommandTest, OneMeasurementIsOneJsonLine) {
    const Run r = run("--measure --simulate");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("\\{\"time\":\"20[0-9-]+T[0-9:.]+[+-][0-9:]+\",\"seq\":1,"
                                       "\"voltage_rms_v\":2(19\\.9|20)[0-9.]*,.*\\}"));
    EXPECT_THAT(lines[0], HasSubstr("\"current_rms_a\":1"));
    EXPECT_THAT(lines[0], HasSubstr(",\"voltage_range\":\""));
    EXPECT_THAT(lines[0], HasSubstr(",\"current_range\":\"2.0 A\"}"));
    // The current ranges are named as the connected model names them.
    const Run ten = run("--measure --simulate=--model\\ 10");
    EXPECT_THAT(ten.out, HasSubstr(",\"current_range\":\"1.0 A\"}"));
}

// The instrument at a port given by its path, as a script names a USB or RS-485 adapter: the
// simulator serving its own pseudo-terminal behind a link.
TEST_F(InstrumentCommandTest, TheCommandsRunOnAnInstrumentAtAPort) {
    const fs::path link = instrumentAtPort({"--personality", "rs485"});
    const Run measured = run("--measure --count 2 --format csv --port " + quoted(link));
    EXPECT_EQ(measured.status, 0) << measured.errors;
    EXPECT_EQ(linesOf(measured.out).size(), 3u) << measured.out;
    const Run settings = run("--settings --port " + quoted(link));
    EXPECT_EQ(settings.status, 0) << settings.errors;
    EXPECT_THAT(settings.out, HasSubstr("\"baud_rate\":115200,"));
    const Run fast = run("--record " + quoted(folder / "r.vtr") +
                         " --seconds 1 --rate 3200 --port " + quoted(link));
    EXPECT_EQ(fast.status, 1) << "a device of no USB identity is an RS-485 line";
    EXPECT_THAT(fast.errors, HasSubstr("3200 samples per second need the instrument's USB port"));
}

// The harmonic orders as the harmonic view computes them: the simulator's clean 50 Hz wave
// has its fundamental and next to nothing else.
TEST_F(InstrumentCommandTest, TheHarmonicsComeAsListsOfOrders) {
    const Run r = run("--measure --harmonics --simulate=--uharmonic\\ 3:10");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::smatch found = [&] {
        std::smatch match;
        std::regex_search(r.out, match, std::regex("\"voltage_harmonics_v\":\\[([^\\]]*)\\]"));
        return match;
    }();
    ASSERT_EQ(found.size(), 2u) << r.out;
    std::vector<double> orders;
    std::istringstream list(found[1].str());
    for (std::string value; std::getline(list, value, ',');)
        orders.push_back(std::stod(value));
    ASSERT_EQ(orders.size(), 51u);
    EXPECT_NEAR(orders[1], 220, 1) << "the fundamental";
    EXPECT_NEAR(orders[3], 22, 1) << "the third at 10 %";
    EXPECT_LT(orders[5], 0.5);
}

// The settings as the simulated instrument holds them, read over the link.
TEST_F(InstrumentCommandTest, TheSettingsAreReadAsThePageReadsThem) {
    const Run r = run("--settings --simulate=--model\\ 10");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.out, MatchesRegex("\\{\"ct_phase_shift_deg\":.*,\"model\":10\\}\n"));
    EXPECT_THAT(r.out, HasSubstr("\"address\":1,\"baud_rate\":115200,"));
    const Run text = run("--settings --format text --simulate");
    ASSERT_EQ(text.status, 0) << text.errors;
    EXPECT_THAT(text.out, HasSubstr("\n  Model                      20\n"));
}

// A change written to the instrument, read back and printed; a value the page refuses is
// never sent.
TEST_F(InstrumentCommandTest, ASettingIsWrittenAndReadBack) {
    const Run r = run("--set ct_ratio=100 smoothing_filter=20 'voltage_range=250 V' --simulate");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.out, HasSubstr("\"ct_ratio\":100,"));
    EXPECT_THAT(r.out, HasSubstr("\"voltage_range\":\"250 V\","));
    EXPECT_THAT(r.out, HasSubstr("\"smoothing_filter\":20,"));
    const Run refused = run("--set ct_ratio=0 --simulate");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors,
              "voltrane: ct_ratio takes a number from -100000 to 100000 other than 0\n");
    // An instrument that acknowledges the write and keeps nothing: what it holds is named.
    const Run locked = run("--set ct_ratio=100 --simulate=--settings-locked");
    EXPECT_EQ(locked.status, 1);
    EXPECT_THAT(locked.errors, MatchesRegex("voltrane: the instrument on [^ ]+ does not hold the "
                                            "settings written: ct_ratio is 1, not 100\n"));
    EXPECT_EQ(locked.out, "");
}

// CSV with the log's columns: a log reader reads it as it stands.
TEST_F(InstrumentCommandTest, MeasurementsAsCsvReadAsALog) {
    const Run r = run("--measure --count 3 --format csv --simulate");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::optional<LogSeries> series = readLog(r.out);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->rows(), 3u);
    EXPECT_EQ(series->skippedLines, 0u);
    for (const auto& values : series->values)
        EXPECT_NEAR(values[std::size_t(Quantity::VoltageRms)], 220, 0.5);
    EXPECT_THAT(r.out, testing::StartsWith("Time,U RMS (V),"));
}

TEST_F(InstrumentCommandTest, MeasurementsAsTextAreNumberedBlocks) {
    const Run r = run("--measure --count 2 --interval 0.5 --format text --simulate");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_THAT(r.out, MatchesRegex("#1  [^\n]*\n  U RMS  .*\n\n#2  [^\n]*\n  U RMS  .*\n\n"));
}

// --count 0 runs until interrupted; the lines printed are whole, and the exit is clean.
TEST_F(InstrumentCommandTest, AnInterruptedEndlessMeasurementEndsCleanly) {
    for (const char* signal : {"INT", "TERM"}) {
        const Run r = run("--measure --count 0 --simulate", signal, 4);
        EXPECT_EQ(r.status, 0) << signal << ": " << r.errors;
        const std::vector<std::string> lines = linesOf(r.out);
        EXPECT_GE(lines.size(), 2u) << signal;
        for (std::size_t k = 0; k < lines.size(); ++k)
            EXPECT_THAT(lines[k], MatchesRegex("\\{.*\"seq\":" + std::to_string(k + 1) + ",.*\\}"))
                << signal;
        EXPECT_TRUE(r.out.ends_with("}\n")) << signal;
    }
    // Interrupted before its count, the job is not done.
    const Run r = run("--measure --count 1000 --simulate", "INT", 3);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.errors,
                MatchesRegex("voltrane: interrupted after [0-9]+ of 1000 measurements\n"));
}

// The log of the trend page without a window: its rows in the file when it ends by its
// duration or by a signal.
TEST_F(InstrumentCommandTest, ALogEndsByItsDurationOrBySignal) {
    const fs::path timed = folder / "timed.csv";
    const Run r = run("--log " + quoted(timed) + " --duration 3 --simulate");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::optional<LogSeries> series = readLog(contentOf(timed));
    ASSERT_TRUE(series);
    EXPECT_GE(series->rows(), 4u);
    EXPECT_EQ(series->skippedLines, 0u);
    EXPECT_THAT(series->header,
                testing::Contains(testing::Pair("Console", testing::StartsWith("Voltrane "))));

    const fs::path stopped = folder / "stopped.csv";
    const Run s = run("--log " + quoted(stopped) + " --simulate", "TERM", 4);
    EXPECT_EQ(s.status, 0) << s.errors;
    const std::optional<LogSeries> rows = readLog(contentOf(stopped));
    ASSERT_TRUE(rows);
    EXPECT_GE(rows->rows(), 2u);
    EXPECT_EQ(rows->skippedLines, 0u) << "complete up to its last row";
}

// One recording with the Record page's rules: 2 s at 800 samples per second is two packets,
// in a record file the console opens, and its CSV.
// Every sample in the file is the one the instrument sent.
TEST_F(InstrumentCommandTest, ARecordingIsWrittenWhenComplete) {
    const Run r = run("--record " + quoted(folder / "take.vtr") + " --seconds 2 --csv " +
                      quoted(folder / "take.csv") + " --simulate=\"--record-samples " +
                      (folder / "sent").string() + "\"");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "") << "no progress line where standard error is no terminal";
    auto image = std::make_unique<RecordFileType>();
    readRecordFile((folder / "take.vtr").string(), *image);
    EXPECT_EQ(image->RecordData.Total_Record_quantity, 2048u);
    EXPECT_EQ(samplesPerSecond(image->RecordData.Sampling_Rate), 800);
    const std::vector<RecordInstrumentDataType> sent = readSentPackets(folder / "sent");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(firstDifference(sent, image->RecordData), std::nullopt);
    const std::vector<std::string> csv = linesOf(contentOf(folder / "take.csv"));
    EXPECT_EQ(csv.size(), 2049u) << "the header and a line per sample";

    // 3200 samples per second need the instrument's USB port.
    const Run rs485 = run("--record " + quoted(folder / "fast.vtr") +
                          " --seconds 1 --rate 3200 --rs485 --simulate");
    EXPECT_EQ(rs485.status, 1);
    EXPECT_THAT(rs485.errors, HasSubstr("3200 samples per second need the instrument's USB port"));
    EXPECT_FALSE(fs::exists(folder / "fast.vtr"));
}

// Interrupted, a recording is stopped on the instrument, said to be incomplete, and leaves
// no file.
TEST_F(InstrumentCommandTest, AnInterruptedRecordingWritesNoFile) {
    const Run r =
        run("--record " + quoted(folder / "long.vtr") + " --seconds 60 --simulate", "INT", 4);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.errors, MatchesRegex("voltrane: the recording was interrupted: [0-9]+ of 48128 "
                                       "samples, no file written\n"));
    EXPECT_FALSE(fs::exists(folder / "long.vtr"));
}

// A packet lost on the way fails the recording, naming it; no file is written.
TEST_F(InstrumentCommandTest, ARecordingThatLosesAPacketFails) {
    const Run r =
        run("--record " + quoted(folder / "holed.vtr") + " --csv " + quoted(folder / "holed.csv") +
            " --seconds 5 --simulate=\"--fault drop=packet:2 --time-scale 4\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "voltrane: the recording failed (packet 2 lost): no file written\n");
    EXPECT_FALSE(fs::exists(folder / "holed.vtr"));
    EXPECT_FALSE(fs::exists(folder / "holed.csv"));
}

// On a terminal the recording shows its progress on one line, rewritten in place.
TEST_F(InstrumentCommandTest, ARecordingShowsItsProgressOnATerminal) {
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    errorsTo = ::ttyname(terminal);
    const Run r = run("--record " + quoted(folder / "take.vtr") +
                      " --seconds 3 --simulate=\"--time-scale 4\"");
    EXPECT_EQ(r.status, 0) << r.errors;
    std::string shown;
    ::fcntl(controller, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t count; (count = ::read(controller, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, std::size_t(count));
    ::close(terminal);
    ::close(controller);
    EXPECT_THAT(shown, HasSubstr("\rrecording:  33 % (1024 of 3072 samples)"));
    EXPECT_THAT(shown, HasSubstr("\rrecording: 100 % (3072 of 3072 samples)"));
    EXPECT_THAT(shown, testing::EndsWith("\r\n")) << "the line ends when the recording does";
    EXPECT_TRUE(fs::exists(folder / "take.vtr"));
}

// A port another program holds is refused at once, naming the port; the holder goes on.
TEST_F(InstrumentCommandTest, APortHeldByAnotherProgramIsRefused) {
    const fs::path link = instrumentAtPort();
    const std::string holder = "env -u DISPLAY VOLTRANE_HOME=" + quoted(folder.path()) +
                               " timeout --preserve-status -s INT 5 " + quoted(VOLTRANE_PROGRAM) +
                               " --measure --count 0 --usb --port " + quoted(link) + " >" +
                               quoted(folder / "held") + " 2>&1";
    ASSERT_EQ(std::system(
                  ("(" + holder + "; echo $? >" + quoted(folder / "holder-ended") + ") &").c_str()),
              0);
    for (int waited = 0; waited < 100 && linesOf(contentOf(folder / "held")).size() < 2; ++waited)
        ::usleep(100'000);
    ASSERT_GE(linesOf(contentOf(folder / "held")).size(), 2u) << contentOf(folder / "held");

    const Run r = run("--measure --usb --port " + quoted(link));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "voltrane: the port " + link.string() +
                            " cannot be opened: it is held by another program or not "
                            "permitted\n");
    for (int waited = 0; waited < 150 && !fs::exists(folder / "holder-ended"); ++waited)
        ::usleep(100'000);
    EXPECT_EQ(contentOf(folder / "holder-ended"), "0\n") << "the holder measured on";
}

// A port that does not exist, one where nothing answers, an instrument at another address,
// a log that cannot be written: one line each, exit status 1; the settings file untouched.
TEST_F(InstrumentCommandTest, AFailureIsOneLineAndStatusOne) {
    std::ofstream(folder / "SysSet.ini") << "[CommPort]\nPort=3\n";
    const std::string settings = contentOf(folder / "SysSet.ini");
    int controller = -1;
    int device = -1;
    ASSERT_EQ(::openpty(&controller, &device, nullptr, nullptr, nullptr), 0);
    const std::string silent = ::ttyname(device);

    const std::pair<std::string, std::string> cases[] = {
        {"--measure --port /dev/voltrane-none",
         "voltrane: the port /dev/voltrane-none cannot be opened: there is no such device\n"},
        {"--measure --rs485 --port " + silent,
         "voltrane: no instrument answers on " + silent + " at address 1 within 3 s\n"},
        {"--measure --simulate --address 9", "at address 9 within 3 s\n"},
        {"--log /voltrane-no-folder/x.csv --simulate",
         "voltrane: The log cannot be opened. /voltrane-no-folder/x.csv No such file or "
         "directory\n"},
    };
    for (const auto& [arguments, said] : cases) {
        const Run r = run(arguments);
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_THAT(r.errors, testing::EndsWith(said)) << arguments;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        EXPECT_EQ(r.out, "") << arguments;
    }
    ::close(device);
    ::close(controller);
    EXPECT_EQ(contentOf(folder / "SysSet.ini"), settings) << "nothing is written back";
}

TEST_F(InstrumentCommandTest, AWrongCommandLineGivesTheUsageAndStatusTwo) {
    for (const char* arguments : {"--measure --count x", "--measure --baud 9600", "--log"}) {
        const Run r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_THAT(r.errors, testing::StartsWith("voltrane: ")) << arguments;
        EXPECT_THAT(r.errors, HasSubstr("\nUsage: voltrane ")) << arguments;
    }
}

} // namespace
