// Recordings of a console without a window against the simulated instrument: lengths,
// packets cut, merged, lost or out of order, keep-alive answers among them.
#include <QTimer>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/language_entries.h"
#include "base/packed_value.h"
#include "console/bare_console.h"
#include "link/answer_bytes.h"
#include "sent_packets.h"

namespace {

class RecordingTest : public BareConsoleFixture {
protected:
    // Connected to an instrument ten times faster.
    void connectFast() {
        SimulatorOptions options;
        options.timeScale = 10;
        connect(options);
    }
    // A recording at the rate and of the length of the record page's lists.
    void record(int rate, int length) { console->startRecording({0, 0, rate, length}); }
    Recording& recording() const { return console->recording; }
};

// The packets the instrument sent, as the simulator's thread hands them over.
class SentPackets {
public:
    void take(const Frame& frame) {
        if (frame.size() != AnswerLength::RecordingPacket)
            return;
        RecordInstrumentDataType packet;
        std::memcpy(&packet, frame.data() + 3, sizeof packet);
        std::lock_guard lock(mutex_);
        packets_.push_back(packet);
    }
    // Where `record` differs from the last recording's packets as sent; nothing when whole.
    std::optional<std::string> differenceFrom(const RecordDataType& record) const {
        std::lock_guard lock(mutex_);
        return firstDifference(packets_, record);
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordInstrumentDataType> packets_;
};

TEST_F(RecordingTest, FiveSecondsAt800PerSecondAreFourPackets) {
    connectFast();
    record(0, 0);
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::StartRecording));
    EXPECT_EQ(console->supervision.UsbWatchdog.Interval(), 2000);
    ASSERT_TRUE(runUntil([&] { return instrument->count("record 1 5000 16 4096") == 1; }));
    EXPECT_TRUE(
        runUntil([&] { return !console->supervision.Norvane_Connection_Timer1.Enabled(); }));
    ASSERT_TRUE(runUntil([&] { return recording().Record_RUN == 0; }, 5000));
    EXPECT_EQ(recording().i_shift, 4096u);
    EXPECT_EQ(valueOf(recording().RecordInstrumentData.PackNumber), 3u);
    EXPECT_EQ(shown().status(4), shown().hint(HintEntry::RecordingComplete));
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::StartRecording));
    EXPECT_TRUE(console->supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_EQ(console->supervision.UsbWatchdog.Interval(), 100);
    EXPECT_EQ(valueOf(recording().RecordData->Sampling_Rate), 1.0f / 800);
}

// 30 s at 1600 per second is 48,000 samples, rounded up to 47 whole packets.
TEST_F(RecordingTest, TheLengthIsAWholeNumberOfPackets) {
    connectFast();
    record(1, 2);
    EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 32 48128") == 1; }));
    EXPECT_EQ(recording().Record_Length, 48128u);
    console->stopRecording();
    EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 0 0") == 1; }));
}

// Packets that arrive in pieces, or together with the next one, are all stored, once. Runs
// of merges queue bursts of several packets, beyond the serial component's read buffer.
TEST_F(RecordingTest, SplitAndMergedPacketsAreAllStored) {
    struct Case {
        FaultKind kind;
        double timeScale;
        double probability;
    };
    for (const Case& c : {Case{FaultKind::Split, 4, 0.5}, Case{FaultKind::Merge, 1, 0.7}}) {
        SimulatorOptions options;
        options.timeScale = c.timeScale;
        options.faultShape.splitPause = 0.002;
        connect(options);
        instrument->simulator->setFault(c.kind, {c.probability, 0});
        record(2, 0);
        EXPECT_TRUE(runUntil([&] { return recording().Record_RUN == 0; }, 9000));
        EXPECT_GT(instrument->simulator->faultsStruck(c.kind), 0u);
        EXPECT_EQ(recording().i_shift, 16384u) << faultName(c.kind);
        EXPECT_EQ(valueOf(recording().RecordInstrumentData.PackNumber), 15u) << faultName(c.kind);
        console.reset();
    }
}

// Over a USB-serial bridge every answer arrives cut into pieces with short pauses and a third
// of them merged with the next, and the keep-alive reads the console goes on sending are
// answered among the header and the packets: each recording is stored whole, with no message.
TEST_F(RecordingTest, KeepAliveAnswersAmongCutAndMergedPacketsLeaveTheRecordingWhole) {
    // Shared with the simulator's thread, which may outlive this function's frame.
    const auto sent = std::make_shared<SentPackets>();
    SimulatorOptions options;
    options.timeScale = 4;
    options.faults[std::size_t(FaultKind::Cut)] = {1, 0};
    options.faults[std::size_t(FaultKind::Merge)] = {1.0 / 3, 0};
    options.faultShape.mergeHoldLimit = 0.3;
    options.answered = [sent](const Frame& frame) { sent->take(frame); };
    connect(options);
    // A keep-alive due at every tick of the cycle, as the supervision's timer leaves it due.
    QTimer keepAliveDue;
    keepAliveDue.callOnTimeout(
        [&] { console->link.Communication_data.Task_flag[TaskKeepAlive] = true; });
    keepAliveDue.start(20);
    for (int run = 0; run < 3; ++run) {
        instrument->forget();
        record(2, 0);
        ASSERT_TRUE(runUntil([&] { return recording().Record_RUN == 0; }, 12000)) << run;
        EXPECT_EQ(recording().i_shift, 16384u) << run;
        EXPECT_EQ(sent->differenceFrom(*recording().RecordData), std::nullopt) << run;
        EXPECT_GT(instrument->count("read 1 30001 2"), 0u) << run;
        EXPECT_EQ(instrument->count("record 1 5000 0 0"), 0u) << run;
        EXPECT_TRUE(dialogs.shown().empty()) << run;
        runFor(200);
    }
    EXPECT_EQ(console->cycle.tally().bytesDropped, 0u);
}

// A packet lost on the way, with others behind it or as the last one, ends the recording as
// a damaged one does: the samples before it stay and nothing is stored past the hole.
TEST_F(RecordingTest, ALostPacketEndsTheRecordingWithTheMessage) {
    for (const std::uint32_t storedBefore : {1024u, 3072u}) {
        SimulatorOptions options;
        options.timeScale = 2; // a packet every 640 ms
        connect(options);
        record(0, 0);
        recording().PacketWatchdog.SetInterval(1500); // for the last packet, shortened
        ASSERT_TRUE(runUntil([&] { return recording().i_shift >= storedBefore; }, 5000));
        instrument->simulator->setFault(FaultKind::Drop, {0, 1});
        ASSERT_TRUE(runUntil([&] { return recording().Record_RUN == 0; }, 5000));
        EXPECT_EQ(recording().i_shift, storedBefore);
        EXPECT_EQ(valueOf(recording().RecordInstrumentData.PackNumber),
                  storedBefore / PacketSamples - 1);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text, "Communication error, please restart!");
        EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 0 0") == 1; }));
        EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::StartRecording));
        console.reset();
    }
}

// Answers taken straight by the receive path, no instrument on the line: a recording of four
// packets stores only those that follow its header in order, also when more come after it
// ended, and a failed one says which packets went missing.
TEST_F(RecordingTest, OnlyPacketsInOrderAfterTheHeaderAreStored) {
    const struct {
        const char* name;
        std::vector<int> answers; // packet numbers; -1 the header
        std::uint32_t stored;
        bool ended;
        const char* failure; // none when the recording did not fail
    } cases[] = {
        {"InOrder", {-1, 0, 1}, 2048, false, nullptr},
        {"WholeThenOneMore", {-1, 0, 1, 2, 3, 4}, 5120, true, nullptr},
        {"OneLost", {-1, 0, 1, 3}, 2048, true, "packet 2 lost"},
        {"NoneStoredAfterAHole", {-1, 0, 2, 3}, 1024, true, "packet 1 lost"},
        {"SeveralLost", {-1, 0, 4}, 1024, true, "packets 1 to 3 lost"},
        {"HeaderLost", {0, 1}, 0, true, "a packet before the header"},
        {"TheSameTwice", {-1, 0, 0}, 1024, true, "packet 0 again after packet 0"},
    };
    for (const auto& c : cases) {
        std::ofstream(settingsPath()) << "";
        console = std::make_unique<Console>(files());
        std::optional<QString> failure;
        QObject::connect(console.get(), &Console::recordingEnded,
                         [&](RecordingEnd end, const QString& reason) {
                             if (end == RecordingEnd::Failed)
                                 failure = reason;
                         });
        console->startRecording({0, 0, 0, 0}); // no port: the answers come from the test
        const std::size_t messages = dialogs.shown().size();
        for (const int number : c.answers)
            console->cycle.takeFrame(number < 0 ? readAnswer(20, 1)
                                                : packetAnswer(std::uint32_t(number), 1));
        EXPECT_EQ(recording().i_shift, c.stored) << c.name;
        EXPECT_EQ(recording().Record_RUN == 0, c.ended) << c.name;
        EXPECT_EQ(dialogs.shown().size() > messages, c.failure != nullptr) << c.name;
        EXPECT_EQ(failure.value_or("none"), c.failure ? c.failure : "none") << c.name;
        console.reset();
    }
}

} // namespace
