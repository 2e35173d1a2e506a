// Taking the instrument's answers, and the polling cycle that keeps measurements coming.
#include <QProgressBar>
#include <QThread>

#include <cstring>

#include "base/date_time.h"
#include "record/frame_record.h"
#include "serial/comm.h"
#include "vcl/dialogs.h"
#include "shell/frame_options.h"
#include "shell/main_window.h"

namespace {

// Sleep after the keep-alive read and after each integration command, before the next write. It
// blocks the thread running the timer.
constexpr unsigned long CommandPauseMs = 50;
// Interval restored on Frame_Options->Timer1 once a recording on the USB port is complete.
constexpr int UsbWatchdogInterval = 100;

// The receive event's wait before it looks at the queue, by baud rate.
unsigned long receiveWaitMs(TBaudRate rate) {
    // At lower rates the event waits longer, so more of an answer is queued before it is read.
    // Example: 9600 baud waits 250 ms; 19200 and above do not wait.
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

// Every event takes what is queued and cuts it into answers: each whole answer is decoded
// once, as soon as it is complete, and damaged bytes count as a failed check. An answer
// still arriving waits for the next event; once two events in a row have seen the same
// number of bytes queued the line is quiet, and what cannot be an answer any more is
// given up.
void TForm1::Comm1ReceiveData() {
    CommunicationType& cycle = Link.Communication_data;
    // On the USB port, any receive event resets both USB watch counters.
    if (Link.CommPortType == 1)
        Link.UsbConnCounter = Link.UsbResetcount = 0;
    if (const unsigned long wait = receiveWaitMs(Comm1.BaudRate()); wait > 0)
        QThread::msleep(wait);
    const auto count = static_cast<std::int32_t>(Comm1.DataCount2());
    // Example: if the event before saw 40 bytes queued and this one also sees 40, nothing new
    // arrived and the line counts as quiet.
    const bool lineQuiet = count == cycle.Old_Comm1_DataCount;
    cycle.Old_Comm1_DataCount = count;
    // A backlog beyond the read buffer is discarded by the port, which then hands back its
    // previous read; that read has been taken already.
    const std::uint32_t queued = Comm1.ReadInDataCount();
    const std::uint8_t* bytes = nullptr;
    const std::uint32_t last = Comm1.ReadInputByte(bytes);
    // last is the index of the final byte, hence the length last+1. A stale read (nothing queued,
    // or more than INPUTBUFFERSIZE) adds an empty span, so settle still runs and can give up on
    // bytes once the line is quiet.
    const bool fresh = queued > 0 && queued <= INPUTBUFFERSIZE;
    // The addresses are set on every event, because the instrument address can change with the
    // settings.
    framer_.setAddresses({Link.InstrumentAddress, BroadcastAddress});
    auto pieces = framer_.add(fresh ? std::span(bytes, std::size_t(last) + 1)
                                    : std::span<const std::uint8_t>());
    // MaxRxByte is clamped at 0 before conversion, so a negative value cannot wrap to a huge
    // awaited length.
    const auto settled = framer_.settle(std::size_t(std::max(cycle.MaxRxByte, 0)), lineQuiet);
    pieces.insert(pieces.end(), settled.begin(), settled.end());
    // The progress bar shows partial answers only outside a recording; during a recording,
    // takeRecordingPacket drives it.
    if (Record_RUN == 0 && framer_.pending() > 0) {
        sProgressBar1->setMaximum(cycle.MaxRxByte);
        sProgressBar1->setValue(int(framer_.pending()));
    }
    // Pieces are handled in arrival order, whether intact or damaged.
    for (const AnswerFramer::Piece& piece : pieces) {
        if (piece.intact)
            takeAnswer(piece.bytes);
        else
            answerFailed();
    }
}

// The cycle restarts with the check flag false, so the next tick repeats the measurement read if
// that is what was awaited. During a recording, a failure also calls sSpeedButton25Click and asks
// the user to restart.
void TForm1::answerFailed() {
    Continuous_Read_Timer.SetEnabled(true);
    Link.Communication_data.CRC_Equal_flag = false;
    if (Record_RUN == 1) {
        sSpeedButton25Click();
        showInformation(QStringLiteral("Communication error, please restart!"));
    }
}

// An intact answer is copied into ByteRecieve and sorted by its function code, the second byte.
// Any other code is ignored, but the cycle timer is still restarted.
void TForm1::takeAnswer(std::span<const std::uint8_t> answer) {
    std::copy(answer.begin(), answer.end(), Link.ByteRecieve.begin());
    Link.Communication_data.CRC_Equal_flag = true;
    if (answer[1] == FunctionCode::Read)
        dispatchRead(answer.size());
    else if (answer[1] == FunctionCode::WriteAcknowledge)
        dispatchAcknowledge();
    Continuous_Read_Timer.SetEnabled(true);
}

void TForm1::dispatchRead(std::size_t length) {
    // Payloads start after the answer's first three bytes. Read answers are told apart only by
    // their total length.
    const std::uint8_t* payload = Link.ByteRecieve.data() + 3;
    switch (length) {
    case AnswerLength::RecordingHeader:
        takeRecordingHeader();
        break;
    case AnswerLength::Settings:
        std::memcpy(&Instrument_SetData, payload, SettingsReadBytes);
        break;
    case AnswerLength::Measurement:
        takeMeasurement();
        break;
    case AnswerLength::RecordingPacket:
        takeRecordingPacket();
        break;
    default:
        break;
    }
}

void TForm1::takeMeasurement() {
    std::memcpy(&Sampling_Data, Link.ByteRecieve.data() + 3, MeasurementPayloadBytes);
    // TestTime is the local time the answer arrived, not a time sent by the instrument.
    Sampling_Data.TestTime = currentDateTime();
    Timer_UpdataDisplay.SetEnabled(true);
    setStatusText(3, dString[14]);
    // The measurement arrived, so the pending re-read is cancelled.
    ReReadTimer.SetEnabled(false);
}

void TForm1::takeRecordingHeader() {
    std::memcpy(&RecordHeader, Link.ByteRecieve.data() + 3, sizeof RecordHeader);
    // A header starts a new recording: the sample offset and the progress bar restart from 0.
    i_shift = 0;
    sProgressBar1->setValue(0);
    RecordData->U1Gene = RecordHeader.U1Gene;
    RecordData->I1Gene = RecordHeader.I1Gene;
    RecordData->RecordDateTime = currentDateTime();
    // On USB the connection timer pauses while packets stream in; it is re-enabled once the
    // recording is complete.
    if (Link.CommPortType == 1)
        Norvane_Connection_Timer1.SetEnabled(false);
}

// A packet that would not fit the record's arrays is dropped, also when the instrument
// sends more than was asked for.
void TForm1::takeRecordingPacket() {
    std::memcpy(&RecordInstrumentData, Link.ByteRecieve.data() + 3, sizeof RecordInstrumentData);
    // The payload is still copied into RecordInstrumentData, but a packet that would go past
    // RecordCapacity never reaches the record. Example: with i_shift 3072, a packet fills 3072 to
    // 4095 and i_shift becomes 4096.
    if (std::size_t(i_shift) + PacketSamples > RecordCapacity)
        return;
    std::memcpy(RecordData->U1_Sampling + i_shift, RecordInstrumentData.u1_Sampling,
                sizeof RecordInstrumentData.u1_Sampling);
    std::memcpy(RecordData->I1_Sampling + i_shift, RecordInstrumentData.i1_Sampling,
                sizeof RecordInstrumentData.i1_Sampling);
    i_shift += PacketSamples;
    RecordData->Total_Record_quantity = i_shift;
    sProgressBar1->setMaximum(int(Record_Length) - 1);
    sProgressBar1->setValue(int(i_shift));
    Link.UsbConnCounter = Link.UsbResetcount = 0;
    setStatusText(3, QStringLiteral("Total Sampling Points: %1").arg(i_shift));
    setStatusText(
        4, QStringLiteral("Total Sample Packet: %1").arg(RecordInstrumentData.PackNumber + 1));
    // The recording ends once the samples reach Record_Length, even if the last packet overshoots
    // it.
    if (i_shift >= Record_Length) {
        Record_RUN = 0;
        ui.sSpeedButton24->setEnabled(true);
        if (Link.CommPortType == 1) {
            Frame_Options->Timer1.SetInterval(UsbWatchdogInterval);
            Norvane_Connection_Timer1.SetEnabled(true);
        }
        setStatusText(4, hString[15]);
    }
    // Point_Start is chosen so the view shows the newest Display_Number samples.
    RecordData->Point_Start = RecordData->Total_Record_quantity - RecordData->Display_Number;
    Frame_Record1->Timer_Updata_Record_Display.SetEnabled(true);
    Frame_Record1->ui.sScrollBar1->setMaximum(int(Record_Length));
    Frame_Record1->ui.sScrollBar1->setValue(int(RecordData->Point_Start));
}

void TForm1::dispatchAcknowledge() {
    // The written register is taken from bytes 3 and 4, low byte first. Example: 0x10, 0x00 give
    // 16. Only an acknowledgement for the settings register updates the display.
    const std::uint16_t written =
        static_cast<std::uint16_t>(Link.ByteRecieve[3] | Link.ByteRecieve[4] << 8);
    if (written == Register::Settings) {
        setStatusText(3, dString[15]);
        sProgressBar1->setValue(Link.Communication_data.MaxRxByte);
    }
}

void TForm1::Continuous_Read_TimerTimer() {
    CommunicationType& cycle = Link.Communication_data;
    // The timer is one-shot per tick. takeAnswer, answerFailed and ReReadTimerTimer each enable it
    // again.
    Continuous_Read_Timer.SetEnabled(false);
    cycle.commBusy = true;
    const std::uint8_t address = Link.InstrumentAddress;
    // After a failed or lost answer, only a measurement read is repeated. With any other pointer
    // the tick sends nothing and commBusy stays set.
    if (!cycle.CRC_Equal_flag) {
        if (cycle.Communication_Pointer == PointerMeasurement) {
            Link.ReadInstrumentCommand(address, Register::Measurement, RegisterCount::Measurement);
            cycle.commBusy = false;
            ReReadTimer.SetEnabled(true);
        }
        return;
    }
    if (cycle.Task_flag[TaskKeepAlive]) {
        // The keep-alive flag is cleared on any link, but the read goes out only on USB; the pause
        // follows either way.
        cycle.Task_flag[TaskKeepAlive] = false;
        if (Link.CommPortType == 1)
            Link.ReadInstrumentCommand(address, Register::KeepAlive, RegisterCount::KeepAlive);
        QThread::msleep(CommandPauseMs);
    }
    const struct {
        TaskFlag flag;
        IntegrationCommand command;
        CommunicationPointer pointer;
    } queued[] = {{TaskStopIntegration, IntegrationCommand::Stop, PointerStopIntegration},
                  {TaskStartIntegration, IntegrationCommand::Start, PointerStartIntegration},
                  {TaskClearIntegration, IntegrationCommand::Clear, PointerClearIntegration}};
    // Queued commands go out in the order stop, start, clear, all in the same tick. Each sets
    // Communication_Pointer to the command whose acknowledgement is awaited.
    for (const auto& task : queued) {
        if (!cycle.Task_flag[task.flag])
            continue;
        const std::uint8_t value[2] = {std::uint8_t(task.command), 0};
        Link.WriteInstrumentBlockByte(address, Register::IntegrationDeferred, value);
        cycle.commBusy = false;
        cycle.Communication_Pointer = task.pointer;
        cycle.Task_flag[task.flag] = false;
        QThread::msleep(CommandPauseMs);
    }
    if (!cycle.Task_flag[TaskMeasurement])
        return;
    // In mode 1 each tick issues one read and arms ReReadTimer to catch a lost answer. In mode 0
    // no read is sent here; the start buttons are enabled again.
    if (cycle.Comm_Mode == 1) {
        Link.ReadInstrumentCommand(address, Register::Measurement, RegisterCount::Measurement);
        cycle.commBusy = false;
        cycle.Communication_Pointer = PointerMeasurement;
        ReReadTimer.SetEnabled(true);
        setStatusText(3, dString[20]);
    } else {
        ui.sSpeedButton4->setEnabled(true);
        ui.sSpeedButton6->setEnabled(true);
    }
}

void TForm1::ReReadTimerTimer() {
    // A lost answer is treated like a failed check, so the next tick repeats the read.
    Link.Communication_data.CRC_Equal_flag = false;
    Continuous_Read_Timer.SetEnabled(true);
}
