#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>

#include "ui_calibration.h"

class Communication;
struct SamplingDataType;

// What the calibration console asks of the main window: its measurement buttons' handlers,
// the instrument settings page's defaults saved to the instrument, and the measurement shown.
class CalibrationHost {
public:
    virtual void startSingleMeasurement() = 0;
    virtual void startContinuousMeasurement() = 0;
    virtual void stopMeasurement() = 0;
    virtual void saveInstrumentDefaults() = 0;
    virtual const SamplingDataType& measurementShown() const = 0;
    // A message of the language in use, by its entry.
    virtual const QString& message(std::size_t entry) const = 0;

protected:
    ~CalibrationHost() = default;
};

// The calibration console: reference values, phase correction, range delay, current zero
// and the lock of the instrument's calibration registers. A window of its own, shown without
// being modal; closing it hides it and its edits keep their texts.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2(Communication& link, CalibrationHost& host);

    Ui::TForm2 ui;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button27Click();
    void Button28Click();
    void Button29Click();
    void Button31Click();
    void Button32Click();
    void Button33Click();
    void Button34Click();
    void Button35Click();
    // The presets: the edit takes the preset's value, then its calibrate button runs.
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();
    // Every current preset (Button17-26, Button30) takes its own caption.
    void currentPresetClick(QPushButton& preset);

    // The stored phase correction, as the instrument sent it, in seconds.
    void showStoredAngle(float seconds);

private:
    void connectHandlers();
    void fitButtonsToTheirCaptions();
    void writeFloat(std::uint16_t reg, float value);
    void writeWord(std::uint16_t reg, std::uint16_t value);
    void openPort();
    // The number `edit` holds; for a text that is no number, none, and the field's message
    // (`message`, an entry of the language files) is shown.
    std::optional<double> numberOf(const QLineEdit& edit, std::size_t message) const;
    // The value of `edit`, or `whenEmpty` for an empty edit; none as numberOf.
    std::optional<float> valueOf(const QLineEdit& edit, float whenEmpty, std::size_t message) const;
    void adjustAngle(double step);
    QString textOf(double value) const;

    Communication& link_;
    CalibrationHost& host_;
};
