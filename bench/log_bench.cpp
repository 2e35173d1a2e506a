// Appending a row to a running measurement log: the row's text and, every 64 KiB, the write
// to the file that the log makes on the way.
#include <benchmark/benchmark.h>

#include <chrono>

#include <array>
#include <cmath>

#include "base/file_image.h"
#include "files/known_measurement.h"
#include "log/log_file.h"
#include "log/log_reader.h"
#include "log/trend_table.h"

namespace {

const char* const LogPath = "/tmp/voltrane-bench-log.csv";

void LogRowAdded(benchmark::State& state) {
    const SamplingDataType measurement = knownMeasurement();
    LogFile log = LogFile::create(LogPath, {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1,
                                            std::chrono::seconds(0), LogClock::now()});
    auto time = LogClock::now();
    for (auto _ : state) {
        time += std::chrono::milliseconds(200);
        log.add(logRowOf(measurement, time, "600 V", "20 A"));
    }
    log.finish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LogRowAdded)->Unit(benchmark::kNanosecond);

// Opening a log of a day at 5 rows a second (432,000 rows, about 90 MB): its text read
// into the series the trend view draws.
void DayLogRead(benchmark::State& state) {
    constexpr int Rows = 432'000;
    const SamplingDataType measurement = knownMeasurement();
    const LogClock::time_point start = LogClock::now();
    std::string text =
        logHeaderBlock({"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, std::chrono::seconds(0), start}) +
        logColumnHeader();
    text.reserve(Rows * 256);
    for (int row = 0; row < Rows; ++row)
        appendLogRow(text, logRowOf(measurement, start + row * std::chrono::milliseconds(200),
                                    "600 V", "20 A"));
    for (auto _ : state) {
        const std::optional<LogSeries> series = readLog(text);
        benchmark::DoNotOptimize(series);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(DayLogRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the trend page's open button does with a day's log: the file read, its text read into
// rows and the rows into the view's table.
void DayLogOpened(benchmark::State& state) {
    constexpr int Rows = 432'000;
    const SamplingDataType measurement = knownMeasurement();
    const LogClock::time_point start = LogClock::now();
    {
        LogFile log = LogFile::create(
            LogPath, {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, std::chrono::seconds(0), start});
        for (int row = 0; row < Rows; ++row)
            log.add(logRowOf(measurement, start + row * std::chrono::milliseconds(200), "600 V",
                             "20 A"));
        log.finish();
    }
    for (auto _ : state) {
        const std::optional<LogSeries> series = readLog(readWholeFile(LogPath));
        TrendTable table;
        table.append(*series);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(DayLogOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a redraw of the trend view at 1920 pixels asks of four quantities logged at 5 rows a
// second for 24 hours (432,000 rows): the least and greatest value of each pixel column.
void TrendColumnsOfADay(benchmark::State& state) {
    constexpr std::int64_t Rows = 432'000;
    constexpr std::int64_t Step = 200;
    constexpr int Columns = 1920;
    TrendTable table;
    std::array<float, QuantityCount> values{};
    for (std::int64_t row = 0; row < Rows; ++row) {
        for (std::size_t quantity = 0; quantity < values.size(); ++quantity)
            values[quantity] = float(std::sin(double(row) * 1e-3 * double(quantity + 1)));
        table.append(row * Step, values, row % 50'000 == 0);
    }
    std::array<TrendSpan, Columns> columns;
    for (auto _ : state)
        for (std::size_t trace = 0; trace < 4; ++trace) {
            table.spans(trace, 0, Rows * Step, columns);
            benchmark::DoNotOptimize(columns);
        }
}
BENCHMARK(TrendColumnsOfADay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
