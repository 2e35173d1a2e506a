/*
 * Keeps the status texts of each scope apart and puts on the panels only what the shown page owns.
 * show stores a text and repaints its panel when that panel is visible; showPage and showLanguage
 * repaint all five panels from the stored texts through the wording function.
 */
#include "shell/status_board.h"

#include <utility>

#include "vcl/status_panel.h"

StatusBoard::StatusBoard(Panels panels, Wording wording)
    : panels_(panels), wording_(std::move(wording)) {}

// A text of the link reaches every page; a page's text only its own.
void StatusBoard::show(StatusScope scope, int panel, StatusText text) {
    // A panel outside 0-4 makes the at() calls below throw std::out_of_range.
    const auto slot = std::size_t(panel);
    if (scope == StatusScope::Link) {
        for (PageTexts& page : pages_)
            page.at(slot) = text;
    } else {
        pages_.at(std::size_t(scope)).at(slot) = std::move(text);
    }
    if (scope == StatusScope::Link || scope == shownPage_)
        showPanel(slot);
}

void StatusBoard::showPage(StatusScope page) {
    shownPage_ = page;
    showPanels();
}

void StatusBoard::showLanguage() {
    showPanels();
}

void StatusBoard::showPanels() {
    for (std::size_t panel = 0; panel < PanelCount; ++panel)
        showPanel(panel);
}

QString StatusBoard::shownText(int panel) const {
    return panels_.at(std::size_t(panel))->text();
}

void StatusBoard::showPanel(std::size_t panel) {
    // A panel that never got a text for this page shows empty.
    const std::optional<StatusText>& text = pages_.at(std::size_t(shownPage_)).at(panel);
    panels_.at(panel)->showText(text ? wording_(*text) : QString());
}
