#include "display/print_job.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "display/qt_canvas.h"

namespace {

std::string quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

// A PDF is written to a temporary file beside its place and put there when complete.
class PdfTarget {
public:
    explicit PdfTarget(QPrinter& printer) : printer_(printer), path_(printer.outputFileName()) {
        QTemporaryFile temporary(QFileInfo(path_).absolutePath() + QStringLiteral("/.") +
                                 QFileInfo(path_).fileName() + QStringLiteral(".XXXXXX"));
        temporary.setAutoRemove(false);
        if (!temporary.open())
            throw PrintError("Cannot print to " + quoted(path_) + ": " +
                             temporary.errorString().toStdString());
        temporaryPath_ = temporary.fileName();
        printer_.setOutputFileName(temporaryPath_);
    }
    ~PdfTarget() {
        printer_.setOutputFileName(path_);
        if (!placed_)
            QFile::remove(temporaryPath_);
    }
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    void place() {
        const QByteArray from = QFile::encodeName(temporaryPath_);
        const QByteArray to = QFile::encodeName(path_);
        if (std::rename(from.constData(), to.constData()) != 0)
            throw PrintError("Cannot print to " + quoted(path_) + ": " + std::strerror(errno));
        placed_ = true;
    }

private:
    QPrinter& printer_;
    QString path_;
    QString temporaryPath_;
    bool placed_ = false;
};

} // namespace

void printPage(QPrinter& printer, std::string_view title,
               const std::function<void(Canvas&, const ReportPage&)>& draw) {
    const QString where = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                        : printer.printerName();
    std::unique_ptr<PdfTarget> pdf;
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
    if (!canvas.end())
        throw PrintError("Cannot finish printing on " + quoted(where));
    if (pdf)
        pdf->place();
}

void printMeasurementReportOn(QPrinter& printer, const DisplayControlType& screen,
                              const SamplingDataType& measurement, const RangeLabels& ranges,
                              const ReportFooter& footer) {
    printPage(printer, MeasurementReportTitle, [&](Canvas& canvas, const ReportPage& page) {
        printMeasurementReport(canvas, page, screen, measurement, ranges, footer);
    });
}

void printRecordReportOn(QPrinter& printer, const DisplayControlType& screen,
                         RecordDataType& record, const RecordTraces& traces,
                         const ReportFooter& footer) {
    printPage(printer, RecordReportTitle, [&](Canvas& canvas, const ReportPage& page) {
        printRecordReport(canvas, page, screen, record, traces, footer);
    });
}
