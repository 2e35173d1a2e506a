// The CSV export of the longest recording (1,536,000 samples at 3200 samples/s): the
// console's writer against a printf-based writer of the same lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "record/record_csv.h"
#include "recorded_wave.h"

namespace {

const char* const CsvPath = "/tmp/voltrane-bench-record.csv";

// 480 s of a distorted 50 Hz load at 3200 samples per second.
std::unique_ptr<RecordDataType> longestRecording() {
    return recordedWave(1'536'000, 0.0213f, 0.000517f);
}

void reportFileSize(benchmark::State& state) {
    state.counters["MB"] = double(std::filesystem::file_size(CsvPath)) / 1e6;
}

void RecordCsvExport(benchmark::State& state) {
    const auto record = longestRecording();
    for (auto _ : state)
        writeRecordCsv(CsvPath, *record);
    reportFileSize(state);
}
BENCHMARK(RecordCsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines through stdio's general format (which writes exponents as "1e-06").
void writeWithPrintf(const RecordDataType& record) {
    std::FILE* file = std::fopen(CsvPath, "wb");
    const std::size_t samples = record.Total_Record_quantity;
    const std::size_t second = samples % RecordCsvBlockLines;
    const auto sample = [&](std::size_t i) {
        std::fprintf(file, "%zu,%.15g,,%.15g,", i,
                     double(record.U1_Sampling[i]) * double(record.U1Gene),
                     double(record.I1_Sampling[i]) * double(record.I1Gene));
    };
    std::fputs("N,CH1 Voltage(V),,CH1 Current(A),,N,CH1 Voltage(V),,CH1 Current(A)\r\n", file);
    for (std::size_t i = 0; i < RecordCsvBlockLines; ++i) {
        sample(i);
        std::fputc(',', file);
        if (i < second)
            sample(i + RecordCsvBlockLines);
        else
            std::fputc(' ', file);
        std::fputs("\r\n", file);
    }
    std::fclose(file);
}

void RecordCsvExportPrintf(benchmark::State& state) {
    const auto record = longestRecording();
    for (auto _ : state)
        writeWithPrintf(*record);
    reportFileSize(state);
}
BENCHMARK(RecordCsvExportPrintf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
