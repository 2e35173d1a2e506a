#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/port_discovery.h"
#include "simulator.h"

// A simulated instrument whose heard requests a test can read, as "read 1 100 1074" or
// "write 1 36 02 00".
class TracedSimulator {
public:
    explicit TracedSimulator(SimulatorOptions options) {
        options.trace = [this](const std::string& line) {
            if (line.starts_with("heard ")) {
                std::lock_guard lock(mutex_);
                heard_.push_back(line.substr(6));
            }
        };
        simulator = std::make_unique<Simulator>(std::move(options));
        simulator->start();
    }
    // The simulator's thread writes into the list below, so it stops before the list goes.
    ~TracedSimulator() { simulator.reset(); }
    TracedSimulator(const TracedSimulator&) = delete;
    TracedSimulator& operator=(const TracedSimulator&) = delete;

    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    std::size_t count(const std::string& request) const {
        const auto all = requests();
        return std::size_t(std::count(all.begin(), all.end(), request));
    }
    void forget() {
        std::lock_guard lock(mutex_);
        heard_.clear();
    }

    std::unique_ptr<Simulator> simulator;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> heard_;
};

// The settings of a console whose port 7 is the simulated instrument's USB port.
inline std::string simulatedInstrumentSettings(const Simulator& simulator) {
    return "[Devices]\nCOM7=" + simulator.consolePath() +
           "\nCOM7_ID=" + std::string(SimulatedUsbIdentity) + "\n[CommPort]\nPort=7\n";
}
