#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

#include "vcl/console_window.h"

class StatusPanel;

// The texts of the status bar, kept per page as they were made: the page shown shows its
// own and the link's, and a language change shows them all again in the new language.
class StatusBoard {
public:
    static constexpr std::size_t PanelCount = 5;
    using Panels = std::array<StatusPanel*, PanelCount>;
    // The text of an entry in the language in use.
    using Wording = std::function<QString(const StatusText&)>;

    StatusBoard(Panels panels, Wording wording);

    void show(StatusScope scope, int panel, StatusText text);
    // The page now shown; pages with no texts of their own pass StatusScope::Link.
    void showPage(StatusScope page);
    void showLanguage();

    QString shownText(int panel) const;

private:
    static constexpr std::size_t PageCount = 5;
    using PageTexts = std::array<std::optional<StatusText>, PanelCount>;

    void showPanels();
    void showPanel(std::size_t panel);

    Panels panels_;
    Wording wording_;
    std::array<PageTexts, PageCount> pages_{};
    StatusScope shownPage_ = StatusScope::Link;
};
