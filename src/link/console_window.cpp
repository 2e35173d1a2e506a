/*
 * Asks the user for a file to write. The filter and default name are turned from UTF-8 into window
 * text, and two message entries word the question asked before an existing file is replaced.
 */
#include "link/console_window.h"

#include "vcl/dialogs.h"

namespace {
// Message entries of the question asked before a file is replaced.
constexpr std::size_t ReplaceFileQuestion = 18;
constexpr std::size_t ReplaceFileCaption = 19;

// Uses the view's size, so the text needs no terminating null.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
} // namespace

QString ConsoleWindow::chooseFileToWrite(std::string_view filter, std::string_view defaultName,
                                         std::string_view extension) const {
    return ::chooseFileToWrite(text(filter), text(defaultName), extension,
                               message(ReplaceFileQuestion), message(ReplaceFileCaption));
}
