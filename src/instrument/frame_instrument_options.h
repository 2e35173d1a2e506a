#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "instrument/input_filter.h"
#include "instrument/instrument_settings.h"
#include "link/answer_decoder.h"
#include "serial/comm_types.h"
#include "ui_frame_instrument_options.h"
#include "vcl/vcl_timer.h"

class Communication;
class ConsoleWindow;
class InstrumentPageHost;
class QLineEdit;

// The instrument settings page of the Options tab: the instrument's measuring settings read
// back, edited and saved; the bus settings of a single attached instrument scanned and
// changed; and the answers about them from the receive path.
class TFrame_Instrument_Options : public QWidget {
    Q_OBJECT
public:
    TFrame_Instrument_Options(Communication& link, ConsoleWindow& window, InstrumentPageHost& host,
                              Instrument_SetDataType& settings, QWidget* parent);

    Ui::TFrame_Instrument_Options ui;
    // One-shot timers: the scan's second rate, the change's second write. Their ticks go to
    // Timer1Timer and Timer2Timer; the main window binds them, as it binds the buttons
    // sButton1, sButton2, sButton3 and sButton10.
    VclTimer Timer1;
    VclTimer Timer2;

    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sButton4Click();
    void sButton5Click();
    void sButton9Click();
    void sButton10Click();
    void sComboBox10Change();
    void Timer1Timer();
    void Timer2Timer();

    // The settings image into the controls, and back.
    void Decode_Set_Data();
    void Get_Set_Data(bool& ok);

    // The answers about the instrument's settings, from the receive path.
    void takeSettings(const SettingsAnswer& answer);
    void takeOneRegister(const OneRegisterAnswer& answer);
    void takeAcknowledgement(std::uint16_t writtenRegister);
    // Words the page's state again after a language change.
    void showLanguage();

private:
    void fillLists();
    void connectHandlers();
    // Each edit holds what is typed into it, in red while that is no number it takes.
    void guardEdits();
    void showFixedRanges(bool shown);
    // The state label: synchronised, saving, stored or defaults restored, by message entry.
    void showSyncState(std::size_t entry);
    void showSynchronised(std::size_t stateEntry);
    bool writeBusSettings(TBaudRate rateOfWrite);
    void busSettingsChanged();

    Communication& link_;
    ConsoleWindow& window_;
    InstrumentPageHost& host_;
    Instrument_SetDataType& settings_;
    // The state label's entry; none while it shows its caption, "not synchronised".
    std::optional<std::size_t> syncStateEntry_;
};
