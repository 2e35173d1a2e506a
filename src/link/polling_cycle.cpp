#include "link/polling_cycle.h"

#include <utility>
#include <variant>

#include "base/date_time.h"
#include "base/language_entries.h"
#include "link/instrument_sink.h"
#include "link/recording_sink.h"
#include "serial/comm.h"
#include "serial/link_logging.h"
#include "vcl/console_window.h"
#include "vcl/error_boundary.h"

namespace {

constexpr int CommandPauseMs = 50;

// The receive event's wait before it looks at the queue, by baud rate.
unsigned long receiveWaitMs(TBaudRate rate) {
    switch (rate) {
    case TBaudRate::br4800:
        return 500;
    case TBaudRate::br9600:
        return 250;
    case TBaudRate::br14400:
        return 75;
    default:
        return 0;
    }
}

} // namespace

PollingCycle::PollingCycle(Communication& link, ConsoleWindow& window,
                           SamplingDataType& measurement, InstrumentSink& instrument,
                           RecordingSink& recording)
    : link_(link), window_(window), measurement_(measurement), instrument_(instrument),
      recording_(recording) {
    Continuous_Read_Timer.SetEnabled(false);
    Continuous_Read_Timer.SetInterval(ReadInterval);
    ReReadTimer.SetEnabled(false);
    ReReadTimer.SetInterval(AnswerWatchdogInterval);
    QuietLineTimer.SetEnabled(false);
    QuietLineTimer.SetInterval(QuietLineInterval);
    QuietLineTimer.SetOnTimer([this] { runReportingErrors([this] { lineWentQuiet(); }); });
    for (VclTimer* timer : {&GatherTimer, &CommandPauseTimer})
        timer->SetEnabled(false);
    CommandPauseTimer.SetInterval(CommandPauseMs);
    GatherTimer.SetOnTimer([this] {
        GatherTimer.SetEnabled(false);
        runReportingErrors([this] { takeQueuedInput(); });
    });
    CommandPauseTimer.SetOnTimer([this] {
        CommandPauseTimer.SetEnabled(false);
        runReportingErrors([this] { sendQueuedCommands(); });
    });
}

// Every event takes what is queued and cuts it into answers: each whole answer is decoded
// once, as soon as it is complete, and damaged bytes count as a failed check. An answer
// still arriving waits for the next event, or for the line to go quiet. At a low baud rate
// the bytes are gathered for a while first, with the window going on meanwhile.
void PollingCycle::Comm1ReceiveData() {
    if (link_.onUsb())
        link_.restartUsbWatch();
    if (GatherTimer.Enabled())
        return;
    if (const unsigned long wait = receiveWaitMs(link_.Comm1.BaudRate()); wait > 0) {
        GatherTimer.SetInterval(int(wait));
        GatherTimer.SetEnabled(true);
        return;
    }
    takeQueuedInput();
}

void PollingCycle::takeQueuedInput() {
    TComm& port = link_.Comm1;
    link_.Communication_data.Old_Comm1_DataCount = static_cast<std::int32_t>(port.DataCount2());
    frame(port.takeInput(), false);
    QuietLineTimer.SetEnabled(false);
    QuietLineTimer.SetEnabled(framer_.pending() > 0);
}

void PollingCycle::lineWentQuiet() {
    QuietLineTimer.SetEnabled(false);
    if (link_.Comm1.ReadInDataCount() == 0)
        frame({}, true);
}

// The lengths of the read answers awaited now: the reads not answered yet, and a packet
// while a recording runs.
std::vector<std::size_t> PollingCycle::awaitedLengths() const {
    std::vector<std::size_t> lengths = link_.awaitedAnswers().lengths();
    if (recording_.recording())
        lengths.push_back(AnswerLength::RecordingPacket);
    return lengths;
}

void PollingCycle::frame(std::span<const std::uint8_t> bytes, bool lineQuiet) {
    framer_.setAddresses({link_.instrumentAddress(), BroadcastAddress});
    framer_.expect(awaitedLengths());
    auto pieces = framer_.add(bytes);
    const auto settled = framer_.settle(lineQuiet);
    pieces.insert(pieces.end(), settled.begin(), settled.end());
    // The bar is the measurement's while one is awaited; a recording or an export has it
    // otherwise.
    if (ReReadTimer.Enabled() && !recording_.recording())
        showAnswerProgress(pieces);
    for (const AnswerFramer::Piece& piece : pieces) {
        if (piece.intact)
            takeFrame(piece.bytes);
        else
            dropDamaged(piece.bytes);
    }
}

// The bytes of the answer on its way, or all of an answer just taken: the bar ends full.
void PollingCycle::showAnswerProgress(const std::vector<AnswerFramer::Piece>& pieces) {
    std::size_t shown = framer_.pending();
    for (const AnswerFramer::Piece& piece : pieces)
        if (piece.intact)
            shown = std::max(shown, piece.bytes.size());
    if (shown == 0)
        return;
    const int maximum = link_.Communication_data.MaxRxByte;
    window_.setProgressMaximum(maximum);
    window_.setProgress(std::min(int(shown), maximum));
}

void PollingCycle::settleInput() {
    GatherTimer.SetEnabled(false);
    takeQueuedInput();
}

void PollingCycle::dropDamaged(std::span<const std::uint8_t> stretch) {
    framer_.setAddresses({link_.instrumentAddress(), BroadcastAddress});
    const Damage damage = framer_.damageOf(stretch);
    ++tally_.stretchesDropped[static_cast<std::size_t>(damage)];
    tally_.bytesDropped += stretch.size();
    qCDebug(lcLink) << "dropped" << stretch.size() << "bytes:" << damageName(damage);
    Continuous_Read_Timer.SetEnabled(true);
    link_.Communication_data.CRC_Equal_flag = false;
    // While a measurement is awaited, damage is taken for its answer: the repeat is due.
    if (ReReadTimer.Enabled())
        answerLost_ = true;
    if (recording_.recording())
        recording_.linkFailed(damageName(damage));
}

void PollingCycle::takeFrame(std::span<const std::uint8_t> frame) {
    ++tally_.answersTaken;
    link_.Communication_data.CRC_Equal_flag = true;
    std::optional<std::uint16_t> firstRegister;
    if (frame[1] == FunctionCode::Read)
        if (const auto read = link_.awaitedAnswers().answered(frame.size()))
            firstRegister = read->firstRegister;
    std::visit([this](const auto& answer) { take(answer); }, decodeAnswer(frame, firstRegister));
    Continuous_Read_Timer.SetEnabled(true);
}

void PollingCycle::take(const SettingsAnswer& answer) {
    instrument_.takeSettings(answer);
    events_->settingsRead(answer);
}

void PollingCycle::take(const MeasurementAnswer& answer) {
    if (viewsKept_)
        return;
    answer.applyTo(measurement_);
    measurement_.TestTime = currentDateTime();
    overdueTold_ = false;
    events_->measurementTaken(measurement_);
    window_.showStatus(StatusScope::MeasurePage, 3,
                       StatusText::message(MessageEntry::MeasurementReceived));
    ReReadTimer.SetEnabled(false);
    answerLost_ = false;
}

void PollingCycle::take(const RecordingHeaderAnswer& answer) {
    recording_.takeHeader(answer.header);
}

void PollingCycle::take(const RecordingPacketAnswer& answer) {
    recording_.takePacket(answer.packet);
}

void PollingCycle::take(const OneRegisterAnswer& answer) {
    instrument_.takeOneRegister(answer);
}

// Only the read of the stored phase correction is answered with two registers that mean
// something here; the keep-alive's answer is ignored.
void PollingCycle::take(const TwoRegisterAnswer& answer) {
    if (answer.firstRegister == Register::AngleCalibration)
        instrument_.takeStoredAngle(answer);
}

void PollingCycle::take(const Acknowledgement& answer) {
    if (!answer.writtenRegister)
        return;
    if (answer.writtenRegister == Register::Settings) {
        window_.showStatus(StatusScope::InstrumentPage, 3,
                           StatusText::message(MessageEntry::SettingsSaved));
        window_.setProgress(link_.Communication_data.MaxRxByte);
    }
    instrument_.takeAcknowledgement(*answer.writtenRegister);
    if (answer.writtenRegister == Register::Settings)
        events_->settingsWritten();
}

void PollingCycle::setMeasurementStartEnabled(bool enabled) {
    window_.setButtonEnabled(ConsoleButton::ContinuousMeasurement, enabled);
    window_.setButtonEnabled(ConsoleButton::SingleMeasurement, enabled);
}

void PollingCycle::Continuous_Read_TimerTimer() {
    CommunicationType& cycle = link_.Communication_data;
    Continuous_Read_Timer.SetEnabled(false);
    cycle.commBusy = true;
    const std::uint8_t address = link_.instrumentAddress();
    // The watchdog's repeat is not called off by another answer (a keep-alive's) taken
    // between its tick and this one.
    if (!cycle.CRC_Equal_flag || std::exchange(answerLost_, false)) {
        if (cycle.Communication_Pointer == PointerMeasurement) {
            link_.ReadInstrumentCommand(address, Register::Measurement, RegisterCount::Measurement);
            cycle.commBusy = false;
            ReReadTimer.SetEnabled(true);
        }
        return;
    }
    if (cycle.Task_flag[TaskKeepAlive]) {
        cycle.Task_flag[TaskKeepAlive] = false;
        if (link_.onUsb())
            link_.ReadInstrumentCommand(address, Register::KeepAlive, RegisterCount::KeepAlive);
        CommandPauseTimer.SetEnabled(true);
        return;
    }
    sendQueuedCommands();
}

// The measurement's read (or the end of a single one) once the commands are sent.
void PollingCycle::readMeasurementIfAsked() {
    CommunicationType& cycle = link_.Communication_data;
    const std::uint8_t address = link_.instrumentAddress();
    if (!cycle.Task_flag[TaskMeasurement])
        return;
    if (cycle.Comm_Mode == 1) {
        link_.ReadInstrumentCommand(address, Register::Measurement, RegisterCount::Measurement);
        cycle.commBusy = false;
        cycle.Communication_Pointer = PointerMeasurement;
        ReReadTimer.SetEnabled(true);
        window_.showStatus(StatusScope::MeasurePage, 3,
                           StatusText::message(MessageEntry::AcquiringData));
    } else {
        // The single measurement is finished: nothing is left to stop.
        setMeasurementStartEnabled(true);
        window_.setButtonEnabled(ConsoleButton::StopMeasurement, false);
    }
}

// The integration commands queued while the link was busy, in the order stop, start, clear,
// one at a time with a pause after each; then the measurement's turn.
void PollingCycle::sendQueuedCommands() {
    CommunicationType& cycle = link_.Communication_data;
    const struct {
        TaskFlag flag;
        IntegrationCommand command;
        CommunicationPointer pointer;
    } queued[] = {{TaskStopIntegration, IntegrationCommand::Stop, PointerStopIntegration},
                  {TaskStartIntegration, IntegrationCommand::Start, PointerStartIntegration},
                  {TaskClearIntegration, IntegrationCommand::Clear, PointerClearIntegration}};
    for (const auto& task : queued) {
        if (!cycle.Task_flag[task.flag])
            continue;
        const std::uint8_t value[2] = {std::uint8_t(task.command), 0};
        link_.WriteInstrumentBlockByte(link_.instrumentAddress(), Register::IntegrationDeferred,
                                       value);
        cycle.commBusy = false;
        cycle.Communication_Pointer = task.pointer;
        cycle.Task_flag[task.flag] = false;
        CommandPauseTimer.SetEnabled(true);
        return;
    }
    readMeasurementIfAsked();
}

void PollingCycle::ReReadTimerTimer() {
    ++tally_.readsRepeated;
    link_.Communication_data.CRC_Equal_flag = false;
    answerLost_ = true;
    if (!std::exchange(overdueTold_, true))
        events_->answersOverdue();
    Continuous_Read_Timer.SetEnabled(true);
}

void PollingCycle::startMeasurement(std::uint8_t mode) {
    viewsKept_ = false;
    CommunicationType& cycle = link_.Communication_data;
    cycle.Task_flag[TaskMeasurement] = true;
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::Measurement,
                                RegisterCount::Measurement);
    window_.setProgress(0);
    cycle.commBusy = false;
    cycle.Comm_Mode = mode;
    window_.showStatus(StatusScope::MeasurePage, 3,
                       StatusText::message(MessageEntry::AcquiringData));
    setMeasurementStartEnabled(false);
    window_.setButtonEnabled(ConsoleButton::StopMeasurement, true);
    ReReadTimer.SetEnabled(true);
    link_.restartUsbWatch();
}

void PollingCycle::stopMeasurement() {
    link_.Communication_data.Comm_Mode = 0;
    setMeasurementStartEnabled(true);
    window_.setButtonEnabled(ConsoleButton::StopMeasurement, false);
    ReReadTimer.SetEnabled(false);
    answerLost_ = false;
}

void PollingCycle::sendIntegrationCommand(IntegrationCommand command, TaskFlag pending,
                                          CommunicationPointer pointer) {
    CommunicationType& cycle = link_.Communication_data;
    if (!cycle.commBusy) {
        cycle.Task_flag[pending] = true;
        return;
    }
    const std::uint8_t value[2] = {std::uint8_t(command), 0};
    link_.WriteInstrumentBlockByte(link_.instrumentAddress(), Register::IntegrationImmediate,
                                   value);
    cycle.commBusy = false;
    cycle.Communication_Pointer = pointer;
}
