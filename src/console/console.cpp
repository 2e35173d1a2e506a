#include "console/console.h"

#include <utility>

#include "link/register_map.h"

Console::Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
                 std::string settingsFile, std::optional<SubstitutePort> substitute)
    : window_(window), search(link, window, ports, std::move(settingsFile), std::move(substitute)),
      cycle(link, window, measurement, instrument, recording) {
    search.setEvents(relay_);
    supervision.setEvents(relay_);
    recording.setEvents(relay_);
    cycle.setEvents(relay_);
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

void Console::Relay::measurementTaken(const SamplingDataType& taken) {
    emit console_.measurementTaken(taken, QDateTime::currentDateTime());
}

void Console::Relay::recordingHeaderTaken() {
    emit console_.recordingHeaderTaken();
}

void Console::Relay::packetStored(std::uint32_t firstSample, std::uint32_t samples) {
    emit console_.packetStored(firstSample, samples);
}

// A recording that fails ends the measurement as a stop does.
void Console::Relay::recordingEnded(RecordingEnd end, const char* reason) {
    if (end == RecordingEnd::Failed)
        console_.cycle.stopMeasurement();
    emit console_.recordingEnded(end, QString::fromUtf8(reason));
}

void Console::Relay::linkStateChanged(LinkState state) {
    emit console_.linkStateChanged(state);
}

void Console::Relay::settingsRead(const SettingsAnswer& answer) {
    Instrument_SetDataType settings{};
    takeSettingsImage(settings, answer.image);
    emit console_.settingsRead(settings);
}

void Console::Relay::settingsWritten() {
    emit console_.settingsWritten();
}
