#pragma once

#include <QCoreApplication>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ini_store.h"
#include "base/language.h"
#include "base/temporary_folder.h"
#include "console/event_loop.h"
#include "shell/main_window.h"
#include "vcl/dialogs.h"

// A console started on a settings file of its own in a fresh folder, with the shipped
// language files and scripted message boxes.
class ConsoleFixture : public testing::Test {
protected:
    static constexpr int OptionsTab = 1;
    static constexpr int MeasureTab = 2;
    static constexpr int RecordTab = 3;

    std::string settingsPath() const { return (folder / "SysSet.ini").string(); }

    void writeSettings(const std::string& text) const {
        std::ofstream(settingsPath(), std::ios::binary) << text;
    }
    IniFile settings() const { return IniFile(settingsPath()); }

    TForm1& start(std::vector<std::string> arguments = {}) {
        ConsoleSetup setup;
        setup.settingsFile = settingsPath();
        setup.languageFolder = VOLTRANE_LANGUAGE_SOURCE_FOLDER;
        setup.arguments = std::move(arguments);
        setup.substitutePort = substitutePort;
        console = std::make_unique<TForm1>(std::move(setup));
        return *console;
    }

    // The texts of a shipped language file, to compare captions and messages with.
    static LanguageTexts shippedTexts(Language language) {
        return loadLanguageTexts(VOLTRANE_LANGUAGE_SOURCE_FOLDER, language);
    }

    // The pages a user is on when using their buttons: status texts show on their own page.
    void showRecordPage() const { console->ui.sPageControl2->setCurrentIndex(RecordTab); }
    void showInstrumentPage() const {
        console->ui.sPageControl2->setCurrentIndex(OptionsTab);
        console->ui.sSpeedButton1->click();
    }

    // Message boxes shown so far whose text contains `text`.
    std::size_t shownContaining(const QString& text) const {
        std::size_t count = 0;
        for (const ShownDialog& dialog : dialogs.shown())
            if (dialog.text.contains(text))
                ++count;
        return count;
    }

    TemporaryFolder folder;
    std::optional<SubstitutePort> substitutePort; // the port of a simulated run
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> console;
};
