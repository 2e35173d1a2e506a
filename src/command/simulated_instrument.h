#pragma once

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <optional>

#include "link/port_discovery.h"

// voltrane-sim, started beside the console and stopped with it (also when the console is
// killed).
class SimulatedInstrument {
public:
    // The port number the simulated instrument takes for a run: outside the ranges of the
    // system's own devices.
    static constexpr int PortNumber = 99;

    // `options`: more of the simulator's own options; `usb`: its personality.
    SimulatedInstrument(const std::filesystem::path& programFolder, const QStringList& options,
                        bool usb = true);
    ~SimulatedInstrument();
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    // The device the simulator serves, once it has said so; none when it did not start.
    std::optional<SubstitutePort> port();

private:
    QProcess process_;
    bool usb_;
};
