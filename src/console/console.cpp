/*
 * Builds a console from its parts and turns calls from a window, or from a command without one,
 * into work for the link, the polling cycle and the recording. Both constructors wire the parts in
 * bindParts once every member is made. The windowless one first makes its own Windowless, so that
 * the window, port and instrument references bind to it. Measurement and integration commands go
 * to the cycle, and settings go straight to the link. The Relay turns what the parts report into
 * the console's Qt signals; on the way it keeps the model from a settings answer and stops the
 * measurement when a recording fails.
 */
#include "console/console.h"

#include <QLocale>

#include <algorithm>
#include <iterator>

#include "base/settings.h"
#include "console/windowless.h"
#include "instrument/settings_form.h"
#include "link/register_map.h"
#include "vcl/error_boundary.h"

// The stored Language setting and the id of the system locale's name both go to resolveLanguage,
// which picks the language between them.
Language configuredLanguage(const std::string& settingsFile) {
    const SettingsFile file(settingsFile);
    return resolveLanguage(file.read(Setting::Language),
                           systemLanguageId(QLocale::system().name().toStdString()));
}

// Initialisers run in declaration order: link, measurement and recording are declared before
// search and cycle, so they are already built when handed over; windowless_ stays null here.
Console::Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
                 const ConsoleFiles& files)
    : window_(window), ports_(ports), instrument_(instrument),
      search(link, window_, ports_, files.settingsFile, files.substitute),
      cycle(link, window_, measurement, instrument_, recording) {
    bindParts(files);
}

// windowless_ is declared before the references, so it exists when window_, ports_ and instrument_
// bind to it; its texts come from the language folder in the configured language.
Console::Console(const ConsoleFiles& files)
    : windowless_(std::make_unique<Windowless>(
          loadLanguageTexts(files.languageFolder, configuredLanguage(files.settingsFile)))),
      window_(*windowless_), ports_(*windowless_), instrument_(*windowless_),
      search(link, window_, ports_, files.settingsFile, files.substitute),
      cycle(link, window_, measurement, instrument_, recording) {
    bindParts(files);
}

Console::~Console() = default;

// The parts tell the console what happens; the port's receive event and the timers of the
// cycle and the supervision go to their handlers.
void Console::bindParts(const ConsoleFiles& files) {
    // Every part reports to relay_, which is declared before the parts and so is already built.
    search.setEvents(relay_);
    supervision.setEvents(relay_);
    recording.setEvents(relay_);
    cycle.setEvents(relay_);
    port.SetRThreshold(1);
    // A simulated run's device path is registered under its port number (for SimulatedInstrument,
    // 99), so the search can find it like a system port.
    if (files.substitute)
        port.SetDevicePaths({{files.substitute->number, files.substitute->devicePath}});
    // The cycle's reading of an answer runs inside runReportingErrors, as openLink does with the
    // search.
    port.SetOnReceiveData(
        [this](TComm*) { runReportingErrors([this] { cycle.Comm1ReceiveData(); }); });
    // The lambdas capture this; the timers belong to parts that are members of this console, so
    // they cannot outlive it.
    cycle.Continuous_Read_Timer.SetOnTimer([this] { cycle.Continuous_Read_TimerTimer(); });
    cycle.ReReadTimer.SetOnTimer([this] { cycle.ReReadTimerTimer(); });
    supervision.Norvane_Connection_Timer1.SetOnTimer(
        [this] { supervision.Norvane_Connection_Timer1Timer(); });
    supervision.UsbWatchdog.SetOnTimer([this] { supervision.watchdogTick(); });
    // The link starts with no errors, its pointer on measurement, and the first 64 task flags
    // cleared, so no task is queued.
    CommunicationType& state = link.Communication_data;
    state.Error_Count = 0;
    state.Communication_Pointer = PointerMeasurement;
    std::fill(std::begin(state.Task_flag), std::begin(state.Task_flag) + 64, false);
}

void Console::openLink() {
    runReportingErrors([this] { search.Search_Communication_Port(); });
}

void Console::closeLink() {
    // Only a USB link gets the PauseNotice read; on any other link closing sends nothing.
    if (link.onUsb())
        link.ReadInstrumentCommand(link.instrumentAddress(), Register::PauseNotice,
                                   RegisterCount::OneRegister);
}

void Console::measureOnce() {
    // A single measurement sets CRC_Equal_flag before it starts with 0; startContinuous starts
    // with 1 and leaves the flag as it is.
    link.Communication_data.CRC_Equal_flag = true;
    cycle.startMeasurement(0);
}

void Console::startContinuous() {
    cycle.startMeasurement(1);
}

void Console::stopMeasuring() {
    cycle.stopMeasurement();
}

void Console::writeSettings(const Instrument_SetDataType& settings) {
    // writeImage makes the register block written at Register::Settings; the instrument's
    // acknowledgement comes back as Relay::settingsWritten.
    link.WriteInstrumentBlockByte(link.instrumentAddress(), Register::Settings,
                                  writeImage(settings));
}

void Console::readSettings() {
    link.ReadInstrumentCommand(link.instrumentAddress(), Register::Settings,
                               RegisterCount::SettingsRead);
}

void Console::clearIntegration() {
    // Each command carries its own task flag and pointer, so the cycle can either send it now or
    // queue it.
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
    // The input is settled before the stop, so an answer on its way is taken whole before the
    // recording takes the link.
    cycle.settleInput();
    cycle.stopMeasurement();
    recording.start(choice);
}

void Console::stopRecording() {
    // The recording ends first, then the measurement.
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
    // Only a failed recording stops the measurement here; stopRecording does its own stop.
    if (end == RecordingEnd::Failed)
        console_.cycle.stopMeasurement();
    emit console_.recordingEnded(end, QString::fromUtf8(reason));
}

void Console::Relay::answersOverdue() {
    emit console_.answersOverdue();
}

void Console::Relay::linkStateChanged(LinkState state) {
    emit console_.linkStateChanged(state);
}

void Console::Relay::settingsRead(const SettingsAnswer& answer) {
    // The settings start zeroed and are filled from the answer's image. The model is stored before
    // the signal, so a slot that calls instrumentModel() already sees the new one.
    Instrument_SetDataType settings{};
    takeSettingsImage(settings, answer.image);
    console_.model_ = settings.MODEL;
    emit console_.settingsRead(settings);
}

void Console::Relay::settingsWritten() {
    emit console_.settingsWritten();
}
