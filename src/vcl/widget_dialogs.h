#pragma once

#include <QColor>

#include "vcl/dialogs.h"

class QPrinter;

// The window's answers: message boxes and file dialogs modal to the active window (at
// start-up, the visible main window) and centred on it.
class WidgetDialogs final : public DialogAnswerer {
public:
    void showMessage(DialogKind kind, const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    QString askText(const QString& prompt, const QString& initial) override;
    QString chooseOpenFileName(const QString& filter, const QString& folder) override;
    QString chooseSaveFileName(const QString& filter, const QString& defaultName) override;
    QString windowTitle() const override;
};

// Dialogs only the window has; a script answers them as it answers the others.
// The printer set-up dialog over `printer`: the machine's printers and printing to a PDF
// file, the page's orientation among the choices; false when it is cancelled.
bool setUpPrinter(QPrinter& printer);
// The colour dialog starting at `initial`; an invalid colour when it is cancelled.
QColor chooseColor(const QColor& initial, const QString& title);
