// The measurement log over a long run, two ways:
//
// 1. In real time, the console without a window against the simulated instrument, logging
//    every result while the trend view's table takes every row, with a link loss injected
//    every minute: results decoded against rows written, gap rows against losses, and the
//    resident memory each minute.
// 2. Time-scaled, a day at the fastest rate the view keeps (5 results a second, 432,000
//    results) and two hours past it, through the same interval, file and table the page
//    uses, on a clock of its own: rows and gaps, the resident memory each hour, and the
//    file read back whole. Once the log alone, then with the trend view's table, which
//    keeps the newest day.
//
//   log_soak [real-time minutes, default 10] [time-scaled hours, default 26]
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_image.h"
#include "console/console.h"
#include "console/measurement_logger.h"
#include "display/frame_trend.h"
#include "files/known_measurement.h"
#include "link/port_discovery.h"
#include "log/log_file.h"
#include "log/log_reader.h"
#include "log/trend_table.h"
#include "resident_memory.h"
#include "simulator.h"
#include "vcl/dialogs.h"

namespace {

using namespace std::chrono_literals;

void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string temporaryFolder() {
    char pattern[] = "/tmp/voltrane-soak-XXXXXX";
    return ::mkdtemp(pattern);
}

void realTime(int minutes, const std::string& folder) {
    Simulator simulator({});
    simulator.start();
    const std::string settings = folder + "/SysSet.ini";
    std::ofstream(settings) << "[Devices]\nCOM7=" << simulator.consolePath()
                            << "\nCOM7_ID=" << SimulatedUsbIdentity << "\n[CommPort]\nPort=7\n";
    Console console(ConsoleFiles{settings, VOLTRANE_LANGUAGE_FOLDER, std::nullopt});
    console.openLink();
    runFor(1500ms);
    MeasurementLogger logger(console);
    TrendTable table;
    std::size_t decoded = 0;
    std::size_t losses = 0;
    QObject::connect(&console, &Console::measurementTaken, [&] { ++decoded; });
    QObject::connect(&logger, &MeasurementLogger::rowLogged, [&](const LogRow& row) {
        table.append(row);
        table.dropBefore(table.lastTime() - TrendKeptMilliseconds);
    });
    MeasurementLogger::Plan plan;
    plan.path = folder + "/real.csv";
    if (!logger.start(plan))
        std::exit(1);
    console.startContinuous();
    std::printf("real time: minute, results decoded, rows in the view, resident MB\n");
    for (int minute = 1; minute <= minutes; ++minute) {
        runFor(50s);
        simulator.setFault(FaultKind::Drop, {1, 0});
        ++losses;
        runFor(4s);
        simulator.setFault(FaultKind::Drop, {0, 0});
        runFor(6s);
        std::printf("  %3d %7zu %7zu %7.1f\n", minute, decoded, table.size(), residentMegabytes());
    }
    console.stopMeasuring();
    runFor(1s);
    logger.stop();
    const std::optional<LogSeries> series = readLog(readWholeFile(plan.path));
    std::size_t gaps = 0;
    for (const std::uint8_t gap : series->gaps)
        gaps += gap;
    std::printf("real time, %d min: %zu results decoded, %zu result rows written, %zu gap rows "
                "for %zu link losses, %zu lines skipped on reading back\n",
                minutes, decoded, series->rows() - gaps, gaps, losses, series->skippedLines);
}

// The logger's own path without its timers: results at 5 a second on a clock of its own,
// flushed every virtual second, a link loss every hour.
void timeScaled(int hours, const std::string& folder, bool withView) {
    const SamplingDataType measurement = knownMeasurement();
    const std::string path = folder + "/day.csv";
    const LogClock::time_point start = LogClock::now();
    LogFile file = LogFile::create(path, {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, 0s, start});
    LogInterval interval(0s);
    TrendTable table;
    std::size_t results = 0;
    std::size_t gaps = 0;
    const auto add = [&](const std::optional<LogRow>& row) {
        if (!row)
            return;
        file.add(*row);
        if (!withView)
            return;
        table.append(*row);
        table.dropBefore(table.lastTime() - TrendKeptMilliseconds);
    };
    std::printf("time-scaled, %s: hour, rows in the view, resident MB\n",
                withView ? "with the view" : "the log alone");
    const double atStart = residentMegabytes();
    double afterFirstHour = 0;
    double highest = 0;
    for (int hour = 1; hour <= hours; ++hour) {
        for (int second = 0; second < 3600; ++second) {
            const LogClock::time_point now =
                start + std::chrono::hours(hour - 1) + std::chrono::seconds(second);
            for (int k = 0; k < 5; ++k) {
                add(interval.add(logRowOf(measurement, now + k * 200ms, "600 V", "20 A")));
                ++results;
            }
            file.flush();
        }
        add(interval.closeBeforeGap());
        add(gapRow(start + std::chrono::hours(hour) - 1ms));
        ++gaps;
        const double resident = residentMegabytes();
        if (hour == 1)
            afterFirstHour = resident;
        if (hour >= (withView ? 24 : 1))
            highest = std::max(highest, resident);
        std::printf("  %3d %7zu %7.1f\n", hour, table.size(), resident);
    }
    file.finish();
    const std::optional<LogSeries> series = readLog(readWholeFile(path));
    std::size_t gapRows = 0;
    for (const std::uint8_t gap : series->gaps)
        gapRows += gap;
    std::printf("time-scaled, %s, %d h: %zu results, %zu result rows and %zu gap rows read "
                "back (%zu losses), %zu lines skipped, %.0f MB of file; resident %.1f MB at "
                "start, %.1f MB after 1 h, %.1f MB at most from %d h on\n",
                withView ? "with the view" : "the log alone", hours, results,
                series->rows() - gapRows, gapRows, gaps, series->skippedLines,
                double(std::filesystem::file_size(path)) / 1e6, atStart, afterFirstHour, highest,
                withView ? 24 : 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ScriptedDialogs noMessageBoxes;
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    const int hours = argc > 2 ? std::atoi(argv[2]) : 26;
    const std::string folder = temporaryFolder();
    if (hours > 0) {
        timeScaled(hours, folder, false);
        timeScaled(hours, folder, true);
    }
    if (minutes > 0)
        realTime(minutes, folder);
    std::filesystem::remove_all(folder);
    return 0;
}
