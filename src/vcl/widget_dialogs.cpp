/*
 * Answers the console's dialogs with Qt's standard dialogs. Each dialog gets dialogParent as its
 * parent, so it is modal to the window in front and centred on it. chooseColor and setUpPrinter
 * first check for an active ScriptedDialogs; when there is one, they record the request and use
 * the answer it has ready instead of showing anything. Printer set-up starts in a remembered
 * folder for PDF files, and when the output is a PDF it remembers the file that was chosen.
 */
#include "vcl/widget_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The window a dialog stands over and is centred on: the active one, else the console's
// visible main window (at start-up nothing is active yet).
QWidget* dialogParent() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // topLevelWidgets also returns hidden windows and windows of other types, so only a visible
    // one of type Qt::Window qualifies; with none, the dialog has no parent.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

QMessageBox::Icon iconOf(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Critical:
        return QMessageBox::Critical;
    // Any other kind gets the information icon.
    default:
        return QMessageBox::Information;
    }
}

} // namespace

void WidgetDialogs::showMessage(DialogKind kind, const QString& text) {
    QMessageBox box(iconOf(kind), ApplicationTitle, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    // Any result other than Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

QString WidgetDialogs::askText(const QString& prompt, const QString& initial) {
    // A cancelled input dialog gives a null string.
    return QInputDialog::getText(dialogParent(), ApplicationTitle, prompt, QLineEdit::Normal,
                                 initial);
}

QString WidgetDialogs::chooseOpenFileName(const QString& filter, const QString& folder) {
    // The empty caption leaves the title to the file dialog.
    return QFileDialog::getOpenFileName(dialogParent(), {}, folder, qtFileFilter(filter));
}

// The console asks its own question before it replaces a file.
QString WidgetDialogs::chooseSaveFileName(const QString& filter, const QString& defaultName) {
    return QFileDialog::getSaveFileName(dialogParent(), {}, defaultName, qtFileFilter(filter),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

QString WidgetDialogs::windowTitle() const {
    const QWidget* parent = dialogParent();
    // With no window to stand over, the title is empty.
    return parent != nullptr ? parent->windowTitle() : QString();
}

QColor chooseColor(const QColor& initial, const QString& title) {
    if (ScriptedDialogs* script = ScriptedDialogs::active()) {
        script->record({DialogKind::Color, title, {}, {}});
        const std::optional<std::uint32_t> argb = script->takeColor();
        // When the script has no colour left, the call counts as cancelled and returns an invalid
        // colour.
        return argb ? QColor::fromRgba(*argb) : QColor();
    }
    return QColorDialog::getColor(initial, dialogParent(), title);
}

bool setUpPrinter(QPrinter& printer) {
    const QString pdfFilter =
        QString::fromUtf8(PdfFileFilter.data(), qsizetype(PdfFileFilter.size()));
    const QString folder = rememberedFolder(pdfFilter);
    if (ScriptedDialogs* script = ScriptedDialogs::active()) {
        // The recorded request carries the folder the real dialog would start in.
        script->record({DialogKind::Printer, {}, {}, {}, {}, folder});
        const std::optional<ScriptedDialogs::PdfChoice> pdf = script->takePdf();
        // With no PDF answer in the script, the call counts as cancelled and the printer is left
        // unchanged.
        if (!pdf)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf->path);
        printer.setPageOrientation(pdf->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    } else {
        // The printer keeps its file name but moves it into the remembered folder, and
        // "Report.pdf" is used when it has no name yet. With no remembered folder, the printer's
        // own name is left as it is.
        if (!folder.isEmpty()) {
            const QString name = QFileInfo(printer.outputFileName()).fileName();
            printer.setOutputFileName(
                QDir(folder).filePath(name.isEmpty() ? QStringLiteral("Report.pdf") : name));
        }
        QPrintDialog dialog(&printer, dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // Only PDF output is remembered; printing to a device changes nothing. Every scripted answer
    // takes this branch.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        rememberChosen(pdfFilter, printer.outputFileName());
    return true;
}
