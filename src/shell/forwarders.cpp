// The main window's handlers whose work belongs to a subsystem, under the names they were
// designed with.
#include <algorithm>
#include <chrono>

#include "display/frame_record.h"
#include "display/frame_trend.h"
#include "instrument/frame_instrument_options.h"
#include "shell/main_window.h"
#include "shell/window_placement.h"

// Each handler here forwards one click or timer tick to the subsystem that does the work and adds
// no logic of its own, so a change of behaviour belongs in the callee, not here.
void TForm1::sSpeedButton6Click() {
    console.measureOnce();
}

void TForm1::sSpeedButton4Click() {
    console.startContinuous();
}

void TForm1::sSpeedButton8Click() {
    console.stopMeasuring();
}

void TForm1::sSpeedButton7Click() {
    console.clearIntegration();
}

void TForm1::sSpeedButton9Click() {
    console.startIntegration();
}

void TForm1::sSpeedButton23Click() {
    console.stopIntegration();
}

// Form2 is dereferenced without a check, so it must exist before this button can be clicked.
void TForm1::sSpeedButton5Click() {
    showBeside(*Form2, *this);
}

void TForm1::sSpeedButton21Click() {
    measurementFiles.save();
}

void TForm1::sSpeedButton22Click() {
    measurementFiles.open();
}

void TForm1::sSpeedButton19Click() {
    measurementFiles.exportCsv();
}

void TForm1::sSpeedButton20Click() {
    reports.printMeasurementReport();
}

void TForm1::sSpeedButton10Click() {
    recording.openRecord();
}

void TForm1::sSpeedButton11Click() {
    recording.saveRecord();
}

void TForm1::sSpeedButton18Click() {
    recording.exportCsv();
}

void TForm1::sSpeedButton16Click() {
    reports.printRecordReport();
}

void TForm1::sSpeedButton27Click() {
    Frame_Trend->openLog();
}

void TForm1::sSpeedButton28Click() {
    // The report gets the trend frame's table, shown times, traces and language; its last member
    // is left empty with std::nullopt.
    reports.printTrendReport({Frame_Trend->table(), Frame_Trend->shownTimes(),
                              Frame_Trend->traces(), Frame_Trend->language(), std::nullopt});
}

void TForm1::sSpeedButton29Click() {
    // Clamps a combo box index into the list before looking it up, so no selection (-1) takes the
    // first entry and an index past the end takes the last: with five entries, -1 gives entry 0
    // and 9 gives entry 4.
    const auto seconds = [](const auto& list, int index) {
        return std::chrono::seconds(
            list.at(std::size_t(std::clamp(index, 0, int(list.size()) - 1))));
    };
    // The interval comes from sComboBox5 and the duration from sComboBox6, each through its own
    // table of seconds.
    Frame_Trend->startLogging(seconds(TrendIntervalSeconds, ui.sComboBox5->currentIndex()),
                              seconds(TrendDurationSeconds, ui.sComboBox6->currentIndex()));
}

void TForm1::sSpeedButton30Click() {
    Frame_Trend->stopLogging();
}

void TForm1::sSpeedButton17Click() {
    Frame_Record1->zoomIn();
}

void TForm1::sSpeedButton26Click() {
    Frame_Record1->zoomOut();
}

void TForm1::sSpeedButton31Click() {
    Frame_Record1->fitAll();
}

// A range list showing typed text starts the recording at its first range.
void TForm1::sSpeedButton24Click() {
    for (QComboBox* ranges : {ui.sComboBox3, ui.sComboBox4})
        if (ranges->currentIndex() < 0)
            ranges->setCurrentIndex(0);
    // After the loop only the first two indices are known to be at least 0; sComboBox1 and
    // sComboBox2 are passed as they stand, so they may still be -1.
    console.startRecording({ui.sComboBox3->currentIndex(), ui.sComboBox4->currentIndex(),
                            ui.sComboBox1->currentIndex(), ui.sComboBox2->currentIndex()});
}

void TForm1::sSpeedButton25Click() {
    console.stopRecording();
}

void TForm1::Search_Communication_Port() {
    console.openLink();
}

// The port search owns the port choice; these two only forward to it, and probePort leaves the
// window unchanged.
void TForm1::SetCommPort(std::uint8_t Data) {
    Search.SetCommPort(Data);
}

bool TForm1::probePort(int number) const {
    return Search.probePort(number);
}

// The instrument options frame keeps its own handlers; the window's names for them pass each click
// and tick through unchanged.
void TForm1::Frame_Instrument_OptionssButton1Click() {
    Frame_Instrument_Options->sButton1Click();
}

void TForm1::Frame_Instrument_OptionssButton2Click() {
    Frame_Instrument_Options->sButton2Click();
}

void TForm1::Frame_Instrument_OptionssButton3Click() {
    Frame_Instrument_Options->sButton3Click();
}

void TForm1::Frame_Instrument_OptionssButton10Click() {
    Frame_Instrument_Options->sButton10Click();
}

void TForm1::Frame_Instrument_OptionsTimer1Timer() {
    Frame_Instrument_Options->Timer1Timer();
}

void TForm1::Frame_Instrument_OptionsTimer2Timer() {
    Frame_Instrument_Options->Timer2Timer();
}
