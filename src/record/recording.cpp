/*
 * Runs a waveform recording and the record page's file actions. start builds a plan, arms the
 * packet watchdog, resets the packet order and sends the recording request. takeHeader then stores
 * the instrument's scale factors and the record time. Each takePacket must carry the next packet
 * number before storePacket appends its samples, and the packet that reaches Record_Length calls
 * completed. stop, a watchdog tick and an out-of-turn packet all end through halt, which sends a
 * zero request. Record_RUN, headerTaken_ and lastPacket_ are the state these calls share. Open,
 * save and CSV export work through RecordDataTemp or a copy, so the live record is replaced only
 * by a file that was read whole.
 */
#include "record/recording.h"

#include <algorithm>

#include "base/csv_text.h"
#include "base/date_time.h"
#include "base/language_entries.h"
#include "link/communication.h"
#include "link/link_supervision.h"
#include "record/record_csv.h"
#include "record/record_file.h"
#include "record/recording_plan.h"
#include "record/recording_store.h"
#include "serial/comm.h"
#include "serial/link_logging.h"
#include "vcl/background_work.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"

namespace {

// A start clears the first samples (indices 0 ... 409,600); later ones keep the previous
// recording until packets overwrite them.
constexpr std::size_t ClearedSamples = 409'601;

// The window marked as exporting for as long as the guard lives.
class ExportGuard {
public:
    // The destructor clears the flag, so it drops even when the CSV write throws.
    explicit ExportGuard(ConsoleWindow& window) : window_(window) { window_.setExporting(true); }
    ~ExportGuard() { window_.setExporting(false); }
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;

private:
    ConsoleWindow& window_;
};

// Samples across the record view at first.
constexpr std::uint32_t StartDisplayNumber = 256;

} // namespace

Recording::Recording(Communication& link, ConsoleWindow& window, LinkSupervision& supervision)
    : RecordData(makeZeroed<RecordDataType>()), RecordDataTemp(makeZeroed<RecordFileType>()),
      link_(link), window_(window), supervision_(supervision) {
    // The record view's first zoom, which a record file must hold, with a window or without.
    RecordData->Display_Number = StartDisplayNumber;
    // The watchdog stays off until start arms it.
    PacketWatchdog.SetEnabled(false);
    // A tick after the recording has stopped or completed is ignored.
    PacketWatchdog.SetOnTimer([this] {
        if (recording())
            linkFailed("no packet within the packet watchdog's time");
    });
}

void Recording::start(const Choice& choice) {
    window_.showStatus(StatusScope::RecordPage, 3,
                       StatusText::message(MessageEntry::AcquiringData));
    window_.setButtonEnabled(ConsoleButton::StartRecording, false);
    // A seconds value of 0 means the length list's choice; any other value overrides the list.
    const RecordingPlan plan = choice.seconds > 0
                                   ? planRecordingSeconds(choice.rate, choice.seconds)
                                   : planRecording(choice.rate, choice.length);
    Record_Length = plan.samples;
    Record_RUN = 1;
    // Packet order starts over, so any packet that arrives before the new header is out of turn.
    headerTaken_ = false;
    lastPacket_.reset();
    PacketWatchdog.SetInterval(
        packetWaitMs(plan.samplingRate, baudRateValue(link_.Comm1.BaudRate())));
    // The watchdog is armed before the request goes out, so an instrument that never answers fails
    // the link even without a header.
    awaitNextPacket();
    link_.ReadInstrumentRecdorCommand(
        link_.instrumentAddress(), Register::Recording, plan.pointsPerCycle, plan.samples,
        std::uint8_t(choice.voltageRange), std::uint8_t(choice.currentRange));
    // Until the first packet the record claims the whole length asked for.
    RecordData->Total_Record_quantity = plan.samples;
    RecordData->Sampling_Rate = plan.samplingRate;
    RecordData->U_RANGE = std::uint8_t(choice.voltageRange);
    RecordData->I_RANGE = std::uint8_t(choice.currentRange);
    window_.setProgress(0);
    link_.Communication_data.commBusy = false;
    link_.restartUsbWatch();
    supervision_.recordingRequested();
    std::fill_n(RecordData->U1_Sampling, ClearedSamples, 0);
    std::fill_n(RecordData->I1_Sampling, ClearedSamples, 0);
}

void Recording::stop() {
    // This is read before halt clears Record_RUN, so only a running recording reports Stopped.
    const bool wasRunning = recording();
    halt();
    if (wasRunning)
        events_->recordingEnded(RecordingEnd::Stopped, "");
}

void Recording::halt() {
    Record_RUN = 0;
    PacketWatchdog.SetEnabled(false);
    // A request with zero points and zero samples is the stop request.
    link_.ReadInstrumentRecdorCommand(link_.instrumentAddress(), Register::Recording, 0, 0, 0, 0);
    supervision_.recordingEnded();
    window_.setButtonEnabled(ConsoleButton::StartRecording, true);
}

void Recording::linkFailed(const char* reason) {
    // i_shift is the count of samples stored so far.
    qCDebug(lcLink) << "recording ended after" << i_shift << "samples:" << reason;
    halt();
    events_->recordingEnded(RecordingEnd::Failed, reason);
    showInformation(QStringLiteral("Communication error, please restart!"));
}

void Recording::takeHeader(const RecordHeaderType& header) {
    RecordHeader = header;
    // The header starts the new recording's samples at index 0.
    i_shift = 0;
    window_.setProgress(0);
    RecordData->U1Gene = RecordHeader.U1Gene;
    RecordData->I1Gene = RecordHeader.I1Gene;
    RecordData->RecordDateTime = currentDateTime();
    supervision_.recordingStarted();
    headerTaken_ = true;
    lastPacket_.reset();
    events_->recordingHeaderTaken();
    // A header that arrives after the recording ended is still taken, but it does not rearm the
    // watchdog.
    if (recording())
        awaitNextPacket();
}

bool Recording::followsLastPacket(std::uint32_t packetNumber) const {
    // Before the first packet any number follows; after that only the last number + 1 does. For
    // example, after packet 7 only packet 8 is taken.
    return headerTaken_ && (!lastPacket_ || packetNumber == *lastPacket_ + 1);
}

std::string Recording::outOfTurn(std::uint32_t packetNumber) const {
    if (!headerTaken_)
        return "a packet before the header";
    // This is reached only with a header taken and a packet already seen, because
    // followsLastPacket accepts any number while lastPacket_ is empty.
    const std::uint32_t expected = *lastPacket_ + 1;
    // After packet 7, packet 9 gives "packet 8 lost", packet 12 gives "packets 8 to 11 lost", and
    // packet 5 or 7 gives "again after packet 7".
    if (packetNumber == expected + 1)
        return "packet " + std::to_string(expected) + " lost";
    if (packetNumber > expected)
        return "packets " + std::to_string(expected) + " to " + std::to_string(packetNumber - 1) +
               " lost";
    return "packet " + std::to_string(packetNumber) + " again after packet " +
           std::to_string(*lastPacket_);
}

void Recording::awaitNextPacket() {
    // Turning the timer off and on again starts the wait afresh from now.
    PacketWatchdog.SetEnabled(false);
    PacketWatchdog.SetEnabled(true);
}

void Recording::takePacket(const RecordInstrumentDataType& packet) {
    // An out-of-turn packet is never stored; it fails the link only while the recording runs.
    if (!followsLastPacket(packet.PackNumber)) {
        if (recording())
            linkFailed(outOfTurn(packet.PackNumber).c_str());
        return;
    }
    // The number is recorded before storing, so a packet dropped for capacity still counts in the
    // order.
    lastPacket_ = packet.PackNumber;
    if (recording())
        awaitNextPacket();
    RecordInstrumentData = packet;
    const std::uint32_t firstSample = i_shift;
    // A packet dropped for capacity goes no further: no progress, no event and no completion
    // check.
    if (!storePacket(*RecordData, i_shift, RecordInstrumentData))
        return;
    window_.setProgressMaximum(int(Record_Length) - 1);
    window_.setProgress(int(i_shift));
    link_.restartUsbWatch();
    window_.showStatus(
        StatusScope::RecordPage, 3,
        StatusText::figures(QStringLiteral("Total Sampling Points: %1").arg(i_shift)));
    window_.showStatus(
        StatusScope::RecordPage, 4,
        StatusText::figures(
            QStringLiteral("Total Sample Packet: %1").arg(RecordInstrumentData.PackNumber + 1)));
    // The view follows the newest samples.
    RecordData->Point_Start = RecordData->Total_Record_quantity - RecordData->Display_Number;
    // Reports the range just written; the first packet, for example, gives first 0 and count 1024.
    events_->packetStored(firstSample, i_shift - firstSample);
    // i_shift grows in whole packets and every plan is a whole number of packets, so i_shift meets
    // Record_Length exactly.
    if (i_shift >= Record_Length)
        completed();
}

void Recording::completed() {
    // This is read before Record_RUN is cleared, so only a running recording reports Complete.
    const bool wasRunning = recording();
    Record_RUN = 0;
    PacketWatchdog.SetEnabled(false);
    window_.setButtonEnabled(ConsoleButton::StartRecording, true);
    supervision_.recordingEnded();
    window_.showStatus(StatusScope::RecordPage, 4, StatusText::hint(HintEntry::RecordingComplete));
    if (wasRunning)
        events_->recordingEnded(RecordingEnd::Complete, "");
}

void Recording::openRecord() {
    const QString path = chooseOpenFileName(QString::fromUtf8(RecordFileFilter));
    if (!path.isEmpty())
        openRecordFile(path.toStdString());
}

void Recording::openRecordFile(const std::string& path) {
    // readRecordFile changes RecordDataTemp only after the file passes its checks, so a throw here
    // leaves RecordData untouched.
    readRecordFile(path, *RecordDataTemp);
    *RecordData = RecordDataTemp->RecordData;
    openedFile_ = path;
    window_.showOpenedRecord();
    window_.showDocumentFile(Document::Record, path);
    window_.showStatus(
        StatusScope::RecordPage, 3,
        StatusText::figures(
            QStringLiteral("Total Sampling Points: %1").arg(RecordData->Total_Record_quantity)));
    window_.showStatus(StatusScope::RecordPage, 4,
                       StatusText::figures(QStringLiteral("Sampling Rate: %1SPS")
                                               .arg(samplesPerSecond(RecordData->Sampling_Rate))));
}

void Recording::saveRecord() {
    // The pause lasts until the function returns, whether it returns normally, on a cancel or on a
    // throw.
    LinkSupervision::Pause pause(supervision_);
    // The data field keeps the eight bytes of the last file opened, so a saved file carries them
    // on.
    RecordDataTemp->RecordData = *RecordData;
    const QString path =
        window_.chooseFileToWrite(RecordFileFilter, RecordFileDefaultName, RecordFileExtension);
    if (path.isEmpty())
        return;
    writeRecordFile(path.toStdString(), *RecordDataTemp);
    window_.showDocumentFile(Document::Record, path.toStdString());
}

// The export writes a copy of the record, so packets that arrive meanwhile or a file opened
// meanwhile change nothing in the file being written.
void Recording::exportCsv() {
    LinkSupervision::Pause pause(supervision_);
    const QString path =
        window_.chooseFileToWrite(CsvFileFilter, RecordCsvDefaultName, CsvFileExtension);
    if (path.isEmpty())
        return;
    // The record is copied on the heap because it is over 9 MB. The background call takes path and
    // the copy by reference, so both must live until runInBackground returns.
    const auto copy = std::make_unique<RecordDataType>(*RecordData);
    const ExportGuard exporting(window_);
    // Progress is counted in CSV lines, with the header line included.
    window_.setProgressMaximum(int(recordCsvLineCount(*copy)));
    runInBackground(
        [&](const ReportProgress& report) { writeRecordCsv(path.toStdString(), *copy, report); },
        [this](std::size_t lines) { window_.setProgress(int(lines)); });
}
