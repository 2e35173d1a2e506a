// Appending a row to a running measurement log: the row's text and, every 64 KiB, the write
// to the file that the log makes on the way.
#include <benchmark/benchmark.h>

#include <chrono>

#include <array>
#include <cmath>

#include "log/log_file.h"
#include "log/trend_series.h"

namespace {

const char* const LogPath = "/tmp/voltrane-bench-log.csv";

// A measurement whose values all take their longest texts.
SamplingDataType busyMeasurement() {
    SamplingDataType m{};
    m.U_rms = 219.987654f;
    m.U_peak = 311.123456f;
    m.U_DC = -0.0123456f;
    m.U_Frequency = 49.9876543f;
    m.U_CrestFactor = 1.41421354f;
    m.U_thdF = 0.0312345f;
    m.I_rms = 1.23456789f;
    m.I_peak = 1.74598765f;
    m.I_DC = -0.00123456f;
    m.I_Phase = -31.4159265f;
    m.I_CrestFactor = 1.41421354f;
    m.I_thdF = 0.0456789f;
    m.ActivePower = 231.234567f;
    m.ApparentPower = 271.345678f;
    m.ReactivePower = -141.456789f;
    m.PF = 0.852345678f;
    m.Z = 178.234567f;
    m.AH = 0.000123456f;
    m.WH = 12345.6789f;
    m.dTime = 86399;
    m.Average_Power = 229.876543f;
    return m;
}

void LogRowAdded(benchmark::State& state) {
    const SamplingDataType measurement = busyMeasurement();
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

// What a redraw of the trend view at 1920 pixels asks of four quantities logged at 5 rows a
// second for 24 hours (432,000 rows): the least and greatest value of each pixel column.
void TrendColumnsOfADay(benchmark::State& state) {
    constexpr std::int64_t Rows = 432'000;
    constexpr std::int64_t Step = 200;
    constexpr int Columns = 1920;
    std::array<TrendSeries, 4> traces;
    for (std::int64_t row = 0; row < Rows; ++row)
        for (std::size_t trace = 0; trace < traces.size(); ++trace)
            traces[trace].append(row * Step,
                                 float(std::sin(double(row) * 1e-3 * double(trace + 1))),
                                 row % 50'000 == 0);
    std::array<TrendSpan, Columns> columns;
    for (auto _ : state)
        for (const TrendSeries& trace : traces) {
            trace.spans(0, Rows * Step, columns);
            benchmark::DoNotOptimize(columns);
        }
}
BENCHMARK(TrendColumnsOfADay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
