/*
 * Runs the calibration window. Its buttons write reference voltage, current and phase-angle
 * values, lock words, and zero or range-delay commands into the instrument's registers through
 * Communication, and pass measurement commands on to a CalibrationHost. Values come from three
 * line edits. Preset buttons fill an edit and then run the button that sends it, so each value
 * written passes through the same parsing. Numbers are read and shown with the user's decimal
 * separator, and a text that is no number brings a message from the host instead of a write.
 */
#include "instrument/calibration_console.h"

#include "base/language_entries.h"
#include "base/number_text.h"
#include "base/sampling_data.h"
#include "instrument/calibration.h"
#include "instrument/input_filter.h"
#include "link/communication.h"
#include "link/register_map.h"
#include "serial/comm.h"
#include "vcl/decimal_separator.h"
#include "vcl/dialogs.h"
#include "vcl/error_boundary.h"

namespace {

// An empty edit sends these defaults: a reference of 1 and an angle of 0.
constexpr float ReferenceWhenEmpty = 1.0f;
constexpr float AngleWhenEmpty = 0.0f;
// The step in degrees used by Button28Click and Button29Click.
constexpr double AngleStep = 0.01;
// The window's designed size, applied after the buttons are fitted.
constexpr int DesignWidth = 611;
constexpr int DesignHeight = 329;
constexpr int CaptionPadding = 12;

const QString SynchronisationFailed =
    QStringLiteral("与仪器数据同步失败，仪器已经关闭或和电脑还没有正常连接。");

} // namespace

// The buttons are narrowed before the resize, so their minimum widths do not force the window
// wider than DesignWidth.
TForm2::TForm2(Communication& link, CalibrationHost& host) : link_(link), host_(host) {
    ui.setupUi(this);
    fitButtonsToTheirCaptions();
    resize(DesignWidth, DesignHeight);
    connectHandlers();
}

// The style's least button width would make the window wider than its design; a button
// needs no more than its caption.
void TForm2::fitButtonsToTheirCaptions() {
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) +
                                CaptionPadding);
}

void TForm2::connectHandlers() {
    // Each listed button is connected to its own handler. Buttons 17 to 26 and 30, below, are
    // current presets that share currentPresetClick.
    const std::pair<QPushButton*, void (TForm2::*)()> handlers[] = {
        {ui.Button1, &TForm2::Button1Click},   {ui.Button2, &TForm2::Button2Click},
        {ui.Button3, &TForm2::Button3Click},   {ui.Button4, &TForm2::Button4Click},
        {ui.Button5, &TForm2::Button5Click},   {ui.Button6, &TForm2::Button6Click},
        {ui.Button7, &TForm2::Button7Click},   {ui.Button8, &TForm2::Button8Click},
        {ui.Button9, &TForm2::Button9Click},   {ui.Button10, &TForm2::Button10Click},
        {ui.Button11, &TForm2::Button11Click}, {ui.Button12, &TForm2::Button12Click},
        {ui.Button13, &TForm2::Button13Click}, {ui.Button14, &TForm2::Button14Click},
        {ui.Button15, &TForm2::Button15Click}, {ui.Button16, &TForm2::Button16Click},
        {ui.Button27, &TForm2::Button27Click}, {ui.Button28, &TForm2::Button28Click},
        {ui.Button29, &TForm2::Button29Click}, {ui.Button31, &TForm2::Button31Click},
        {ui.Button32, &TForm2::Button32Click}, {ui.Button33, &TForm2::Button33Click},
        {ui.Button34, &TForm2::Button34Click}, {ui.Button35, &TForm2::Button35Click}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, reportingErrors(this, handler));
    for (QPushButton* preset :
         {ui.Button17, ui.Button18, ui.Button19, ui.Button20, ui.Button21, ui.Button22, ui.Button23,
          ui.Button24, ui.Button25, ui.Button26, ui.Button30})
        connect(preset, &QPushButton::clicked, this, [this, preset] {
            // The lambda captures which preset was pressed and runs through runReportingErrors.
            runReportingErrors([this, preset] { currentPresetClick(*preset); });
        });
}

// Formats in general notation with the user's decimal separator, so a number written back to an
// edit parses again with numberOf.
QString TForm2::textOf(double value) const {
    return QString::fromStdString(formatGeneral(value, userDecimalSeparator()));
}

// When the text is not a number, shows the host's message for the given entry and returns nothing.
std::optional<double> TForm2::numberOf(const QLineEdit& edit, std::size_t message) const {
    const auto value = decimalNumber(edit.text().toStdString(), userDecimalSeparator());
    if (!value)
        showInformation(host_.message(message));
    return value;
}

std::optional<float> TForm2::valueOf(const QLineEdit& edit, float whenEmpty,
                                     std::size_t message) const {
    // Only a truly empty edit takes the default; a text of spaces goes through numberOf.
    if (edit.text().isEmpty())
        return whenEmpty;
    if (const auto value = numberOf(edit, message))
        return float(*value);
    return std::nullopt;
}

void TForm2::openPort() {
    // Opens the serial port only when it is not already open.
    if (!link_.Comm1.PortOpen())
        link_.Comm1.SetPortOpen(true);
}

void TForm2::writeFloat(std::uint16_t reg, float value) {
    // A float fills two registers starting at reg; writeWord fills one.
    link_.WriteInstrumentBlockByte(link_.instrumentAddress(), reg, floatRegisters(value));
}

void TForm2::writeWord(std::uint16_t reg, std::uint16_t value) {
    link_.WriteInstrumentBlockByte(link_.instrumentAddress(), reg, wordRegister(value));
}

// The reference values are read before the port opens, so a text that is no number sends
// nothing and opens nothing.
void TForm2::Button1Click() {
    const auto volts = valueOf(*ui.Edit1, ReferenceWhenEmpty, MessageEntry::NoReferenceVoltage);
    if (!volts)
        return;
    openPort();
    writeFloat(Register::VoltageCalibration, *volts);
}

void TForm2::Button2Click() {
    const auto amperes = valueOf(*ui.Edit2, ReferenceWhenEmpty, MessageEntry::NoReferenceCurrent);
    if (!amperes)
        return;
    openPort();
    writeFloat(Register::CurrentCalibration, *amperes);
}

void TForm2::Button3Click() {
    const auto degrees = valueOf(*ui.Edit3, AngleWhenEmpty, MessageEntry::NoAngle);
    if (!degrees)
        return;
    openPort();
    // The angle is sent as the time it spans, not in degrees.
    writeFloat(Register::AngleCalibration, angleCorrection(*degrees));
}

void TForm2::Button4Click() {
    // Writes the unlock code into the lock register; Button27Click writes 0 there.
    writeWord(Register::CalibrationLock, CalibrationUnlockCode);
}

void TForm2::Button27Click() {
    writeWord(Register::CalibrationLock, 0);
}

void TForm2::Button5Click() {
    host_.saveInstrumentDefaults();
}

void TForm2::Button6Click() {
    host_.startSingleMeasurement();
}

void TForm2::Button7Click() {
    host_.startContinuousMeasurement();
}

void TForm2::Button8Click() {
    host_.stopMeasurement();
}

void TForm2::Button9Click() {
    // A zero return from the read is taken as a failed synchronisation and shown with
    // SynchronisationFailed.
    if (link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::AngleCalibration,
                                    RegisterCount::FloatValue) == 0)
        showInformation(SynchronisationFailed);
}

void TForm2::Button10Click() {
    ui.Edit3->setText(QStringLiteral("0"));
    Button3Click();
}

void TForm2::Button11Click() {
    // Sends the negated measured current phase, so a phase of 1.5 degrees is corrected by -1.5.
    ui.Edit3->setText(textOf(0 - double(host_.measurementShown().I_Phase)));
    Button3Click();
}

void TForm2::adjustAngle(double step) {
    // The step starts from the edit's own number, parsed with numberOf, without valueOf's default
    // for an empty edit.
    const auto degrees = numberOf(*ui.Edit3, MessageEntry::NoAngle);
    if (!degrees)
        return;
    // For example, with 0.5 in the edit and a step of 0.01, the edit then shows 0.51 and that
    // angle is sent.
    ui.Edit3->setText(textOf(*degrees + step));
    Button3Click();
}

void TForm2::Button28Click() {
    adjustAngle(-AngleStep);
}

void TForm2::Button29Click() {
    adjustAngle(AngleStep);
}

void TForm2::Button31Click() {
    // Writes the Clear command, and Button32Click the Calibrate command, to the range delay
    // register.
    writeWord(Register::RangeDelayCalibration, std::uint16_t(RangeDelayCommand::Clear));
}

void TForm2::Button32Click() {
    writeWord(Register::RangeDelayCalibration, std::uint16_t(RangeDelayCommand::Calibrate));
}

void TForm2::Button33Click() {
    // Buttons 33 to 35 write the set-zero, zero-up and zero-down commands to the current zero
    // register.
    writeWord(Register::CurrentZeroAdjust, std::uint16_t(CurrentZeroCommand::SetZero));
}

void TForm2::Button34Click() {
    writeWord(Register::CurrentZeroAdjust, std::uint16_t(CurrentZeroCommand::ZeroUp));
}

void TForm2::Button35Click() {
    writeWord(Register::CurrentZeroAdjust, std::uint16_t(CurrentZeroCommand::ZeroDown));
}

void TForm2::Button12Click() {
    // Voltage presets put their text into Edit1 and send it through Button1Click, so the edit
    // shows the value that was sent.
    ui.Edit1->setText(QStringLiteral("500.05"));
    Button1Click();
}

void TForm2::Button13Click() {
    ui.Edit1->setText(QStringLiteral("220.05"));
    Button1Click();
}

void TForm2::Button14Click() {
    ui.Edit1->setText(QStringLiteral("110.03"));
    Button1Click();
}

void TForm2::Button15Click() {
    ui.Edit1->setText(QStringLiteral("75.005"));
    Button1Click();
}

void TForm2::Button16Click() {
    ui.Edit1->setText(QStringLiteral("35.005"));
    Button1Click();
}

void TForm2::currentPresetClick(QPushButton& preset) {
    // The preset's caption is the current it sends, parsed like typed text.
    ui.Edit2->setText(preset.text());
    Button2Click();
}

void TForm2::showStoredAngle(float seconds) {
    // Writes the given value into Edit3 in textOf's format.
    ui.Edit3->setText(textOf(double(seconds)));
}
