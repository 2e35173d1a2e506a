/*
 * Routes every dialog through three process-wide pointers. An active script answers first;
 * otherwise the answerer in use answers, and it is the standard-error one by default. The places
 * in use supply and remember folders. ScriptedDialogs and each Scoped class swap their pointer in
 * when constructed and restore the previous one when destroyed, so they nest and must end in the
 * reverse order they began. Open dialogs and chooseFileToWrite tell their choice back through
 * chosenFile; a plain save dialog tells nothing.
 */
#include "vcl/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <utility>

#include "base/file_image.h"

namespace {

// The innermost live script; null when there is none.
ScriptedDialogs* activeScript = nullptr;

// Without a window: each message one line on standard error, every question answered No,
// every file dialog cancelled.
class StandardErrorAnswerer final : public DialogAnswerer {
public:
    void showMessage(DialogKind, const QString& text) override { tell(text); }
    bool askYesNo(const QString& text, const QString&) override {
        tell(text + QStringLiteral(" (answered No: no window to ask in)"));
        return false;
    }
    QString askText(const QString& prompt, const QString&) override {
        tell(prompt + QStringLiteral(" (not answered: no window to ask in)"));
        return {};
    }
    QString chooseOpenFileName(const QString&, const QString&) override { return {}; }
    QString chooseSaveFileName(const QString&, const QString&) override { return {}; }
    QString windowTitle() const override { return {}; }

private:
    // simplified() also makes one line of several.
    static void tell(const QString& text) {
        std::fprintf(stderr, "voltrane: %s\n", qPrintable(text.simplified()));
    }
};

StandardErrorAnswerer standardError;
// The answerer in use until a ScopedDialogAnswerer puts another in its place.
DialogAnswerer* answererInUse = &standardError;
// Null: no folder is remembered and chosen files are told to no one.
FilePlaces* placesInUse = nullptr;

// The path chosen, told to the places in use.
QString chosenFile(const QString& filter, const QString& path) {
    // An empty path, meaning a cancelled dialog, is passed back without being told.
    rememberChosen(filter, path);
    return path;
}

void showMessage(DialogKind kind, const QString& text) {
    if (activeScript != nullptr) {
        // Scripted messages are recorded with the application title and never reach the answerer.
        activeScript->record({kind, ApplicationTitle, text, {}});
        return;
    }
    answererInUse->showMessage(kind, text);
}

QString scriptedFileName(DialogKind kind, const QString& filter, const QString& defaultName,
                         const QString& folder) {
    // Called only while a script is active; file dialogs record an empty title and carry the
    // filter in the text field.
    activeScript->record({kind, {}, filter, defaultName, {}, folder});
    return activeScript->takeFileName();
}

} // namespace

// std::exchange keeps the previous answerer so the destructor can restore it.
ScopedDialogAnswerer::ScopedDialogAnswerer(DialogAnswerer& answerer)
    : outer_(std::exchange(answererInUse, &answerer)) {}

ScopedDialogAnswerer::~ScopedDialogAnswerer() {
    answererInUse = outer_;
}

QString rememberedFolder(const QString& filter) {
    return placesInUse != nullptr ? placesInUse->folderFor(filter) : QString();
}

void rememberChosen(const QString& filter, const QString& path) {
    if (!path.isEmpty() && placesInUse != nullptr)
        placesInUse->chosen(filter, path);
}

ScopedFilePlaces::ScopedFilePlaces(FilePlaces& places)
    : outer_(std::exchange(placesInUse, &places)) {}

ScopedFilePlaces::~ScopedFilePlaces() {
    placesInUse = outer_;
}

void showInformation(const QString& text) {
    showMessage(DialogKind::Information, text);
}

void showWarning(const QString& text) {
    showMessage(DialogKind::Warning, text);
}

void showCritical(const QString& text) {
    showMessage(DialogKind::Critical, text);
}

bool askYesNo(const QString& text, const QString& caption) {
    if (activeScript != nullptr) {
        // Recorded with the caller's caption; with no queued answer the script says No.
        activeScript->record({DialogKind::Question, caption, text, {}});
        return activeScript->takeAnswer();
    }
    return answererInUse->askYesNo(text, caption);
}

QString askText(const QString& prompt, const QString& initial) {
    if (activeScript != nullptr) {
        // The initial text travels in the fileName field of the record.
        activeScript->record({DialogKind::Text, ApplicationTitle, prompt, initial});
        return activeScript->takeText();
    }
    return answererInUse->askText(prompt, initial);
}

QString chooseOpenFileName(const QString& filter) {
    const QString folder = rememberedFolder(filter);
    // A scripted path is told to the places just like one chosen in a dialog.
    if (activeScript != nullptr)
        return chosenFile(filter, scriptedFileName(DialogKind::OpenFile, filter, {}, folder));
    return chosenFile(filter, answererInUse->chooseOpenFileName(filter, folder));
}

QString chooseSaveFileName(const QString& filter, const QString& defaultName) {
    // "report.csv" is bare and starts in the remembered folder; "/tmp/report.csv" keeps its own
    // folder, and no remembered folder is looked up.
    const bool bareName = QFileInfo(defaultName).fileName() == defaultName;
    const QString folder = bareName ? rememberedFolder(filter) : QString();
    if (activeScript != nullptr)
        return scriptedFileName(DialogKind::SaveFile, filter, defaultName, folder);
    // Folder "/home/u/logs" and name "a.csv" start the dialog at "/home/u/logs/a.csv".
    const QString start = folder.isEmpty() ? defaultName : QDir(folder).filePath(defaultName);
    return answererInUse->chooseSaveFileName(filter, start);
}

QString chooseFileToWrite(const QString& filter, const QString& defaultName,
                          std::string_view extension, const QString& replaceQuestion,
                          const QString& replaceCaption) {
    const QString chosen = chooseSaveFileName(filter, defaultName);
    if (chosen.isEmpty())
        return {};
    // The extension rule runs before the existence check, so the question asks about the file that
    // will actually be written.
    const QString path = QString::fromStdString(withExtension(chosen.toStdString(), extension));
    if (QFileInfo::exists(path) && !askYesNo(replaceQuestion, replaceCaption))
        return {};
    // Only a path that passed both steps is remembered.
    return chosenFile(filter, path);
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // "CSV File(.csv)|*.csv|Text|*.txt;*.log" becomes "CSV File(.csv) (*.csv);;Text (*.txt
    // *.log)"; a last description without a pattern is dropped, and an empty filter gives an empty
    // text.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

// Becomes the active script and keeps the outer one to restore.
ScriptedDialogs::ScriptedDialogs() : outer_(std::exchange(activeScript, this)) {}

ScriptedDialogs* ScriptedDialogs::active() {
    return activeScript;
}

ScriptedDialogs::~ScriptedDialogs() {
    activeScript = outer_;
}

void ScriptedDialogs::answerNextQuestion(bool yes) {
    answers_.push_back(yes);
}

void ScriptedDialogs::chooseNextFileName(const QString& path) {
    fileNames_.push_back(path);
}

void ScriptedDialogs::answerNextText(const QString& text) {
    texts_.push_back(text);
}

// Each queue is first in, first out; an empty queue means cancelled.
QString ScriptedDialogs::takeText() {
    if (texts_.empty())
        return {};
    QString text = std::move(texts_.front());
    texts_.pop_front();
    return text;
}

void ScriptedDialogs::chooseNextColor(std::uint32_t argb) {
    colors_.push_back(argb);
}

void ScriptedDialogs::chooseNextPdf(const QString& path, bool landscape) {
    pdfs_.push_back({path, landscape});
}

std::optional<ScriptedDialogs::PdfChoice> ScriptedDialogs::takePdf() {
    if (pdfs_.empty())
        return std::nullopt;
    PdfChoice choice = pdfs_.front();
    pdfs_.pop_front();
    return choice;
}

void ScriptedDialogs::record(ShownDialog dialog) {
    // The window field is filled here from the answerer in use and overrides whatever the caller
    // passed.
    dialog.window = answererInUse->windowTitle();
    shown_.push_back(std::move(dialog));
}

bool ScriptedDialogs::takeAnswer() {
    if (answers_.empty())
        return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

QString ScriptedDialogs::takeFileName() {
    if (fileNames_.empty())
        return {};
    QString path = std::move(fileNames_.front());
    fileNames_.pop_front();
    return path;
}

std::optional<std::uint32_t> ScriptedDialogs::takeColor() {
    if (colors_.empty())
        return std::nullopt;
    const std::uint32_t argb = colors_.front();
    colors_.pop_front();
    return argb;
}
