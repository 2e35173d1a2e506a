// The status bar shows each text on the page it belongs to, in the language in use.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolButton>

#include <string>

#include "shell/console_fixture.h"
#include "shell/frame_options.h"

namespace {

// The five pages a test can switch to; AllPages holds each of them once, in the order the scope
// test visits them.
enum class Page { About, Instrument, Software, Measure, Record };
constexpr Page AllPages[] = {Page::About, Page::Instrument, Page::Software, Page::Measure,
                             Page::Record};
// Index of the options page's language combo box that chooseLanguage selects; English below is
// another index into that box.
constexpr int SimplifiedChinese = 0;
constexpr int English = 2;
// Index into the console's dString message table, the same index that showStatus is given through
// StatusText::message.
constexpr std::size_t Reconnected = 30;
constexpr std::size_t MeasurementTaken = 14;

class StatusBarTest : public ConsoleFixture {
protected:
    // How the test gets to each page: About selects tab 0 and then clicks sSpeedButton15, Software
    // selects OptionsTab and clicks sSpeedButton2, Measure only selects its tab, and Instrument
    // and Record use the fixture's own helpers.
    void show(Page page) const {
        Ui::TForm1& ui = console->ui;
        switch (page) {
        case Page::About:
            ui.sPageControl2->setCurrentIndex(0);
            ui.sSpeedButton15->click();
            break;
        case Page::Instrument:
            showInstrumentPage();
            break;
        case Page::Software:
            ui.sPageControl2->setCurrentIndex(OptionsTab);
            ui.sSpeedButton2->click();
            break;
        case Page::Measure:
            ui.sPageControl2->setCurrentIndex(MeasureTab);
            break;
        case Page::Record:
            showRecordPage();
            break;
        }
    }
    // After setting the index it calls the change handler itself, so the language is switched
    // before the next line runs.
    void chooseLanguage(int language) const {
        console->Frame_Options->ui.sComboBox4->setCurrentIndex(language);
        console->Frame_Options->sComboBox4Change();
    }
};

// name labels failure messages and becomes the suffix of the test name; shownOn lists the pages on
// which panel 3 must show the text.
struct ScopeCase {
    const char* name;
    StatusScope scope;
    std::vector<Page> shownOn;
};

class StatusScopeTest : public StatusBarTest, public testing::WithParamInterface<ScopeCase> {};

// A text shows on its pages, and again when the user comes back to one of them.
TEST_P(StatusScopeTest, ATextShowsOnlyOnItsPages) {
    start();
    const ScopeCase& c = GetParam();
    const QString text = QStringLiteral("Total Sampling Points: 4096");
    console->showStatus(c.scope, 3, StatusText::figures(text));
    for (int round = 0; round < 2; ++round)
        for (const Page page : AllPages) {
            show(page);
            // Example: in the Measure case the text must be on panel 3 on Page::Measure, and on
            // Page::Record panel 3 must read as an empty QString.
            const bool own = std::find(c.shownOn.begin(), c.shownOn.end(), page) != c.shownOn.end();
            EXPECT_EQ(console->statusText(3), own ? text : QString())
                << c.name << " on page " << int(page);
        }
}

// The Link case lists all five pages, so a link text must survive every page switch; each case is
// named after its name field, such as Scopes/StatusScopeTest.ATextShowsOnlyOnItsPages/Measure.
INSTANTIATE_TEST_SUITE_P(
    Scopes, StatusScopeTest,
    testing::Values(ScopeCase{"Link",
                              StatusScope::Link,
                              {Page::About, Page::Instrument, Page::Software, Page::Measure,
                               Page::Record}},
                    ScopeCase{"Measure", StatusScope::MeasurePage, {Page::Measure}},
                    ScopeCase{"Record", StatusScope::RecordPage, {Page::Record}},
                    ScopeCase{"Instrument", StatusScope::InstrumentPage, {Page::Instrument}}),
    [](const testing::TestParamInfo<ScopeCase>& test) { return std::string(test.param.name); });

// The link's newest text stands beside a page's own on the same panel: whichever came last.
TEST_F(StatusBarTest, ThePageShowsTheNewerOfItsOwnAndTheLinksText) {
    start();
    show(Page::Instrument);
    // Trace: the page's message 5 is replaced on panel 0 by the link's Reconnected, the page's
    // message 5 sent again wins, and on Measure, which has no text of its own here, the link's
    // Reconnected shows.
    console->showStatus(StatusScope::InstrumentPage, 0, StatusText::message(5));
    console->showStatus(StatusScope::Link, 0, StatusText::message(Reconnected));
    EXPECT_EQ(console->statusText(0), console->dString[Reconnected]);
    console->showStatus(StatusScope::InstrumentPage, 0, StatusText::message(5));
    EXPECT_EQ(console->statusText(0), console->dString[5]);
    show(Page::Measure);
    EXPECT_EQ(console->statusText(0), console->dString[Reconnected]);
}

// Texts shown and texts kept for another page are worded in the new language; figures stay.
TEST_F(StatusBarTest, ALanguageChangeWordsEveryTextAgain) {
    // The setting is written before start, so the console comes up with language 0; the ASSERT
    // below confirms this by matching the Chinese text table.
    writeSettings("[Language]\nLanguage=0\n");
    start();
    // The tables are loaded apart from the console, so the expected wording does not come from the
    // code under test.
    const LanguageTexts chinese = shippedTexts(Language::SimplifiedChinese);
    const LanguageTexts english = shippedTexts(Language::English);
    show(Page::Measure);
    console->showStatus(StatusScope::Link, 0, StatusText::message(Reconnected));
    console->showStatus(StatusScope::MeasurePage, 3, StatusText::message(MeasurementTaken));
    // This hint is kept for the Record page and is only checked after switching there, so it tests
    // a text that was re-worded while it was not on screen.
    console->showStatus(StatusScope::RecordPage, 4, StatusText::hint(15));
    console->showStatus(StatusScope::MeasurePage, 2, StatusText::figures("Test Time: 1 Jan"));
    ASSERT_EQ(console->statusText(0), QString::fromStdString(chinese.dString[Reconnected]));
    chooseLanguage(English);
    EXPECT_EQ(console->statusText(0), QString::fromStdString(english.dString[Reconnected]));
    EXPECT_EQ(console->statusText(3), QString::fromStdString(english.dString[MeasurementTaken]));
    EXPECT_EQ(console->statusText(2), "Test Time: 1 Jan");
    show(Page::Record);
    EXPECT_EQ(console->statusText(4), QString::fromStdString(english.hString[15]));
    // Switching back re-words the kept hint again, so the change works in both directions.
    chooseLanguage(SimplifiedChinese);
    EXPECT_EQ(console->statusText(4), QString::fromStdString(chinese.hString[15]));
}

} // namespace
