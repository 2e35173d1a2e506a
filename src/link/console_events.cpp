/*
 * Gives parts made without a console a listener to tell: a ConsoleEvents whose handlers do
 * nothing, held as a function-local static so every caller of none() shares one object that lasts
 * until the program ends.
 */
#include "link/console_events.h"

namespace {

class NoListener final : public ConsoleEvents {
public:
    void measurementTaken(const SamplingDataType&) override {}
    void recordingHeaderTaken() override {}
    void packetStored(std::uint32_t, std::uint32_t) override {}
    void recordingEnded(RecordingEnd, const char*) override {}
    void answersOverdue() override {}
    void linkStateChanged(LinkState) override {}
    void settingsRead(const SettingsAnswer&) override {}
    void settingsWritten() override {}
};

} // namespace

ConsoleEvents& ConsoleEvents::none() {
    static NoListener noListener;
    return noListener;
}
