/*
 * Writes a PDF report of a measurement, record or log file without a window. reportPdfCommand
 * refuses an output that would overwrite the input and takes the file kind from the path. It then
 * sets up a high-resolution PDF printer in the requested orientation and reads the footer, with
 * today's date, from the settings file. One of three functions reads the file and prints its
 * report using the display settings from the same file. Every shown failure gives one line on
 * errors and status 1.
 */
#include "shell/report_command.h"

#include <QPrinter>

#include <exception>
#include <memory>

#include "base/file_image.h"
#include "display/print_job.h"
#include "display/view_settings.h"
#include "files/measurement_file.h"
#include "instrument/range_labels.h"
#include "log/log_reader.h"
#include "log/trend_table.h"
#include "record/record_file.h"
#include "shell/command_line.h"
#include "vcl/date_time_text.h"

namespace {

void printMeasurement(QPrinter& printer, const std::string& input, const SettingsFile& file,
                      const ReportFooter& footer) {
    SamplingDataType measurement{};
    readMeasurementFile(input, measurement);
    printMeasurementReportOn(printer, displaySettingsOf(file), measurement,
                             {voltageRangeLabels(), designCurrentRangeLabels()}, footer);
}

void printRecord(QPrinter& printer, const std::string& input, const SettingsFile& file,
                 const ReportFooter& footer) {
    const auto image = std::make_unique<RecordFileType>();
    readRecordFile(input, *image);
    printRecordReportOn(printer, displaySettingsOf(file), image->RecordData, RecordTraces{},
                        RecordSpan{image->RecordData.Display_Number}, footer);
}

// A log's whole time with the page's first traces.
void printLog(QPrinter& printer, const std::string& input, const SettingsFile& file,
              const ReportFooter& footer) {
    TrendTable table;
    table.append(readLogFile(input));
    printTrendReportOn(
        printer, displaySettingsOf(file),
        {table, TrendWindow().shown(table), DefaultTrendTraces, Language::English, std::nullopt},
        footer);
}

} // namespace

int reportPdfCommand(const std::string& input, const std::string& output, bool landscape,
                     const std::string& settingsFile, std::ostream& errors) {
    // Checked before the printer is created, so no PDF is opened when input and output name the
    // same file.
    try {
        refuseOverwritingInput(input, output);
    } catch (const FileError& error) {
        errors << "voltrane: " << error.what() << '\n';
        return 1;
    }
    const StartFile file = startFileOf({input});
    // An input of no known kind is status 1 here, unlike plotCommand, which reports such an
    // argument with 2.
    if (file.kind == StartFileKind::None) {
        errors << "voltrane: cannot report \"" << input
               << "\": not a measurement file (.vtm), a record file (.vtr) or a log (.csv)\n";
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(output));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const SettingsFile settings(settingsFile);
    const ReportFooter footer = readReportFooter(settings, todayText().toStdString());
    // Exceptions from reading the file or printing the report are caught here and reported as one
    // line on errors with status 1.
    try {
        if (file.kind == StartFileKind::Measurement)
            printMeasurement(printer, file.path, settings, footer);
        else if (file.kind == StartFileKind::Record)
            printRecord(printer, file.path, settings, footer);
        else
            printLog(printer, file.path, settings, footer);
        return 0;
    } catch (const std::exception& error) {
        errors << "voltrane: " << error.what() << '\n';
        return 1;
    }
}
