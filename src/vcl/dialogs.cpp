#include "vcl/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include <utility>

#include "base/file_image.h"

namespace {

ScriptedDialogs* activeScript = nullptr;

// The window a dialog stands over and is centred on: the active one, else the console's
// visible main window (at start-up nothing is active yet).
QWidget* dialogParent() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

void showMessage(QMessageBox::Icon icon, DialogKind kind, const QString& text) {
    if (activeScript != nullptr) {
        activeScript->record({kind, ApplicationTitle, text, {}});
        return;
    }
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

QString scriptedFileName(DialogKind kind, const QString& filter, const QString& defaultName) {
    activeScript->record({kind, {}, filter, defaultName});
    return activeScript->takeFileName();
}

} // namespace

void showInformation(const QString& text) {
    showMessage(QMessageBox::Information, DialogKind::Information, text);
}

void showWarning(const QString& text) {
    showMessage(QMessageBox::Warning, DialogKind::Warning, text);
}

void showCritical(const QString& text) {
    showMessage(QMessageBox::Critical, DialogKind::Critical, text);
}

bool askYesNo(const QString& text, const QString& caption) {
    if (activeScript != nullptr) {
        activeScript->record({DialogKind::Question, caption, text, {}});
        return activeScript->takeAnswer();
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    return box.exec() == QMessageBox::Yes;
}

QString chooseOpenFileName(const QString& filter) {
    if (activeScript != nullptr)
        return scriptedFileName(DialogKind::OpenFile, filter, {});
    return QFileDialog::getOpenFileName(dialogParent(), {}, {}, qtFileFilter(filter));
}

QString chooseSaveFileName(const QString& filter, const QString& defaultName) {
    if (activeScript != nullptr)
        return scriptedFileName(DialogKind::SaveFile, filter, defaultName);
    // The console asks its own question before it replaces a file.
    return QFileDialog::getSaveFileName(dialogParent(), {}, defaultName, qtFileFilter(filter),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

QString chooseFileToWrite(const QString& filter, const QString& defaultName,
                          std::string_view extension, const QString& replaceQuestion,
                          const QString& replaceCaption) {
    const QString chosen = chooseSaveFileName(filter, defaultName);
    if (chosen.isEmpty())
        return {};
    const QString path = QString::fromStdString(withExtension(chosen.toStdString(), extension));
    if (QFileInfo::exists(path) && !askYesNo(replaceQuestion, replaceCaption))
        return {};
    return path;
}

QColor chooseColor(const QColor& initial, const QString& title) {
    if (activeScript != nullptr) {
        activeScript->record({DialogKind::Color, title, {}, {}});
        return activeScript->takeColor();
    }
    return QColorDialog::getColor(initial, dialogParent(), title);
}

bool setUpPrinter(QPrinter& printer) {
    if (activeScript != nullptr) {
        activeScript->record({DialogKind::Printer, {}, {}, {}});
        const std::optional<ScriptedDialogs::PdfChoice> pdf = activeScript->takePdf();
        if (!pdf)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf->path);
        printer.setPageOrientation(pdf->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return true;
    }
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

ScriptedDialogs::ScriptedDialogs() : outer_(std::exchange(activeScript, this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    activeScript = outer_;
}

void ScriptedDialogs::answerNextQuestion(bool yes) {
    answers_.push_back(yes);
}

void ScriptedDialogs::chooseNextFileName(const QString& path) {
    fileNames_.push_back(path);
}

void ScriptedDialogs::chooseNextColor(const QColor& color) {
    colors_.push_back(color);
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
    if (const QWidget* parent = dialogParent())
        dialog.window = parent->windowTitle();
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

QColor ScriptedDialogs::takeColor() {
    if (colors_.empty())
        return {};
    const QColor color = colors_.front();
    colors_.pop_front();
    return color;
}
