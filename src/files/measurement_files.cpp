/*
 * Connects the measurement page's file buttons to the file dialogs, the measurement file format
 * and CSV export. The measurement record it works on is shared by reference with the window and
 * the polling cycle.
 */
#include "files/measurement_files.h"

#include "base/csv_text.h"
#include "base/language_entries.h"
#include "files/measurement_csv.h"
#include "files/measurement_file.h"
#include "link/polling_cycle.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"

MeasurementFiles::MeasurementFiles(SamplingDataType& measurement, ConsoleWindow& window,
                                   PollingCycle& cycle)
    : measurement_(measurement), window_(window), cycle_(cycle) {}

// A cancelled dialog gives an empty path and does nothing. The window names the file as the
// measurement's document only after the write returns, so a FileError skips that.
void MeasurementFiles::save() {
    const QString path = window_.chooseFileToWrite(
        MeasurementFileFilter, MeasurementFileDefaultName, MeasurementFileExtension);
    if (path.isEmpty())
        return;
    writeMeasurementFile(path.toStdString(), measurement_);
    window_.showDocumentFile(Document::Measurement, path.toStdString());
}

void MeasurementFiles::open() {
    const QString path = chooseOpenFileName(QString::fromUtf8(MeasurementFileFilter));
    if (!path.isEmpty())
        openMeasurementFile(path.toStdString());
}

// The read comes first and throws before anything changes. Only a successful read records the file
// name, stops a continuous measurement and redraws the views.
void MeasurementFiles::openMeasurementFile(const std::string& path) {
    readMeasurementFile(path, measurement_);
    openedFile_ = path;
    window_.showDocumentFile(Document::Measurement, path);
    // The next result of a running continuous measurement would overwrite the loaded record, so
    // the measurement is stopped and the status panel gives the reason.
    if (cycle_.measuringContinuously()) {
        cycle_.stopMeasurement();
        window_.showStatus(StatusScope::MeasurePage, 3,
                           StatusText::message(MessageEntry::StoppedForFile));
    }
    cycle_.keepTheViews();
    window_.showMeasurementStale(false);
    window_.redrawMeasurement();
}

// An empty path from the dialog writes nothing; a FileError from writing reaches the caller.
void MeasurementFiles::exportCsv() {
    const QString path =
        window_.chooseFileToWrite(CsvFileFilter, MeasurementCsvDefaultName, CsvFileExtension);
    if (!path.isEmpty())
        writeMeasurementCsv(path.toStdString(), measurement_);
}
