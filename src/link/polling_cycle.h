#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/sampling_data.h"
#include "link/answer_decoder.h"
#include "link/answer_framer.h"
#include "link/communication.h"
#include "link/console_events.h"
#include "vcl/vcl_timer.h"

class ConsoleWindow;
class InstrumentSink;
class RecordingSink;

// What the receive path has made of the line since the console started: the answers it
// took, the damaged stretches it dropped by cause, and the reads it sent again because their
// answer never came.
struct LinkTally {
    std::uint64_t answersTaken = 0;
    std::array<std::uint64_t, DamageKinds> stretchesDropped{};
    std::uint64_t bytesDropped = 0;
    std::uint64_t readsRepeated = 0;

    std::uint64_t dropped(Damage damage) const {
        return stretchesDropped[static_cast<std::size_t>(damage)];
    }
};

// The receive path and the polling cycle: the serial component's receive event cuts the
// queued bytes into answers, matches each to the read it answers, decodes it and applies it
// (the measurement shown, the settings image, the recording's header and packets,
// acknowledgements); the cycle's timers send the next read or command, and repeat a read
// whose answer is lost.
class PollingCycle {
public:
    static constexpr int ReadInterval = 200;
    static constexpr int AnswerWatchdogInterval = 2000;
    // The line counts as quiet once it has brought nothing for this long: three ticks of the
    // serial component, so an answer arriving in pieces with shorter pauses is never cut.
    static constexpr int QuietLineInterval = 300;

    PollingCycle(Communication& link, ConsoleWindow& window, SamplingDataType& measurement,
                 InstrumentSink& instrument, RecordingSink& recording);

    // Their ticks go to the two handlers below; the console binds them.
    VclTimer Continuous_Read_Timer;
    VclTimer ReReadTimer;

    void Comm1ReceiveData();
    void Continuous_Read_TimerTimer();
    void ReReadTimerTimer();

    // Runs lineWentQuiet once QuietLineInterval has passed after a receive event that left
    // bytes waiting for their rest; bound to it here.
    VclTimer QuietLineTimer;
    // The line has gone quiet: an answer held back for a longer awaited one is taken, and
    // bytes too few for any answer are dropped. Bytes queued meanwhile wait for their event.
    void lineWentQuiet();
    // At a low baud rate, ends the gathering of an answer's bytes: they are taken then.
    VclTimer GatherTimer;
    // The pause after a keep-alive or a command before the next request goes out.
    VclTimer CommandPauseTimer;

    // An intact answer, as the framer gives it, and a damaged stretch of bytes: counted,
    // dropped and failing the check.
    void takeFrame(std::span<const std::uint8_t> frame);
    void dropDamaged(std::span<const std::uint8_t> stretch);

    const LinkTally& tally() const { return tally_; }
    // Who hears of each live measurement taken.
    void setEvents(ConsoleEvents& events) { events_ = &events; }

    // Takes what the line has brought so far, so that nothing of it is left over for what is
    // asked next: whole answers are taken, damaged bytes dropped, and an awaited answer still
    // arriving keeps its beginning, so that its rest is taken as its own and never as stray
    // bytes.
    void settleInput();

    // Single (mode 0) or continuous (mode 1) measurement, and its stop.
    void startMeasurement(std::uint8_t mode);
    void stopMeasurement();
    // True while a continuous measurement runs.
    bool measuringContinuously() const { return link_.Communication_data.Comm_Mode == 1; }
    // A measurement answer still on its way is not shown: what the views show (a measurement
    // opened from a file) stays until the next start.
    void keepTheViews() { viewsKept_ = true; }
    // At once to register 136 while the link is idle; else queued for the cycle's next tick.
    void sendIntegrationCommand(IntegrationCommand command, TaskFlag pending,
                                CommunicationPointer pointer);

private:
    void take(const SettingsAnswer& answer);
    void take(const MeasurementAnswer& answer);
    void take(const RecordingHeaderAnswer& answer);
    void take(const RecordingPacketAnswer& answer);
    void take(const OneRegisterAnswer& answer);
    void take(const TwoRegisterAnswer& answer);
    void take(const Acknowledgement& answer);
    // Any other answer needs nothing here.
    template <typename Unused>
    void take(const Unused&) {}

    void frame(std::span<const std::uint8_t> bytes, bool lineQuiet);
    void showAnswerProgress(const std::vector<AnswerFramer::Piece>& pieces);
    std::vector<std::size_t> awaitedLengths() const;
    void setMeasurementStartEnabled(bool enabled);
    void sendQueuedCommands();
    void readMeasurementIfAsked();
    void takeQueuedInput();

    Communication& link_;
    ConsoleWindow& window_;
    SamplingDataType& measurement_;
    InstrumentSink& instrument_;
    RecordingSink& recording_;
    ConsoleEvents* events_ = &ConsoleEvents::none();
    AnswerFramer framer_{{}};
    LinkTally tally_;
    // The answer watchdog has fired, or damaged bytes came while a measurement was awaited,
    // since the last measurement answer.
    bool answerLost_ = false;
    // The listeners were told that answers are overdue, and no measurement came since.
    bool overdueTold_ = false;
    // Measurement answers are not shown until the next start.
    bool viewsKept_ = false;
};
