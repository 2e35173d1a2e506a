// The figures of the commands with the instrument, run as a script runs them against the
// simulated instrument on a pseudo-terminal:
//
//   command_figures <build folder> measure
//       --measure --count 1: wall time from exec to exit and peak resident memory
//   command_figures <build folder> record SECONDS TIME-SCALE
//       --record at 3200 samples/s on the USB link: every sample compared with the packets
//       the simulator sent
//   command_figures <build folder> log SECONDS
//       --log with every result for SECONDS: rows written against measurements answered
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "base/spawned_process.h"
#include "base/temporary_folder.h"
#include "log/log_reader.h"
#include "record/record_file.h"
#include "sent_packets.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// status is -1 when the child did not exit normally, for example when a signal ended it.
// peakMegabytes is ru_maxrss divided by 1024, which on Linux turns kilobytes into megabytes.
struct Finished {
    int status = -1;
    double seconds = 0;
    double peakMegabytes = 0;
};

// Runs a command to its end: its exit status, wall time and peak resident memory.
Finished runTimed(const std::vector<std::string>& arguments, const fs::path& out,
                  const fs::path& errors) {
    // The clock starts before the spawn, so the time covers exec, startup and exit.
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawnProcess(arguments, out, errors);
    // The exception thrown here reaches the catch in main, which prints it and exits with 1.
    if (pid < 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    // wait4 blocks until this child ends and fills usage with that child's own resource use.
    // peakMegabytes is therefore the command's peak, not the bench's.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // A run ended by a signal gets status -1. Each caller treats any non-zero status as a failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::chrono::duration<double>(Clock::now() - start).count(),
            double(usage.ru_maxrss) / 1024};
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// voltrane-sim tracing every request on a link in `folder`, until destroyed.
class TracedSimulator {
public:
    // link and trace are set in the initializer list, before the body spawns the simulator with
    // them. The simulator's error stream goes to trace, which measurementsAnswered parses.
    TracedSimulator(const fs::path& build, const fs::path& folder)
        : link(folder / "instrument"), trace(folder / "trace") {
        pid_ = spawnProcess({(build / "voltrane-sim").string(), "--trace", "--noise", "0.5",
                             "--link", link.string()},
                            folder / "simulator", trace);
        // Waits at most 100 × 50 ms = 5 s for the link to appear. If it never does, construction
        // still completes.
        for (int waited = 0; waited < 100 && !fs::exists(link); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // SIGTERM and then waitpid, so the simulator is stopped and reaped when the object leaves
    // scope.
    ~TracedSimulator() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // Copying is deleted so only one object ever kills and reaps pid_.
    TracedSimulator(const TracedSimulator&) = delete;
    TracedSimulator& operator=(const TracedSimulator&) = delete;

    // Measurement reads it heard and answered.
    std::size_t measurementsAnswered() const {
        // Rereads the whole trace on each call, so the count includes only lines written so far.
        std::istringstream lines(contentOf(trace));
        std::size_t count = 0;
        bool heardMeasurementRead = false;
        for (std::string line; std::getline(lines, line);) {
            if (heardMeasurementRead && line.starts_with("answer "))
                ++count;
            // The flag comes only from the line just read, so an "answer " line counts only
            // directly after that read. For example, heard, answer, answer counts 1, and heard,
            // other, answer counts 0.
            heardMeasurementRead = line == "heard read 1 100 1074";
        }
        return count;
    }

    // Public so the commands can be given this path as their --port.
    const fs::path link;

private:
    fs::path trace;
    pid_t pid_ = 0;
};

// Prints the command's status and its error output, then returns 1 as the exit status for main.
int failed(const Finished& run, const fs::path& errors) {
    std::printf("the command failed with status %d: %s", run.status, contentOf(errors).c_str());
    return 1;
}

// The simulator is started before the command and destroyed when measure returns, after the run.
int measure(const fs::path& build, const TemporaryFolder& folder) {
    const TracedSimulator simulator(build, folder.path());
    const Finished run = runTimed(
        {(build / "voltrane").string(), "--measure", "--usb", "--port", simulator.link.string()},
        folder / "out", folder / "errors");
    if (run.status != 0)
        return failed(run, folder / "errors");
    std::printf("--measure --count 1: %.2f s from exec to exit, peak resident memory %.1f MB\n",
                run.seconds, run.peakMegabytes);
    return 0;
}

// No TracedSimulator here: the command runs its own simulator through --simulate. That simulator
// writes the packets it sent to folder/sent, which readSentPackets reads back.
int record(const fs::path& build, const TemporaryFolder& folder, const std::string& seconds,
           const std::string& timeScale) {
    const fs::path file = folder / "take.vtr";
    const Finished run = runTimed({(build / "voltrane").string(), "--record", file.string(),
                                   "--seconds", seconds, "--rate", "3200", "--usb",
                                   "--simulate=--time-scale " + timeScale + " --record-samples " +
                                       (folder / "sent").string()},
                                  folder / "out", folder / "errors");
    if (run.status != 0)
        return failed(run, folder / "errors");
    // make_unique puts the record image on the heap rather than the stack.
    const auto image = std::make_unique<RecordFileType>();
    readRecordFile(file.string(), *image);
    const std::vector<RecordInstrumentDataType> sent = readSentPackets(folder / "sent");
    const std::uint32_t samples = image->RecordData.Total_Record_quantity;
    const std::optional<std::string> difference = firstDifference(sent, image->RecordData);
    // Rounds samples up to whole packets. For example, with 1024-sample packets, 2049 samples give
    // (2049 + 1023) / 1024 = 3.
    const std::size_t packetsHeld = (std::size_t(samples) + PacketSamples - 1) / PacketSamples;
    std::printf("--record %s s at 3200 samples/s, time scale %s: %.1f s, peak resident memory "
                "%.1f MB\n%u samples in the file, %zu packets sent, %zu held, %zu lost; %s\n",
                seconds.c_str(), timeScale.c_str(), run.seconds, run.peakMegabytes, samples,
                sent.size(), packetsHeld, sent.size() - std::min(sent.size(), packetsHeld),
                difference ? difference->c_str() : "every sample equal to the one sent");
    // Fails only on a differing sample; lost packets alone still return 0.
    return difference ? 1 : 0;
}

int log(const fs::path& build, const TemporaryFolder& folder, const std::string& seconds) {
    const TracedSimulator simulator(build, folder.path());
    const fs::path file = folder / "run.csv";
    const Finished run =
        runTimed({(build / "voltrane").string(), "--log", file.string(), "--duration", seconds,
                  "--usb", "--port", simulator.link.string()},
                 folder / "out", folder / "errors");
    if (run.status != 0)
        return failed(run, folder / "errors");
    // readLog gives no value when the file is not a measurement log. In that case the comma
    // expression prints the message and returns 1.
    const std::optional<LogSeries> series = readLog(contentOf(file));
    if (!series)
        return std::printf("%s is no measurement log\n", file.c_str()), 1;
    // Counted while the simulator is still running, from the trace written so far.
    const std::size_t answered = simulator.measurementsAnswered();
    std::printf("--log for %s s: %zu rows, %zu measurements answered, %zu lines skipped, peak "
                "resident memory %.1f MB\n",
                seconds.c_str(), series->rows(), answered, series->skippedLines, run.peakMegabytes);
    // Succeeds only when rows and answered reads are exactly equal.
    return series->rows() == answered ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so arguments[0] is the build folder and arguments[1] the verb.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The commands' files and VOLTRANE_HOME both point into this folder. The environment is set
    // before any command is spawned.
    TemporaryFolder folder;
    ::setenv("VOLTRANE_HOME", folder.path().c_str(), 1);
    ::unsetenv("DISPLAY");
    try {
        // Each verb needs its exact argument count. Anything else falls through to the usage text
        // and exit status 2.
        if (arguments.size() == 2 && arguments[1] == "measure")
            return measure(arguments[0], folder);
        if (arguments.size() == 4 && arguments[1] == "record")
            return record(arguments[0], folder, arguments[2], arguments[3]);
        if (arguments.size() == 3 && arguments[1] == "log")
            return log(arguments[0], folder, arguments[2]);
    } catch (const std::exception& error) {
        // Covers a command that cannot start and any exception from the readers.
        std::fprintf(stderr, "command_figures: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: command_figures <build folder> measure | record SECONDS "
                         "TIME-SCALE | log SECONDS\n");
    return 2;
}
