#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "base/temporary_folder.h"
#include "console/console.h"
#include "console/event_loop.h"
#include "console/windowless.h"
#include "link/traced_simulator.h"
#include "vcl/dialogs.h"

// A console without a window on a settings file of its own, with the shipped language
// files and scripted message boxes, connected to a simulated instrument on its USB port
// (port 7) and idle once its start-up read has been answered.
class BareConsoleFixture : public testing::Test {
protected:
    std::string settingsPath() const { return (folder / "SysSet.ini").string(); }

    ConsoleFiles files() const {
        return {settingsPath(), VOLTRANE_LANGUAGE_SOURCE_FOLDER, std::nullopt};
    }

    void connect(SimulatorOptions options = {}, const std::string& moreSettings = {}) {
        instrument.reset(); // its device and link go before the next one's come
        instrument = std::make_unique<TracedSimulator>(std::move(options));
        std::ofstream(settingsPath(), std::ios::binary)
            << simulatedInstrumentSettings(*instrument->simulator) << moreSettings;
        console = std::make_unique<Console>(files());
        settingsRead = false;
        QObject::connect(console.get(), &Console::settingsRead, [this] { settingsRead = true; });
        console->openLink();
        ASSERT_TRUE(console->port.PortOpen());
        ASSERT_TRUE(runUntil([this] { return settingsRead; }));
        instrument->forget();
    }

    // What the console without a window would have shown.
    const Windowless& shown() const { return *console->windowless(); }

    TemporaryFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TracedSimulator> instrument;
    std::unique_ptr<Console> console;
    bool settingsRead = false;
};
