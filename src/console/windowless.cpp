/*
 * Keeps the reports of a console without a window in plain arrays. The language texts are copied
 * once into QStrings, and every lookup uses at(), so an index out of range throws
 * std::out_of_range.
 */
#include "console/windowless.h"

Windowless::Windowless(const LanguageTexts& texts) {
    // Messages and hints are both copied, entry by entry, for all LanguageTableSize entries.
    for (std::size_t entry = 0; entry < LanguageTableSize; ++entry) {
        messages_[entry] = QString::fromStdString(texts.dString[entry]);
        hints_[entry] = QString::fromStdString(texts.hString[entry]);
    }
}

const QString& Windowless::message(std::size_t entry) const {
    return messages_.at(entry);
}

const QString& Windowless::hint(std::size_t entry) const {
    return hints_.at(entry);
}

// Without pages every scope is shown, so a panel holds its newest text.
void Windowless::showStatus(StatusScope, int panel, StatusText text) {
    // The scope is ignored; panel must lie in 0 to StatusPanels-1 (0 to 4).
    status_.at(std::size_t(panel)) = wording(text);
}

QString Windowless::status(int panel) const {
    return status_.at(std::size_t(panel));
}

void Windowless::setButtonEnabled(ConsoleButton button, bool enabled) {
    // The enum value is the index; ConsoleButtons covers values up to StopRecording.
    buttons_.at(std::size_t(button)) = enabled;
}

bool Windowless::buttonEnabled(ConsoleButton button) const {
    return buttons_.at(std::size_t(button));
}

void Windowless::showPortList(const std::vector<PortListEntry>& entries, int selected) {
    // The whole list is replaced each time, with the selection as given.
    ports_ = entries;
    selectedPort_ = selected;
}
