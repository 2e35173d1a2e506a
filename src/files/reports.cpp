/*
 * Prints the measurement, trend and record reports. Each report sets up a high-resolution QPrinter
 * through the set-up dialog and pauses the instrument link only for the print call. It then draws
 * the report from the data that the ReportHost supplies.
 */
#include "files/reports.h"

#include <QPrinter>

#include "base/file_image.h"
#include "display/print_job.h"
#include "link/link_supervision.h"
#include "vcl/widget_dialogs.h"

Reports::Reports(const SamplingDataType& measurement, RecordDataType& record,
                 LinkSupervision& supervision, const ReportHost& host)
    : measurement_(measurement), record_(record), supervision_(supervision), host_(host) {}

// Only PDF output writes a named file, so only then is the chosen file name compared with each
// file the console opened. refuseOverwritingInput throws on a match, before anything is printed.
bool Reports::setUp(QPrinter& printer) const {
    if (!setUpPrinter(printer))
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        for (const std::string& opened : host_.filesOpened())
            refuseOverwritingInput(opened, printer.outputFileName().toStdString());
    return true;
}

void Reports::printMeasurementReport() {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUp(printer))
        return;
    // The pause begins only after setUp succeeded and ends when the method leaves, by return or by
    // exception.
    LinkSupervision::Pause pause(supervision_);
    printMeasurementReportOn(printer, host_.displayControl(), measurement_, host_.rangeLabels(),
                             host_.reportFooter());
}

void Reports::printTrendReport(const TrendScene& scene) {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUp(printer))
        return;
    LinkSupervision::Pause pause(supervision_);
    // Unlike the other reports, the trend report draws the scene its caller passes in, not data
    // from the host.
    printTrendReportOn(printer, host_.displayControl(), scene, host_.reportFooter());
}

void Reports::printRecordReport() {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUp(printer))
        return;
    LinkSupervision::Pause pause(supervision_);
    printRecordReportOn(printer, host_.displayControl(), record_, host_.recordTraces(),
                        host_.recordSpan(), host_.reportFooter());
}
