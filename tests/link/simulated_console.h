#pragma once

#include <memory>
#include <string>

#include "link/traced_simulator.h"
#include "shell/console_fixture.h"

// The console connected to a simulated instrument on its USB port (port 7), idle once the
// start-up reads have been answered. `moreSettings` adds sections to its settings file.
class SimulatedConsoleFixture : public ConsoleFixture {
protected:
    void connect(SimulatorOptions options = {}, const std::string& moreSettings = {}) {
        instrument = std::make_unique<TracedSimulator>(std::move(options));
        writeSettings(simulatedInstrumentSettings(*instrument->simulator) + moreSettings);
        TForm1& form = start();
        ASSERT_TRUE(form.Comm1.PortOpen());
        ASSERT_TRUE(runUntil([&] { return form.Instrument_SetData.MODEL == 20; }));
        instrument->forget();
    }

    std::unique_ptr<TracedSimulator> instrument;
};
