// One refresh of the measurement page for a 1920 x 1080 window: the three back buffers
// filled and the three views drawn (with the spectrum's two transforms), and each view alone;
// one redraw of the record view at 1920 x 1080; one redraw of the trend view at 1920 x 1080
// over a day's log; saving and opening a record file.
#include <QApplication>
#include <QImage>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "display/harmonic_view.h"
#include "display/measurement_page.h"
#include "display/print_job.h"
#include "display/qt_canvas.h"
#include "display/record_view.h"
#include "display/sampling_wave_view.h"
#include "display/trend_view.h"
#include "instrument.h"
#include "record/record_file.h"
#include "recorded_wave.h"

namespace {

// Paint boxes of a 1920 x 1080 window; back buffers of a 1920 x 1080 screen.
constexpr BoxSize Upper{950, 476};
constexpr BoxSize Lower{1908, 476};
constexpr int ScreenWidth = 1920;
constexpr int BufferHeight = 540;

DisplayControlType displaySettings() {
    DisplayControlType display{};
    setDefaultViewColors(display);
    setStartFonts(display);
    display.PowerDisplay_Display = true;
    display.PenWidth = 2;
    return display;
}

// A distorted load as the simulated instrument measures it, 512 samples.
SamplingDataType measurement() {
    InstrumentConfig config;
    config.signal.voltage.harmonics = {{3, 4, 0}, {5, 2, 30}};
    config.signal.current = {3.2, 0, {{3, 28, 10}, {5, 14, 40}, {7, 7, 0}}};
    config.signal.currentLagDegrees = 25;
    config.signal.noisePercent = 0.2;
    return Instrument(config).measure(0);
}

const RangeLabels Ranges{{"10 V", "25 V", "50 V", "100 V", "250 V", "500 V"},
                         {"60 mA", "0.2 A", "0.6 A", "2.0 A", "6.0 A", "20.0 A"}};

struct Buffers {
    QImage wave{ScreenWidth, BufferHeight, QImage::Format_RGB32};
    QImage parameters{ScreenWidth, BufferHeight, QImage::Format_RGB32};
    QImage harmonics{ScreenWidth, BufferHeight, QImage::Format_RGB32};
};

void FullRefresh(benchmark::State& state) {
    Buffers buffers;
    const DisplayControlType display = displaySettings();
    const SamplingDataType data = measurement();
    for (auto _ : state) {
        QtCanvas wave(buffers.wave), parameters(buffers.parameters), harmonics(buffers.harmonics);
        drawMeasurementPage(wave, parameters, harmonics, Upper, Lower, display, data, Ranges);
    }
}
BENCHMARK(FullRefresh)->Unit(benchmark::kMillisecond);

const ViewRect UpperPlot{10, 33, 941, 447};

void SamplingWaveView(benchmark::State& state) {
    Buffers buffers;
    const DisplayControlType display = displaySettings();
    const SamplingDataType data = measurement();
    for (auto _ : state) {
        QtCanvas canvas(buffers.wave);
        DisplaySamplingWave(canvas, UpperPlot, display, data);
    }
}
BENCHMARK(SamplingWaveView)->Unit(benchmark::kMillisecond);

void ParameterView(benchmark::State& state) {
    Buffers buffers;
    const DisplayControlType display = displaySettings();
    const SamplingDataType data = measurement();
    for (auto _ : state) {
        QtCanvas canvas(buffers.parameters);
        DisplayParameters(canvas, UpperPlot, display, data, Ranges);
    }
}
BENCHMARK(ParameterView)->Unit(benchmark::kMillisecond);

void HarmonicView(benchmark::State& state) {
    Buffers buffers;
    DisplayControlType display = displaySettings();
    display.Display_THD_Index = int(state.range(0));
    const SamplingDataType data = measurement();
    for (auto _ : state) {
        QtCanvas canvas(buffers.harmonics);
        DisplayHarmonicWave(canvas, {10, 33, 1889, 476}, display, data);
    }
}
BENCHMARK(HarmonicView)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A recording of the simulated instrument's distorted load, 3200 samples per second.
std::unique_ptr<RecordDataType> recorded() {
    auto record = recordedWave(96'256, 0.02f, 0.0005f);
    record->Display_Number = 512;
    record->Point_Start = 40'000;
    return record;
}

// The record view with every trace and the cursor, `span` samples wide, redrawn into a
// 1920 x 1080 back buffer.
void redrawRecordView(benchmark::State& state, RecordDataType& record, RecordSpan span) {
    QImage buffer(1920, 1080, QImage::Format_RGB32);
    const DisplayControlType display = displaySettings();
    const RecordTraces allTraces{1, 1, 1, 1};
    for (auto _ : state) {
        QtCanvas canvas(buffer);
        canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
        canvas.SetBrushColor(display.BackgroundColor);
        canvas.FillRect(0, 0, 1908, 1000);
        DisplayRecordWave(canvas, {15, 40, 1893, 940}, display, record, allTraces, span, 900, 1);
    }
}

// Fill, power bars, grid, both traces at 512 samples, legend and the cursor with its read-outs.
void RecordViewRedraw(benchmark::State& state) {
    auto record = recorded();
    redrawRecordView(state, *record, RecordSpan{record->Display_Number});
}
BENCHMARK(RecordViewRedraw)->Unit(benchmark::kMillisecond);

// The longest recording (480 s at 3200 samples/s, 1,536,000 samples) fitted whole: every
// trace a band over the pixel columns.
void RecordFitAllRedraw(benchmark::State& state) {
    auto record = recordedWave(1'536'000, 0.0213f, 0.000517f);
    record->Point_Start = 0;
    redrawRecordView(state, *record, RecordSpan{1'536'000});
}
BENCHMARK(RecordFitAllRedraw)->Unit(benchmark::kMillisecond);

// Four traces over a day at 5 rows a second (432,000 rows), a link loss every hour, with the
// cursor on: the whole trend view drawn into a 1920 x 1080 back buffer. Three of the
// quantities wander, and scatter or not; the power factor stays.
void TrendViewRedrawOfADay(benchmark::State& state) {
    const DisplayControlType display = displaySettings();
    const SamplingDataType base = measurement();
    TrendTable table;
    // Readings wander slowly and scatter a little, as a real supply's do.
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, state.range(1) != 0 ? 0.2 : 0.0);
    const LogClock::time_point start{std::chrono::seconds(1'800'000'000)};
    for (int row = 0; row < 432'000; ++row) {
        const LogClock::time_point time = start + row * std::chrono::milliseconds(200);
        if (row % 18'000 == 17'999) {
            table.append(gapRow(time));
            continue;
        }
        SamplingDataType m = base;
        m.U_rms = float(220 + 3 * std::sin(row * 1e-4) + noise(random));
        m.I_rms = float(3.2 + 0.01 * noise(random));
        m.ActivePower = float(700 + 50 * std::sin(row * 3e-5) + 5 * noise(random));
        table.append(logRowOf(m, time, "250 V", "6.0 A"));
    }
    QImage buffer(1920, 1080, QImage::Format_RGB32);
    // The arguments: how many traces (none draws the frame, grid, labels and legend alone),
    // and whether the readings scatter (1) or wander alone (0).
    TrendTraces traces{Quantity::VoltageRms, Quantity::CurrentRms, Quantity::ActivePower,
                       Quantity::PowerFactor};
    for (std::size_t slot = std::size_t(state.range(0)); slot < traces.size(); ++slot)
        traces[slot].reset();
    for (auto _ : state) {
        QtCanvas canvas(buffer);
        DisplayTrend(canvas, {0, 0, 1920, 1080}, display,
                     {table, TrendWindow().shown(table), traces, Language::English, 900});
    }
    state.counters["rows"] = double(table.size());
}
BENCHMARK(TrendViewRedrawOfADay)
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

const std::string RecordFilePath = "/tmp/voltrane-bench-record.vtr";

void RecordFileSave(benchmark::State& state) {
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *recorded();
    for (auto _ : state)
        writeRecordFile(RecordFilePath, *image);
}
BENCHMARK(RecordFileSave)->Unit(benchmark::kMillisecond);

void RecordFileOpen(benchmark::State& state) {
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *recorded();
    writeRecordFile(RecordFilePath, *image);
    for (auto _ : state)
        readRecordFile(RecordFilePath, *image);
    std::filesystem::remove(RecordFilePath);
}
BENCHMARK(RecordFileOpen)->Unit(benchmark::kMillisecond);

// The reports from the dialog's OK to the finished PDF, A4 upright.
const QString ReportPath = QStringLiteral("/tmp/voltrane-bench-report.pdf");
const ReportFooter Footer{"Bench 7", "Test Lab", "A. Tester", "2026-12-13"};

void reportSize(benchmark::State& state) {
    state.counters["kB"] = double(std::filesystem::file_size(ReportPath.toStdString())) / 1e3;
}

void MeasurementReportPdf(benchmark::State& state) {
    const DisplayControlType display = displaySettings();
    const SamplingDataType data = measurement();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ReportPath);
        printMeasurementReportOn(printer, display, data, Ranges, Footer);
    }
    reportSize(state);
}
BENCHMARK(MeasurementReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void RecordReportPdf(benchmark::State& state) {
    const DisplayControlType display = displaySettings();
    auto record = recorded();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ReportPath);
        printRecordReportOn(printer, display, *record, RecordTraces{1, 1, 1, 1},
                            RecordSpan{record->Display_Number}, Footer);
    }
    reportSize(state);
}
BENCHMARK(RecordReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
