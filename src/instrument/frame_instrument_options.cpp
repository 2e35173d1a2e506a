/*
 * Drives the instrument settings page. It fills the lists and colours edits whose text breaks
 * their rule. It moves the settings between the controls and the shared Instrument_SetDataType
 * image, reading them with a register read and saving them with a block write. Answers arrive
 * later from the receive path through takeSettings, takeOneRegister and takeAcknowledgement, which
 * update the controls and the state label. The bus scan and the bus change each try 19200 baud
 * first and leave a one-shot timer to try 115200; an answer or an acknowledgement stops that
 * timer. syncStateEntry_ keeps the last state shown so a language change can word it again.
 */
#include "instrument/frame_instrument_options.h"

#include <QApplication>
#include <QThread>

#include "base/language_entries.h"
#include "instrument/instrument_page_host.h"
#include "instrument/range_labels.h"
#include "instrument/settings_form.h"
#include "instrument/settings_names.h"
#include "link/communication.h"
#include "serial/comm.h"
#include "vcl/console_window.h"
#include "vcl/decimal_separator.h"
#include "vcl/dialogs.h"
#include "vcl/error_boundary.h"

namespace {

// Milliseconds before each one-shot timer fires: the scan waits 250 for an answer at 19200 before
// asking at 115200, and the change waits 200 for an acknowledgement before writing again at
// 115200.
constexpr int ScanInterval = 250;
constexpr int ChangeInterval = 200;
// The smoothing filter list starts on 10.
constexpr int DefaultSmoothingIndex = 9;
// Milliseconds writeBusSettings sleeps after its write, giving the write time at the rate it was
// sent with before the link's rate changes.
constexpr unsigned long ChangeWaitMs = 8;
// The recording page's current-range list shows this entry after every read-back.
constexpr int RecordingCurrentRange = 4;
// The software settings page's baud list: 19200 and 115200.
constexpr int ConsoleBaud19200 = 3;
constexpr int ConsoleBaud115200 = 7;

// Whole addresses from 1 to 255; writeBusSettings sends nothing unless the edit holds one, so "0",
// "256" or "3.5" give false.
constexpr InputRule AddressRule{InputType::UnsignedInteger, 1, 255};
// The reference frequency is only shown, never sent.
constexpr InputRule FrequencyRule{InputType::UnsignedDecimal, 0, 1000};

// Copies label strings into the list form the combo boxes take.
QStringList texts(const std::vector<std::string>& labels) {
    QStringList list;
    for (const std::string& label : labels)
        list.append(QString::fromStdString(label));
    return list;
}

// Reads a list's entries back as texts, for handing the range names to the host.
QStringList itemsOf(const QComboBox& list) {
    QStringList items;
    for (int k = 0; k < list.count(); ++k)
        items.append(list.itemText(k));
    return items;
}

} // namespace

TFrame_Instrument_Options::TFrame_Instrument_Options(Communication& link, ConsoleWindow& window,
                                                     InstrumentPageHost& host,
                                                     Instrument_SetDataType& settings,
                                                     QWidget* parent)
    : QWidget(parent), link_(link), window_(window), host_(host), settings_(settings) {
    ui.setupUi(this);
    fillLists();
    // Both timers start stopped; only the scan and change handlers enable them, and each disables
    // itself on its first tick, so each fires at most once per start.
    for (auto [timer, interval] : {std::pair{&Timer1, ScanInterval}, {&Timer2, ChangeInterval}}) {
        timer->SetEnabled(false);
        timer->SetInterval(interval);
    }
    connectHandlers();
    guardEdits();
}

// The lists' names are the console's own, shared with the commands without a window; each
// list starts on its first entry, the smoothing filter on 10.
void TFrame_Instrument_Options::fillLists() {
    const std::pair<QComboBox*, std::vector<std::string>> lists[] = {
        {ui.sComboBox11, triggerNames()},
        {ui.sComboBox1, thdMethodNames()},
        {ui.sComboBox7, switchNames()},
        {ui.sComboBox10, rangeModeNames()}};
    for (const auto& [list, names] : lists)
        list->addItems(texts(names));
    // The smoothing entries are the numbers 1 to SmoothingSteps, so index 9 is the entry 10.
    for (int step = 1; step <= SmoothingSteps; ++step)
        ui.sComboBox2->addItem(QString::number(step));
    ui.sComboBox2->setCurrentIndex(DefaultSmoothingIndex);
}

void TFrame_Instrument_Options::connectHandlers() {
    connect(ui.sButton4, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Instrument_Options::sButton4Click));
    connect(ui.sButton5, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Instrument_Options::sButton5Click));
    connect(ui.sButton9, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Instrument_Options::sButton9Click));
    // The range-mode and slope lists both run the same handler, but what it shows depends only on
    // the range-mode list.
    for (QComboBox* list : {ui.sComboBox10, ui.sComboBox7})
        connect(list, &QComboBox::activated, this,
                reportingErrors(this, &TFrame_Instrument_Options::sComboBox10Change));
}

void TFrame_Instrument_Options::guardEdits() {
    const std::pair<QLineEdit*, InputRule> edits[] = {
        {ui.sEdit8, CtDelayRule}, {ui.sEdit5, FrequencyRule}, {ui.sEdit9, RatioRule},
        {ui.sEdit11, RatioRule},  {ui.sEdit2, CrossoverRule}, {ui.sEdit1, StopTimeRule},
        {ui.sEdit10, AddressRule}};
    // Each edit gets its own handler capturing the edit and its rule. Every text change recolours
    // the edit, red for a fault and the application's text colour otherwise, and the text itself
    // is always kept.
    for (const auto& [edit, rule] : edits)
        connect(edit, &QLineEdit::textChanged, this,
                [edit = edit, rule = rule](const QString& text) {
                    QPalette palette = edit->palette();
                    palette.setColor(QPalette::Text,
                                     shownAsFault(rule, text.toStdString(), userDecimalSeparator())
                                         ? QColor(Qt::red)
                                         : QApplication::palette().color(QPalette::Text));
                    edit->setPalette(palette);
                });
}

void TFrame_Instrument_Options::showFixedRanges(bool shown) {
    // The fixed voltage and current range lists and their labels are shown only while the range
    // mode is not its first entry.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui.sLabel21, ui.sLabel23, ui.sComboBox3, ui.sComboBox5})
        control->setVisible(shown);
}

void TFrame_Instrument_Options::showSyncState(std::size_t entry) {
    // Stored so showLanguage can word the label again after a language change.
    syncStateEntry_ = entry;
    ui.sLabel42->setText(window_.message(entry));
}

// The console's settings are the instrument's: a fact of the link that every page may show,
// which ends the moment of a read or a save; the page says which of the two it was.
void TFrame_Instrument_Options::showSynchronised(std::size_t stateEntry) {
    showSyncState(stateEntry);
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::Synchronised));
}

// The caption the language just gave the state label is right only while nothing was
// synchronised; a state reached since is worded again.
void TFrame_Instrument_Options::showLanguage() {
    if (syncStateEntry_)
        showSyncState(*syncStateEntry_);
}

void TFrame_Instrument_Options::sButton1Click() {
    // Only the request goes out; the controls change when the answer reaches takeSettings.
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::Settings,
                                RegisterCount::SettingsRead);
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::ReadingSettings));
}

void TFrame_Instrument_Options::sButton2Click() {
    bool ok = false;
    // When ok stays false, Get_Set_Data has already shown each field's message and left settings_
    // untouched, so nothing is sent.
    Get_Set_Data(ok);
    if (!ok)
        return;
    // The label says saving until the acknowledgement of Register::Settings reaches
    // takeAcknowledgement, which marks the settings saved.
    showSyncState(MessageEntry::SavingSettings);
    window_.showStatus(StatusScope::InstrumentPage, 0,
                       StatusText::message(MessageEntry::SendingSettings));
    link_.WriteInstrumentBlockByte(link_.instrumentAddress(), Register::Settings,
                                   writeImage(settings_));
}

// Controls only; nothing is sent and the slope switch keeps its value.
void TFrame_Instrument_Options::sButton3Click() {
    ui.sEdit8->setText(QStringLiteral("0"));
    ui.sEdit9->setText(QStringLiteral("1"));
    ui.sEdit11->setText(QStringLiteral("1"));
    ui.sComboBox1->setCurrentIndex(0);
    ui.sComboBox2->setCurrentIndex(9);
    ui.sComboBox11->setCurrentIndex(2);
    ui.sComboBox10->setCurrentIndex(0);
    ui.sComboBox3->setCurrentIndex(3);
    ui.sComboBox5->setCurrentIndex(3);
    ui.sEdit1->setText(QStringLiteral("0"));
    ui.sEdit2->setText(QStringLiteral("0"));
    showSyncState(MessageEntry::DefaultsRestored);
    showFixedRanges(false);
}

void TFrame_Instrument_Options::sButton4Click() {
    // One register: the response-speed list index in the first byte, zero in the second.
    const std::uint8_t speed[2] = {std::uint8_t(ui.sComboBox6->currentIndex()), 0};
    link_.WriteInstrumentBlockByte(link_.instrumentAddress(), Register::ResponseSpeed, speed);
}

void TFrame_Instrument_Options::sButton5Click() {
    // The answer reaches takeOneRegister, which selects the list entry named by the instrument's
    // first data byte.
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::ResponseSpeed,
                                RegisterCount::OneRegister);
}

void TFrame_Instrument_Options::sComboBox10Change() {
    // Index 0 hides the fixed range lists; any other index shows them.
    showFixedRanges(ui.sComboBox10->currentIndex() != 0);
}

// The scan asks slave address 0, which reaches the single attached instrument whatever its
// address, at 19200 baud and, unanswered, at 115200.
void TFrame_Instrument_Options::sButton10Click() {
    link_.Comm1.SetBaudRate(TBaudRate::br19200);
    link_.ReadInstrumentCommand(BroadcastAddress, Register::BusSettings,
                                RegisterCount::OneRegister);
    // Timer1 fires after 250 ms and asks again at 115200, unless takeOneRegister has stopped it on
    // an answer from address 0.
    Timer1.SetEnabled(true);
    ui.sLabel1->setText(window_.message(MessageEntry::Scanning));
    ui.sLabel3->clear();
}

void TFrame_Instrument_Options::Timer1Timer() {
    Timer1.SetEnabled(false);
    // No answer came at 19200 in time; the second ask stays at 115200 with no further timer.
    link_.Comm1.SetBaudRate(TBaudRate::br115200);
    link_.ReadInstrumentCommand(BroadcastAddress, Register::BusSettings,
                                RegisterCount::OneRegister);
}

// Writes the new address and baud code at `rateOfWrite`, then switches the console's link
// to the new rate. Gives false, sending nothing, for an empty or zero address.
bool TFrame_Instrument_Options::writeBusSettings(TBaudRate rateOfWrite) {
    // With the edit holding " 12 " the address is 12. An empty edit, zero or anything outside 1 to
    // 255 gives none, and the function returns before the link's rate is touched.
    const auto address =
        ruleValue(AddressRule, ui.sEdit10->text().toStdString(), userDecimalSeparator());
    if (!address)
        return false;
    // The baud list's first entry gives code 0 and any other entry gives code 1; the instrument
    // gets the address and this code as the register's two bytes.
    const auto code = BusBaudCode(ui.sComboBox4->currentIndex() == 0 ? 0 : 1);
    link_.Comm1.SetBaudRate(rateOfWrite);
    const std::uint8_t value[2] = {std::uint8_t(*address), std::uint8_t(code)};
    link_.WriteInstrumentBlockByte(BroadcastAddress, Register::BusSettings, value);
    QThread::msleep(ChangeWaitMs);
    // After the pause the console follows the instrument to the rate the code selects, so its next
    // requests use that rate.
    link_.Comm1.SetBaudRate(code == BusBaudCode::Baud19200 ? TBaudRate::br19200
                                                           : TBaudRate::br115200);
    return true;
}

void TFrame_Instrument_Options::sButton9Click() {
    // The write goes first at 19200. Timer2 repeats it at 115200 after 200 ms unless the
    // acknowledgement reaches busSettingsChanged first.
    if (writeBusSettings(TBaudRate::br19200))
        Timer2.SetEnabled(true);
    else
        showInformation(window_.message(MessageEntry::AddressOutOfRange));
}

void TFrame_Instrument_Options::Timer2Timer() {
    Timer2.SetEnabled(false);
    // The second write reads the address edit and the baud list again as they are now.
    writeBusSettings(TBaudRate::br115200);
}

void TFrame_Instrument_Options::Decode_Set_Data() {
    // formOf gives each setting as text in the user's decimal separator or as a list index.
    const SettingsForm form = formOf(settings_, userDecimalSeparator());
    ui.sEdit8->setText(QString::fromStdString(form.ctDelay));
    ui.sEdit9->setText(QString::fromStdString(form.ct));
    ui.sEdit11->setText(QString::fromStdString(form.pt));
    ui.sComboBox1->setCurrentIndex(form.thd);
    ui.sComboBox2->setCurrentIndex(form.smoothing);
    ui.sComboBox11->setCurrentIndex(form.trigger);
    ui.sComboBox10->setCurrentIndex(form.rangeMode);
    ui.sComboBox3->setCurrentIndex(form.voltageRange);
    ui.sComboBox5->setCurrentIndex(form.currentRange);
    ui.sEdit1->setText(QString::fromStdString(form.stopTime));
    ui.sEdit2->setText(QString::fromStdString(form.crossover));
    ui.sComboBox7->setCurrentIndex(form.slope);
    // The current range names depend on the model byte, so the list is rebuilt. Clearing drops its
    // selection, which is why the index is set again once the new names are added.
    ui.sComboBox5->clear();
    ui.sComboBox5->addItems(texts(currentRangeLabels(settings_.MODEL)));
    ui.sComboBox5->setCurrentIndex(form.currentRange);
    ui.sComboBox3->setCurrentIndex(form.voltageRange);
    // The host gets both lists' names, with the recording page's current list placed at entry 4
    // and the voltage list at the index just set.
    host_.showRangeNames(itemsOf(*ui.sComboBox3), itemsOf(*ui.sComboBox5), RecordingCurrentRange,
                         ui.sComboBox3->currentIndex());
    showFixedRanges(ui.sComboBox10->currentIndex() != 0);
    // The controls now match the image just read, so the state becomes synchronised.
    showSynchronised(MessageEntry::Synchronised);
}

void TFrame_Instrument_Options::Get_Set_Data(bool& ok) {
    SettingsForm form;
    form.ctDelay = ui.sEdit8->text().toStdString();
    form.ct = ui.sEdit9->text().toStdString();
    form.pt = ui.sEdit11->text().toStdString();
    form.crossover = ui.sEdit2->text().toStdString();
    form.stopTime = ui.sEdit1->text().toStdString();
    form.trigger = ui.sComboBox11->currentIndex();
    form.thd = ui.sComboBox1->currentIndex();
    form.smoothing = ui.sComboBox2->currentIndex();
    form.slope = ui.sComboBox7->currentIndex();
    form.rangeMode = ui.sComboBox10->currentIndex();
    form.voltageRange = ui.sComboBox3->currentIndex();
    form.currentRange = ui.sComboBox5->currentIndex();
    // Each problem formProblems finds is shown as its own message, one dialog after another.
    for (const std::size_t problem : formProblems(form, userDecimalSeparator()))
        showInformation(window_.message(problem));
    // settingsOf builds on the current image. settings_ is replaced only when it gives a whole
    // image, so a refused form leaves the stored settings as they were.
    const std::optional<Instrument_SetDataType> filled =
        settingsOf(form, settings_, userDecimalSeparator());
    ok = filled.has_value();
    if (ok)
        settings_ = *filled;
}

void TFrame_Instrument_Options::takeSettings(const SettingsAnswer& answer) {
    // The answer's 28 bytes cover registers 2000-2013; the two bus bytes at the image's end keep
    // their values.
    takeSettingsImage(settings_, answer.image);
    Decode_Set_Data();
}

// Address 0 answers the bus-settings scan; the instrument's own address answers the
// response-speed read. One answer may be both.
void TFrame_Instrument_Options::takeOneRegister(const OneRegisterAnswer& answer) {
    // The second data byte gives the rate, nonzero for 115200 and zero for 19200, and the first
    // byte gives the address found; the scan's pending second ask is cancelled.
    if (answer.slave == BroadcastAddress) {
        ui.sLabel1->setText(window_.message(answer.data[1] != 0 ? MessageEntry::SlaveAt115200
                                                                : MessageEntry::SlaveAt19200));
        ui.sLabel3->setText(window_.message(MessageEntry::SlaveAddress) +
                            QString::number(answer.data[0]));
        Timer1.SetEnabled(false);
    }
    if (answer.slave == link_.instrumentAddress())
        ui.sComboBox6->setCurrentIndex(answer.data[0]);
}

void TFrame_Instrument_Options::takeAcknowledgement(std::uint16_t writtenRegister) {
    // Acknowledgements of other registers, such as the response-speed write, change nothing here.
    if (writtenRegister == Register::Settings)
        showSynchronised(MessageEntry::SettingsSaved);
    else if (writtenRegister == Register::BusSettings)
        busSettingsChanged();
}

void TFrame_Instrument_Options::busSettingsChanged() {
    // Stops a pending second write; after the second write itself the timer is already stopped.
    Timer2.SetEnabled(false);
    // The software settings page gets baud list index 3 for 19200 or 7 for 115200, and the address
    // as typed.
    host_.useBusSettings(ui.sComboBox4->currentIndex() == 0 ? ConsoleBaud19200 : ConsoleBaud115200,
                         ui.sEdit10->text());
    ui.sLabel1->clear();
    ui.sLabel3->clear();
    showInformation(window_.message(MessageEntry::BusChanged));
    window_.showStatus(StatusScope::InstrumentPage, 3,
                       StatusText::message(MessageEntry::BusChangedStatus));
}
