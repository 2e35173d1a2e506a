#include "console/console.h"

#include <utility>

#include "link/register_map.h"

Console::Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
                 std::string settingsFile, std::optional<SubstitutePort> substitute)
    : window_(window), search(link, window, ports, std::move(settingsFile), std::move(substitute)),
      cycle(link, window, measurement, instrument, recording) {
    // A recording that fails ends the measurement as a stop does.
    recording.setOnFailure([this] { cycle.stopMeasurement(); });
}

void Console::measureOnce() {
    link.Communication_data.CRC_Equal_flag = true;
    cycle.startMeasurement(0);
}

void Console::startContinuous() {
    cycle.startMeasurement(1);
}

void Console::stopMeasuring() {
    cycle.stopMeasurement();
}

void Console::clearIntegration() {
    cycle.sendIntegrationCommand(IntegrationCommand::Clear, TaskClearIntegration,
                                 PointerClearIntegration);
}

void Console::startIntegration() {
    cycle.sendIntegrationCommand(IntegrationCommand::Start, TaskStartIntegration,
                                 PointerStartIntegration);
}

void Console::stopIntegration() {
    cycle.sendIntegrationCommand(IntegrationCommand::Stop, TaskStopIntegration,
                                 PointerStopIntegration);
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
