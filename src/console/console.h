#pragma once

#include <optional>
#include <string>

#include "base/sampling_data.h"
#include "link/communication.h"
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
class Console {
    // Declared first: the parts below are made with it.
    ConsoleWindow& window_;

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
};
