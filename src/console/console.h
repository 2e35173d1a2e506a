#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/language.h"
#include "base/sampling_data.h"
#include "instrument/instrument_settings.h"
#include "link/communication.h"
#include "link/console_events.h"
#include "link/link_supervision.h"
#include "link/polling_cycle.h"
#include "link/port_search.h"
#include "record/recording.h"
#include "serial/comm.h"

class ConsoleWindow;
class InstrumentSink;
class Windowless;

// Where a console keeps its files: its settings (SysSet.ini), the folder of the language
// files its messages come from, and the port of a simulated run.
struct ConsoleFiles {
    std::string settingsFile;
    std::string languageFolder;
    std::optional<SubstitutePort> substitute;
};

// The language the settings file chooses, the system's where it says so.
Language configuredLanguage(const std::string& settingsFile);

// The console without its window: the serial port, the link and its supervision, the port
// search, the polling cycle, the recording, and the measurement and record they fill. It
// puts the parts together, so none of them calls another that calls it back: the recording
// hears nothing of the cycle, and the cycle hands the recording's answers on one way.
//
// What happens is published as Qt signals: the window, a log, a command without a window and
// a network publisher are all QObjects, whose connections end with them, and a listener on
// another thread gets its calls queued.
class Console : public QObject {
    Q_OBJECT
    // Declared first: the parts below are made with them and tell them what happens. A
    // console without a window has its own stand-in for the window.
    std::unique_ptr<Windowless> windowless_;
    ConsoleWindow& window_;
    PortSearchView& ports_;
    InstrumentSink& instrument_;

    // Hears the parts and publishes what they tell.
    class Relay final : public ConsoleEvents {
    public:
        explicit Relay(Console& console) : console_(console) {}
        void measurementTaken(const SamplingDataType& taken) override;
        void recordingHeaderTaken() override;
        void packetStored(std::uint32_t firstSample, std::uint32_t samples) override;
        void recordingEnded(RecordingEnd end, const char* reason) override;
        void answersOverdue() override;
        void linkStateChanged(LinkState state) override;
        void settingsRead(const SettingsAnswer& answer) override;
        void settingsWritten() override;

    private:
        Console& console_;
    };

    Relay relay_{*this};
    std::optional<std::uint8_t> model_;

    void bindParts(const ConsoleFiles& files);

public:
    // The console of a window, which shows what the parts tell it.
    Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
            const ConsoleFiles& files);
    // A console without a window: its messages in the language of its settings file.
    explicit Console(const ConsoleFiles& files);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Finds the instrument's port as the settings name it, opens it and reads the
    // instrument's settings; a port not found is reported to the user.
    void openLink();
    // Before the console ends: the instrument on its USB port is told that no one polls.
    void closeLink();

    // One measurement, measurements until stopped, and their stop.
    void measureOnce();
    void startContinuous();
    void stopMeasuring();
    // The instrument's energy integration: at once while the link is idle, else queued for
    // the cycle's next turn.
    void clearIntegration();
    void startIntegration();
    void stopIntegration();

    // A recording with the chosen ranges, rate and length: the measurement stopped and the
    // input so far settled first (an answer on its way is taken whole, never cut).
    void startRecording(const Recording::Choice& choice);
    // The recording stopped by the user; the measurement stops with it.
    void stopRecording();

    // The settings registers written, as the instrument settings page writes them; the
    // acknowledgement is told as settingsWritten.
    void writeSettings(const Instrument_SetDataType& settings);
    // The settings read again; told as settingsRead.
    void readSettings();
    // The model the instrument said it is when its settings were read last; none before.
    std::optional<std::uint8_t> instrumentModel() const { return model_; }

    // Who the console tells and asks: its window, or the stand-in of a console without one.
    ConsoleWindow& window() const { return window_; }
    // What the parts told a console without a window; none for the console of a window.
    const Windowless* windowless() const { return windowless_.get(); }

    SamplingDataType measurement{};
    TComm port;
    Communication link{port};
    PortSearch search;
    LinkSupervision supervision{link, window_, search};
    Recording recording{link, window_, supervision};
    PollingCycle cycle;

signals:
    // A live measurement, when its answer arrived; a file opened is none.
    void measurementTaken(const SamplingDataType& measurement, const QDateTime& arrived);
    void recordingHeaderTaken();
    // Samples per channel stored in the record from `firstSample` on.
    void packetStored(std::uint32_t firstSample, std::uint32_t samples);
    // `reason` says why a recording failed.
    void recordingEnded(RecordingEnd end, const QString& reason);
    // Answers have not come for the answer watchdog's time while measuring: the measurement
    // taken last is no longer live. Told once, until a measurement is taken again.
    void answersOverdue();
    void linkStateChanged(LinkState state);
    void settingsRead(const Instrument_SetDataType& settings);
    void settingsWritten();
};
