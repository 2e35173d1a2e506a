/*
 * Turns a status text into words of the language in use, and passes the save dialog on with the
 * replace question in that language.
 */
#include "vcl/console_window.h"

#include "base/language_entries.h"
#include "vcl/dialogs.h"

namespace {

QString text(std::string_view utf8) {
    // Built from the size and the data, so the view need not end in a null.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
} // namespace

QString ConsoleWindow::wording(const StatusText& text) const {
    switch (text.table) {
    case StatusText::Table::Messages:
        // A plain message has an empty text, so figures are appended only to a labelled one.
        return message(text.entry) + text.text;
    case StatusText::Table::Hints:
        return hint(text.entry);
    case StatusText::Table::None:
        break;
    }
    return text.text;
}

QString ConsoleWindow::chooseFileToWrite(std::string_view filter, std::string_view defaultName,
                                         std::string_view extension) const {
    return ::chooseFileToWrite(text(filter), text(defaultName), extension,
                               message(MessageEntry::ReplaceFileQuestion),
                               message(MessageEntry::ReplaceFileCaption));
}
