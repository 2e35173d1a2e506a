#include "record/recording.h"

#include "base/date_time.h"
#include "link/communication.h"
#include "link/console_window.h"
#include "link/link_supervision.h"
#include "link/polling_cycle.h"
#include "record/recording_store.h"
#include "vcl/dialogs.h"

namespace {

// Hint entry of the language files shown when a recording is complete.
constexpr std::size_t RecordingComplete = 15;

} // namespace

Recording::Recording(Communication& link, ConsoleWindow& window, LinkSupervision& supervision,
                     PollingCycle& cycle)
    : RecordData(std::make_unique<RecordDataType>()), link_(link), window_(window),
      supervision_(supervision), cycle_(cycle) {}

void Recording::sSpeedButton25Click() {
    Record_RUN = 0;
    link_.ReadInstrumentRecdorCommand(link_.InstrumentAddress, Register::Recording, 0, 0, 0, 0);
    supervision_.recordingEnded();
    window_.setButtonEnabled(ConsoleButton::StartRecording, true);
    cycle_.stopMeasurement();
}

void Recording::linkFailed() {
    sSpeedButton25Click();
    showInformation(QStringLiteral("Communication error, please restart!"));
}

void Recording::takeHeader(const RecordHeaderType& header) {
    RecordHeader = header;
    i_shift = 0;
    window_.setProgress(0);
    RecordData->U1Gene = RecordHeader.U1Gene;
    RecordData->I1Gene = RecordHeader.I1Gene;
    RecordData->RecordDateTime = currentDateTime();
    supervision_.recordingStarted();
}

void Recording::takePacket(const RecordInstrumentDataType& packet) {
    RecordInstrumentData = packet;
    if (!storePacket(*RecordData, i_shift, RecordInstrumentData))
        return;
    window_.setProgressMaximum(int(Record_Length) - 1);
    window_.setProgress(int(i_shift));
    link_.UsbConnCounter = link_.UsbResetcount = 0;
    window_.setStatusText(3, QStringLiteral("Total Sampling Points: %1").arg(i_shift));
    window_.setStatusText(
        4, QStringLiteral("Total Sample Packet: %1").arg(RecordInstrumentData.PackNumber + 1));
    if (i_shift >= Record_Length)
        completed();
    // The view follows the newest samples.
    RecordData->Point_Start = RecordData->Total_Record_quantity - RecordData->Display_Number;
    window_.redrawRecord();
    window_.setRecordScroll(int(Record_Length), int(RecordData->Point_Start));
}

void Recording::completed() {
    Record_RUN = 0;
    window_.setButtonEnabled(ConsoleButton::StartRecording, true);
    supervision_.recordingEnded();
    window_.setStatusText(4, window_.hint(RecordingComplete));
}
