/*
 * Prints one page through a QPrinter onto a QtCanvas and, for PDF output, sends the output through
 * an AtomicFile that is committed only after drawing and ending the canvas both succeed. printPage
 * runs the steps in order: set up the PDF target, name the document, use the full page, open the
 * canvas, draw, end the canvas, then place the file. Each error becomes a PrintError that names
 * the printer or the file. The three report functions pass their title and a drawing lambda to
 * printPage.
 */
#include "display/print_job.h"

#include <QPrinter>

#include <memory>

#include "base/file_image.h"
#include "display/qt_canvas.h"

namespace {

std::string quoted(const QString& path) {
    // Wraps the path in double quotes for error messages.
    return "\"" + path.toStdString() + "\"";
}

// A PDF is written to a temporary file beside its place and put there when complete, with
// the mode of the file it replaces, or the one the user's umask gives a new file.
class PdfTarget {
public:
    explicit PdfTarget(QPrinter& printer)
        : printer_(printer), path_(printer.outputFileName()), file_(opened(path_)) {
        // The printer writes to the temporary path. The destructor restores the user's name
        // whether or not place was called.
        printer_.setOutputFileName(QString::fromStdString(file_->temporaryPath()));
    }
    ~PdfTarget() { printer_.setOutputFileName(path_); }
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    void place() {
        try {
            // A failed commit becomes a PrintError naming the user's path, not the temporary one.
            file_->commit();
        } catch (const FileError& error) {
            throw PrintError("Cannot print to " + quoted(path_) + ": " + error.what());
        }
    }

private:
    static std::unique_ptr<AtomicFile> opened(const QString& path) {
        try {
            return std::make_unique<AtomicFile>(path.toStdString());
        } catch (const FileError& error) {
            throw PrintError("Cannot print to " + quoted(path) + ": " + error.what());
        }
    }

    QPrinter& printer_;
    QString path_;
    std::unique_ptr<AtomicFile> file_;
};

} // namespace

void printPage(QPrinter& printer, std::string_view title,
               const std::function<void(Canvas&, const ReportPage&)>& draw) {
    // Taken before PdfTarget swaps the output name, so messages show the user's file.
    const QString where = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                        : printer.printerName();
    std::unique_ptr<PdfTarget> pdf;
    // Only PDF output goes through a temporary file; other formats print directly.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        pdf = std::make_unique<PdfTarget>(printer);
    printer.setDocName(QString::fromUtf8(title.data(), qsizetype(title.size())));
    // The page is laid out on the whole sheet: its own margins lie well inside what
    // printers can print.
    printer.setFullPage(true);
    QtCanvas canvas(printer);
    if (!canvas.isActive())
        throw PrintError("Cannot print on " + quoted(where));
    try {
        draw(canvas, {printer.width(), printer.height()});
    } catch (...) {
        printer.abort();
        canvas.end();
        throw;
    }
    // A failed end throws before place, so the PDF is not committed.
    if (!canvas.end())
        throw PrintError("Cannot finish printing on " + quoted(where));
    if (pdf)
        pdf->place();
}

void printMeasurementReportOn(QPrinter& printer, const DisplayControlType& screen,
                              const SamplingDataType& measurement, const RangeLabels& ranges,
                              const ReportFooter& footer) {
    // The lambda captures by reference, which is safe only because printPage calls it before
    // returning.
    printPage(printer, MeasurementReportTitle, [&](Canvas& canvas, const ReportPage& page) {
        printMeasurementReport(canvas, page, screen, measurement, ranges, footer);
    });
}

void printRecordReportOn(QPrinter& printer, const DisplayControlType& screen,
                         RecordDataType& record, const RecordTraces& traces, RecordSpan span,
                         const ReportFooter& footer) {
    printPage(printer, RecordReportTitle, [&](Canvas& canvas, const ReportPage& page) {
        printRecordReport(canvas, page, screen, record, traces, span, footer);
    });
}

void printTrendReportOn(QPrinter& printer, const DisplayControlType& screen,
                        const TrendScene& scene, const ReportFooter& footer) {
    printPage(printer, TrendReportTitle, [&](Canvas& canvas, const ReportPage& page) {
        printTrendReport(canvas, page, screen, scene, footer);
    });
}
