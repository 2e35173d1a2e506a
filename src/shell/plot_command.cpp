/*
 * Runs the --plot command without a window. requestOf checks the arguments after --plot and builds
 * a PlotRequest. plotCommand then reads the display settings and view options from the settings
 * file and passes the request to one of three drawers, chosen by the input's kind. Each drawer
 * reads its file into memory and hands writePicture a lambda that draws the chosen view on a
 * canvas of the requested size and format. Bad arguments return 2 before any file is touched; an
 * exception from reading, settings or writing becomes one line on errors and status 1.
 */
#include "shell/plot_command.h"

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "base/file_image.h"
#include "display/canvas.h"
#include "display/harmonic_view.h"
#include "display/measurement_page.h"
#include "display/record_navigation.h"
#include "display/record_view.h"
#include "display/trend_view.h"
#include "display/view_export.h"
#include "display/view_settings.h"
#include "files/measurement_file.h"
#include "instrument/range_labels.h"
#include "log/log_reader.h"
#include "log/trend_table.h"
#include "record/record_file.h"
#include "shell/command_line.h"

namespace {

constexpr BoxSize DefaultSize{1280, 720};

enum class PlotView { Waveform, Harmonics, HarmonicTable, Parameters, Record, Trend };

struct ViewName {
    std::string_view name;
    PlotView view;
    StartFileKind input;
};

// Each name ties a view to the kind of file it can draw; requestOf rejects a pair whose kinds
// differ, as "record" with a .vtm input.
constexpr std::array<ViewName, 6> ViewNames{{
    {"waveform", PlotView::Waveform, StartFileKind::Measurement},
    {"harmonics", PlotView::Harmonics, StartFileKind::Measurement},
    {"harmonic-table", PlotView::HarmonicTable, StartFileKind::Measurement},
    {"parameters", PlotView::Parameters, StartFileKind::Measurement},
    {"record", PlotView::Record, StartFileKind::Record},
    {"trend", PlotView::Trend, StartFileKind::Log},
}};

// The harmonic view's pages of the voltage: its chart and its table.
constexpr int VoltageChart = 0;
// Stored into Display_THD_Index by plotMeasurement, so that harmonics and harmonic-table both draw
// through drawHarmonicBox.
constexpr int VoltageTable = 1;

// Exact, case-sensitive match over the six entries: "Waveform" gives nullptr just like an unknown
// name.
const ViewName* viewNamed(std::string_view name) {
    for (const ViewName& view : ViewNames)
        if (view.name == name)
            return &view;
    return nullptr;
}

struct PlotRequest {
    StartFile input;
    const ViewName* view = nullptr;
    std::string output;
    PictureFormat format = PictureFormat::Png;
    BoxSize size = DefaultSize;
};

// The request, or nothing with what is wrong said on `errors`.
std::optional<PlotRequest> requestOf(const std::vector<std::string>& arguments,
                                     std::ostream& errors) {
    // Only two shapes are accepted: three arguments, or five with "--size" fourth; four arguments,
    // or "--size" without a value, fail here.
    const bool sized = arguments.size() == 5 && arguments[3] == "--size";
    if (arguments.size() != 3 && !sized) {
        errors << "voltrane: --plot takes an input file, a view and an output file: "
                  "voltrane --plot INPUT VIEW OUTPUT.{png,svg,pdf} [--size WxH]\n";
        return std::nullopt;
    }
    PlotRequest request;
    // The kind comes from the input's path; a path of no known kind matches none of the views'
    // kinds, so the check below rejects it.
    request.input = startFileOf({arguments[0]});
    request.view = viewNamed(arguments[1]);
    request.output = arguments[2];
    // The checks run in a fixed order, and each stops at its own message: unknown view, then view
    // of another file kind, then output format, then size.
    if (!request.view) {
        errors << "voltrane: \"" << arguments[1]
               << "\" is not a view: waveform, harmonics, harmonic-table, parameters (of a .vtm), "
                  "record (of a .vtr) or trend (of a log .csv)\n";
        return std::nullopt;
    }
    if (request.input.kind != request.view->input) {
        errors << "voltrane: the view " << request.view->name << " is not one of \"" << arguments[0]
               << "\": waveform, harmonics, harmonic-table and parameters are of a measurement "
                  "file (.vtm), record of a record file (.vtr), trend of a log (.csv)\n";
        return std::nullopt;
    }
    const std::optional<PictureFormat> format = pictureFormatOf(request.output);
    if (!format) {
        errors << "voltrane: \"" << request.output
               << "\" names no picture format: its name ends in .png, .svg or .pdf\n";
        return std::nullopt;
    }
    request.format = *format;
    // Without --size the request keeps DefaultSize from its initializer.
    if (sized) {
        const std::optional<BoxSize> size = boxSizeOf(arguments[4]);
        if (!size) {
            errors << "voltrane: \"" << arguments[4]
                   << "\" is not a size: WIDTHxHEIGHT in pixels, each 1 to 20000, as 1920x1080\n";
            return std::nullopt;
        }
        request.size = *size;
    }
    return request;
}

void plotMeasurement(const PlotRequest& request, DisplayControlType display,
                     const ViewOptions& options) {
    SamplingDataType measurement{};
    readMeasurementFile(request.input.path, measurement);
    // No instrument is connected here, so the current ranges keep their design labels.
    const RangeLabels ranges{voltageRangeLabels(), designCurrentRangeLabels()};
    const PlotView view = request.view->view;
    // display is a copy, so choosing the voltage table or chart here leaves the caller's settings
    // as they are.
    display.Display_THD_Index = view == PlotView::HarmonicTable ? VoltageTable : VoltageChart;
    writePicture(
        request.output,
        [&](Canvas& canvas, BoxSize size) {
            // The final else takes both Harmonics and HarmonicTable; Record and Trend never arrive
            // here, because requestOf matched the view to a measurement file.
            if (view == PlotView::Waveform)
                drawWaveBox(canvas, size, display, measurement, options);
            else if (view == PlotView::Parameters)
                drawParameterBox(canvas, size, display, measurement, ranges);
            else
                drawHarmonicBox(canvas, size, upperPlot(size), display, measurement, options);
        },
        request.size, request.format);
}

void plotRecord(const PlotRequest& request, const DisplayControlType& display,
                const ViewOptions& options) {
    // The record image must outlive writePicture, since the lambda draws from a reference into it.
    const auto image = std::make_unique<RecordFileType>();
    readRecordFile(request.input.path, *image);
    RecordDataType& record = image->RecordData;
    RecordNavigation navigation;
    // The navigation is shown the record and then fitted to all of it, so span() covers the whole
    // recording.
    navigation.show(record);
    navigation.fitAll(record);
    writePicture(
        request.output,
        [&](Canvas& canvas, BoxSize size) {
            drawRecordBox(canvas, size, display, record, RecordTraces{},
                          RecordSpan{navigation.span()}, 0, 0, options);
        },
        request.size, request.format);
}

void plotLog(const PlotRequest& request, const DisplayControlType& display) {
    TrendTable table;
    table.append(readLogFile(request.input.path));
    // A fresh TrendWindow over the table gives the log's whole time, drawn with the default traces
    // and English texts.
    const TrendScene scene{table, TrendWindow().shown(table), DefaultTrendTraces, Language::English,
                           std::nullopt};
    writePicture(
        request.output,
        [&](Canvas& canvas, BoxSize size) {
            DisplayTrend(canvas, {0, 0, size.width, size.height}, display, scene);
        },
        request.size, request.format);
}

} // namespace

int plotCommand(const std::vector<std::string>& arguments, const std::string& settingsFile,
                std::ostream& errors) {
    const std::optional<PlotRequest> request = requestOf(arguments, errors);
    if (!request)
        return 2;
    try {
        // Throws when the output would overwrite the input; that is caught below, giving status 1
        // before any settings or files are read.
        refuseOverwritingInput(request->input.path, request->output);
        const SettingsFile settings(settingsFile);
        const DisplayControlType display = displaySettingsOf(settings);
        const ViewOptions options = readViewOptions(settings);
        // requestOf has already matched the kind to a view, so the final else handles only a log.
        if (request->input.kind == StartFileKind::Measurement)
            plotMeasurement(*request, display, options);
        else if (request->input.kind == StartFileKind::Record)
            plotRecord(*request, display, options);
        else
            plotLog(*request, display);
        return 0;
    } catch (const std::exception& error) {
        errors << "voltrane: " << error.what() << '\n';
        return 1;
    }
}
