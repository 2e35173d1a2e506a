#include "console/console.h"

#include <utility>

Console::Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
                 std::string settingsFile, std::optional<SubstitutePort> substitute)
    : window_(window), search(link, window, ports, std::move(settingsFile), std::move(substitute)),
      cycle(link, window, measurement, instrument, recording) {
    // A recording that fails ends the measurement as a stop does.
    recording.setOnFailure([this] { cycle.stopMeasurement(); });
}

void Console::startRecording(const Recording::Choice& choice) {
    cycle.discardInput();
    cycle.stopMeasurement();
    recording.start(choice);
}

void Console::stopRecording() {
    recording.stop();
    cycle.stopMeasurement();
}
