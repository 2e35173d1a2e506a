#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The buttons of the ribbon whose states the link and the recording set.
enum class ConsoleButton {
    SingleMeasurement,     // "Single Shot"
    ContinuousMeasurement, // "Continuous"
    StopMeasurement,
    StartRecording,
    StopRecording,
};

// Where a status text belongs: the link's state shows on every page, a page's texts only on
// their page, so no page shows what another one did.
enum class StatusScope { Link, MeasurePage, RecordPage, InstrumentPage, TrendPage };

// A status text as it was made: by its entry in the language in use, so that a language
// change shows it again in the new language, or as figures no language changes.
struct StatusText {
    enum class Table { None, Messages, Hints };

    static StatusText message(std::size_t entry) { return {Table::Messages, entry, {}}; }
    static StatusText hint(std::size_t entry) { return {Table::Hints, entry, {}}; }
    static StatusText figures(QString text) { return {Table::None, 0, std::move(text)}; }
    // A message followed by figures: "Log:  Log_20261213_093000.csv".
    static StatusText labelled(std::size_t entry, QString figures) {
        return {Table::Messages, entry, std::move(figures)};
    }

    Table table = Table::None;
    std::size_t entry = 0;
    QString text;
};

// What the window's title names: the measurement or the record shown.
enum class Document { Measurement, Record };

// What the subsystems may ask of the main window. The main window implements it; nothing
// below it knows the window itself.
class ConsoleWindow {
public:
    // The texts of the language in use: messages and hints, by their entry.
    virtual const QString& message(std::size_t entry) const = 0;
    virtual const QString& hint(std::size_t entry) const = 0;
    // A status text in the language in use.
    QString wording(const StatusText& text) const;

    // Status bar panels 0-4: the newest text of each panel for its scope.
    virtual void showStatus(StatusScope scope, int panel, StatusText text) = 0;
    // The progress bar over status panel 1.
    virtual void setProgress(int value) = 0;
    virtual void setProgressMaximum(int maximum) = 0;

    virtual void setButtonEnabled(ConsoleButton button, bool enabled) = 0;
    // While a long export runs: no second export and no recording may start.
    virtual void setExporting(bool exporting) = 0;

    // A file opened: the measurement views drawn again from the measurement shown, once,
    // soon. (A live measurement reaches the window as the console's event.)
    virtual void redrawMeasurement() = 0;
    // While a measurement runs and no answer has come for the answer watchdog's time, the
    // values shown are no longer live: the views show them greyed and say so, until a new
    // measurement (or a file) is shown.
    virtual void showMeasurementStale(bool stale) = 0;
    // A record file opened: the record view shows the window and zoom the file keeps, soon.
    // (A recording's packets reach the window as the console's events.)
    virtual void showOpenedRecord() = 0;
    // The measurement or the record shown is the file at `path` now: opened or saved there.
    virtual void showDocumentFile(Document document, const std::string& path) = 0;

    // The save dialog, the extension rule and, for an existing file, the question whether
    // to replace it: the path to write, or an empty text when the user cancels or says No.
    QString chooseFileToWrite(std::string_view filter, std::string_view defaultName,
                              std::string_view extension) const;

protected:
    ~ConsoleWindow() = default;
};
