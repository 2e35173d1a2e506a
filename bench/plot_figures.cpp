// `voltrane --plot` as a script runs it: each view of a measurement, the longest recording
// (480 s at 3200 samples/s) and an hour's and a day's log at 5 rows a second, drawn to PNG and SVG
// at 1920 x 1080; the wall time of each run, the median of several, and every SVG checked with
// xmllint.
//
//   plot_figures <build folder> [runs, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/temporary_folder.h"
#include "files/known_measurement.h"
#include "files/measurement_file.h"
#include "log/log_file.h"
#include "record/record_file.h"
#include "recorded_wave.h"

namespace {

namespace fs = std::filesystem;

// Single quotes keep a folder or file path with spaces as one word in the shell command.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A log at 5 rows a second.
void writeLog(const fs::path& path, int rows) {
    const SamplingDataType measurement = knownMeasurement();
    const LogClock::time_point start = LogClock::now();
    LogFile log =
        LogFile::create(path.string(), {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start});
    for (int row = 0; row < rows; ++row)
        log.add(
            logRowOf(measurement, start + row * std::chrono::milliseconds(200), "600 V", "20 A"));
    log.finish();
}

void writeFiles(const fs::path& folder) {
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    // The record is made on the heap because its sample arrays take 1,536,000 entries per channel.
    auto image = std::make_unique<RecordFileType>();
    // 1,536,000 samples at 3200 samples per second make 480 s, the longest recording.
    image->RecordData = *recordedWave(1'536'000, 0.0213f, 0.000517f);
    image->RecordData.Display_Number = 256;
    writeRecordFile((folder / "r.vtr").string(), *image);
    // At 5 rows a second, 18,000 rows make an hour and 432,000 rows make a day.
    writeLog(folder / "hour.csv", 18'000);
    writeLog(folder / "day.csv", 432'000);
}

} // namespace

int main(int argc, char** argv) {
    // A missing build folder exits with 2, apart from the 1 returned when runs fail.
    if (argc < 2) {
        std::fputs("usage: plot_figures <build folder> [runs]\n", stderr);
        return 2;
    }
    // The path is made absolute because each command first changes into the temporary folder,
    // where a relative build folder would no longer resolve.
    const fs::path program = fs::absolute(fs::path(argv[1]) / "voltrane");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    TemporaryFolder folder;
    writeFiles(folder.path());
    // Each pair is an input file and a view; each is drawn to both formats, making 14 commands.
    const std::pair<const char*, const char*> views[] = {
        {"m.vtm", "waveform"},   {"m.vtm", "harmonics"}, {"m.vtm", "harmonic-table"},
        {"m.vtm", "parameters"}, {"r.vtr", "record"},    {"hour.csv", "trend"},
        {"day.csv", "trend"}};
    int failures = 0;
    for (const auto& [input, view] : views)
        for (const char* format : {"png", "svg"}) {
            const fs::path output =
                folder / (fs::path(input).stem().string() + "-" + view + "." + format);
            const std::string command = "cd " + quoted(folder.path()) +
                                        " && VOLTRANE_HOME=" + quoted(folder.path()) + " " +
                                        quoted(program) + " --plot " + input + " " + view + " " +
                                        quoted(output) + " --size 1920x1080";
            std::vector<double> times;
            for (int run = 0; run < runs; ++run) {
                const auto start = std::chrono::steady_clock::now();
                // Every run whose shell command exits with a nonzero status adds one failure, so
                // one view can add up to `runs` failures.
                failures += std::system(command.c_str()) != 0;
                // The wall time covers the shell and the program's start as well as the drawing.
                times.push_back(std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
            }
            // Sorting puts the median at the middle index: with 5 runs it is times[2]; with 4 runs
            // it is the upper middle, also times[2].
            std::sort(times.begin(), times.end());
            bool valid = true;
            if (std::string(format) == "svg")
                valid = std::system(("xmllint --noout " + quoted(output)).c_str()) == 0;
            failures += !valid;
            std::printf("%-8s %-15s %s  median %6.1f ms  (%6.1f - %6.1f)  %7.1f kB%s\n", input,
                        view, format, times[times.size() / 2], times.front(), times.back(),
                        double(fs::file_size(output)) / 1e3,
                        std::string(format) == "svg" ? (valid ? "  xmllint: valid" : "  INVALID")
                                                     : "");
        }
    // Exits with 1 if any run failed or any SVG did not parse.
    return failures == 0 ? 0 : 1;
}
