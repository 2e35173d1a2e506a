#pragma once

#include <cstdint>

#include "base/sampling_data.h"
#include "link/answer_decoder.h"

enum class RecordingEnd { Complete, Stopped, Failed };
enum class LinkState { Found, Lost, Back };

// What happens on the link and in a recording, told by the part where it happens at the
// moment it happens. The console hears it and publishes it to its listeners; a part made
// without a console tells no one.
class ConsoleEvents {
public:
    // A live measurement taken from the instrument's answer (never one opened from a file).
    virtual void measurementTaken(const SamplingDataType& measurement) = 0;
    virtual void recordingHeaderTaken() = 0;
    // `samples` samples per channel stored from `firstSample` on.
    virtual void packetStored(std::uint32_t firstSample, std::uint32_t samples) = 0;
    // `reason` says why a recording failed; empty otherwise.
    virtual void recordingEnded(RecordingEnd end, const char* reason) = 0;
    // While a measurement runs, its answer has not come for the answer watchdog's time: told
    // once, until a measurement is taken again.
    virtual void answersOverdue() = 0;
    virtual void linkStateChanged(LinkState state) = 0;
    // The instrument's settings registers as read, and a write of them taken.
    virtual void settingsRead(const SettingsAnswer& answer) = 0;
    virtual void settingsWritten() = 0;

    // Hears everything and tells no one.
    static ConsoleEvents& none();

protected:
    ~ConsoleEvents() = default;
};
