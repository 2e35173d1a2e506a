#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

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
    // Declared first: the parts below are made with it and tell it what happens.
    ConsoleWindow& window_;

    // Hears the parts and publishes what they tell.
    class Relay final : public ConsoleEvents {
    public:
        explicit Relay(Console& console) : console_(console) {}
        void measurementTaken(const SamplingDataType& taken) override;
        void recordingHeaderTaken() override;
        void packetStored(std::uint32_t firstSample, std::uint32_t samples) override;
        void recordingEnded(RecordingEnd end, const char* reason) override;
        void linkStateChanged(LinkState state) override;
        void settingsRead(const SettingsAnswer& answer) override;
        void settingsWritten() override;

    private:
        Console& console_;
    };

    Relay relay_{*this};

public:
    Console(ConsoleWindow& window, PortSearchView& ports, InstrumentSink& instrument,
            std::string settingsFile, std::optional<SubstitutePort> substitute);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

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
    // input so far dropped first.
    void startRecording(const Recording::Choice& choice);
    // The recording stopped by the user; the measurement stops with it.
    void stopRecording();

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
    void linkStateChanged(LinkState state);
    void settingsRead(const Instrument_SetDataType& settings);
    void settingsWritten();
};
