// The receive path's effects and the link supervision, without a window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/packed_value.h"
#include "link/answer_bytes.h"
#include "link/crc.h"
#include "link/instrument_sink.h"
#include "link/link_supervision.h"
#include "link/polling_cycle.h"
#include "link/port_search.h"
#include "link/recording_sink.h"
#include "serial/comm.h"
#include "serial/pseudo_terminal.h"
#include "vcl/console_window.h"

namespace {

class WindowRecord final : public ConsoleWindow {
public:
    const QString& message(std::size_t entry) const override { return texts_.at(entry); }
    const QString& hint(std::size_t entry) const override { return texts_.at(entry); }
    void showStatus(StatusScope, int panel, StatusText text) override {
        status[panel] = text.table == StatusText::Table::None ? text.text : texts_.at(text.entry);
    }
    void setProgress(int value) override { progress = value; }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setButtonEnabled(ConsoleButton button, bool enabled) override {
        buttons[button] = enabled;
    }
    void setExporting(bool) override {}
    void redrawMeasurement() override {}
    void showMeasurementStale(bool) override {}
    void showOpenedRecord() override {}
    void showDocumentFile(Document, const std::string&) override {}

    std::map<int, QString> status;
    std::map<ConsoleButton, bool> buttons;
    int progress = -1;
    int progressMaximum = -1;

private:
    std::vector<QString> texts_ = [] {
        std::vector<QString> texts;
        for (int entry = 0; entry < 51; ++entry)
            texts.push_back(QStringLiteral("text %1").arg(entry));
        return texts;
    }();
};

// What the cycle told its listeners: measurements taken and silences.
class EventRecord final : public ConsoleEvents {
public:
    void measurementTaken(const SamplingDataType&) override { ++measurements; }
    void recordingHeaderTaken() override {}
    void packetStored(std::uint32_t, std::uint32_t) override {}
    void recordingEnded(RecordingEnd, const char*) override {}
    void answersOverdue() override { ++overdue; }
    void linkStateChanged(LinkState) override {}
    void settingsRead(const SettingsAnswer&) override {}
    void settingsWritten() override {}

    int measurements = 0;
    int overdue = 0;
};

class NoPortView final : public PortSearchView {
public:
    void showPortList(const std::vector<PortListEntry>&, int) override {}
    void showLinkSettings(int, const QString&) override {}
    void showRecordingRates(bool) override {}
};

class InstrumentRecord final : public InstrumentSink {
public:
    void takeSettings(const SettingsAnswer& answer) override { settings.push_back(answer); }
    void takeOneRegister(const OneRegisterAnswer& answer) override {
        oneRegister.push_back(answer);
    }
    void takeAcknowledgement(std::uint16_t writtenRegister) override {
        acknowledged.push_back(writtenRegister);
    }
    void takeStoredAngle(const TwoRegisterAnswer& answer) override { angles.push_back(answer); }
    std::vector<SettingsAnswer> settings;
    std::vector<OneRegisterAnswer> oneRegister;
    std::vector<TwoRegisterAnswer> angles;
    std::vector<std::uint16_t> acknowledged;
};

class RecordingRecord final : public RecordingSink {
public:
    bool recording() const override { return running; }
    void takeHeader(const RecordHeaderType&) override { ++headers; }
    void takePacket(const RecordInstrumentDataType& packet) override {
        packetNumbers.push_back(packet.PackNumber);
    }
    void linkFailed(const char* reason) override { failures.push_back(reason); }

    bool running = false;
    int headers = 0;
    std::vector<std::uint32_t> packetNumbers;
    std::vector<std::string> failures;
};

class ReceivePathTest : public testing::Test {
protected:
    TComm comm;
    Communication link{comm};
    WindowRecord window;
    SamplingDataType measurement{};
    InstrumentRecord instrument;
    RecordingRecord recording;
    PollingCycle cycle{link, window, measurement, instrument, recording};
    EventRecord events;

    void SetUp() override { cycle.setEvents(events); }
};

TEST_F(ReceivePathTest, AMeasurementIsShownAndEndsTheAnswerWatchdog) {
    cycle.ReReadTimer.SetEnabled(true);
    measurement.ZVol[0] = 3.5f;
    const double before = currentDateTime();
    cycle.takeFrame(readAnswer(MeasurementPayloadBytes, 0x11));
    float expected;
    std::memset(&expected, 0x11, sizeof expected);
    EXPECT_EQ(valueOf(measurement.U_rms), expected);
    EXPECT_EQ(measurement.ZVol[0], 3.5f);
    EXPECT_GE(valueOf(measurement.TestTime), before);
    EXPECT_EQ(events.measurements, 1);
    EXPECT_EQ(window.status[3], "text 14");
    EXPECT_FALSE(cycle.ReReadTimer.Enabled());
    EXPECT_TRUE(cycle.Continuous_Read_Timer.Enabled());
    EXPECT_TRUE(valueOf(link.Communication_data.CRC_Equal_flag));
}

// The watchdog's ticks tell once that answers are overdue, until a measurement comes: a
// keep-alive's answer is none.
TEST_F(ReceivePathTest, TheWatchdogTellsOnceThatAnswersAreOverdue) {
    cycle.ReReadTimerTimer();
    cycle.ReReadTimerTimer();
    EXPECT_EQ(events.overdue, 1);
    cycle.takeFrame(readAnswer(4, 0));
    cycle.ReReadTimerTimer();
    EXPECT_EQ(events.overdue, 1) << "a keep-alive's answer is no measurement";
    cycle.takeFrame(readAnswer(MeasurementPayloadBytes, 0x11));
    cycle.ReReadTimerTimer();
    EXPECT_EQ(events.overdue, 2);
}

TEST_F(ReceivePathTest, EachAnswerGoesToWhatOwnsIt) {
    cycle.takeFrame(readAnswer(28, 0x22));
    ASSERT_EQ(instrument.settings.size(), 1u);
    EXPECT_EQ(instrument.settings[0].image[27], 0x22);
    cycle.takeFrame(readAnswer(2, 0x01));
    ASSERT_EQ(instrument.oneRegister.size(), 1u);
    EXPECT_EQ(instrument.oneRegister[0].slave, 1);
    // Two registers mean the stored phase correction only as the answer to its read.
    cycle.takeFrame(readAnswer(4, 0x33));
    EXPECT_TRUE(instrument.angles.empty());
    link.awaitedAnswers().asked(2116, 9);
    cycle.takeFrame(readAnswer(4, 0x33));
    ASSERT_EQ(instrument.angles.size(), 1u);
    EXPECT_EQ(instrument.angles[0].data[3], 0x33);
    cycle.takeFrame(readAnswer(20, 0));
    cycle.takeFrame(packetAnswer(6, 0));
    EXPECT_EQ(recording.headers, 1);
    EXPECT_EQ(recording.packetNumbers, std::vector<std::uint32_t>{6});
    EXPECT_EQ(events.measurements, 0);
}

TEST_F(ReceivePathTest, OnlyTheSettingsAcknowledgementIsReported) {
    link.Communication_data.MaxRxByte = 33;
    cycle.takeFrame(withCrc({1, 9, 2, 36, 0}));
    EXPECT_FALSE(window.status.contains(3));
    cycle.takeFrame(withCrc({1, 9, 13, 0xD0, 0x07}));
    EXPECT_EQ(window.status[3], "text 15");
    EXPECT_EQ(window.progress, 33);
    EXPECT_EQ(instrument.acknowledged, (std::vector<std::uint16_t>{36, 2000}));
}

TEST_F(ReceivePathTest, DamagedBytesFailTheCheckAndStopARecording) {
    for (const bool running : {false, true}) {
        recording.running = running;
        link.Communication_data.CRC_Equal_flag = true;
        cycle.Continuous_Read_Timer.SetEnabled(false);
        cycle.dropDamaged(Bytes{0xFF, 0x00, 0x13});
        EXPECT_FALSE(valueOf(link.Communication_data.CRC_Equal_flag));
        EXPECT_TRUE(cycle.Continuous_Read_Timer.Enabled());
    }
    EXPECT_EQ(recording.failures, std::vector<std::string>{"stray bytes"});
}

// What the line brought is counted: answers taken, stretches dropped by cause with their
// bytes, and reads sent again for an answer that never came.
TEST_F(ReceivePathTest, TheTallyCountsWhatWasTakenAndWhatWasDropped) {
    cycle.takeFrame(readAnswer(MeasurementPayloadBytes, 0x11));
    Bytes badCrc = readAnswer(MeasurementPayloadBytes, 0x11);
    badCrc[100] ^= 1;
    cycle.dropDamaged(badCrc);
    cycle.dropDamaged(withCrc({5, 3, 2, 0x5A, 0x5A}));
    cycle.dropDamaged(Bytes{0xFF, 0x00, 0x13, 0x01, 0x77});
    cycle.dropDamaged(Bytes{0x01});
    cycle.ReReadTimerTimer();
    const LinkTally& tally = cycle.tally();
    EXPECT_EQ(tally.answersTaken, 1u);
    EXPECT_EQ(tally.dropped(Damage::BadCrc), 1u);
    EXPECT_EQ(tally.dropped(Damage::OtherSlave), 1u);
    EXPECT_EQ(tally.dropped(Damage::StrayBytes), 2u);
    EXPECT_EQ(tally.bytesDropped, badCrc.size() + 7 + 5 + 1);
    EXPECT_EQ(tally.readsRepeated, 1u);
    EXPECT_EQ(events.measurements, 1);
}

TEST_F(ReceivePathTest, StartAndStopSetTheButtons) {
    cycle.startMeasurement(1);
    EXPECT_FALSE(window.buttons[ConsoleButton::SingleMeasurement]);
    EXPECT_FALSE(window.buttons[ConsoleButton::ContinuousMeasurement]);
    EXPECT_TRUE(window.buttons[ConsoleButton::StopMeasurement]);
    EXPECT_TRUE(cycle.ReReadTimer.Enabled());
    cycle.stopMeasurement();
    EXPECT_TRUE(window.buttons[ConsoleButton::SingleMeasurement]);
    EXPECT_FALSE(window.buttons[ConsoleButton::StopMeasurement]);
    EXPECT_FALSE(cycle.ReReadTimer.Enabled());
}

// The receive path on an open port, fed by the line's other end: what the instrument writes
// arrives in the reads a test chooses, each taken by a receive event.
class ReceivedStreamTest : public ReceivePathTest {
protected:
    void SetUp() override {
        comm.SetBaudRate(TBaudRate::br115200); // no wait in the receive event
        comm.SetDevicePaths({{7, pty.slavePath()}});
        comm.SetCommPort(comPort(7));
        comm.SetPortOpen(true);
        link.setPortType(1);
    }
    // The requests the console sent, read off the line so that it stays clear.
    void clearRequests() { pty.read(4096, 50); }
    // Writes `read` and runs receive events until its bytes have been taken. The line's other
    // end passes at most about 4 KiB at a time, so a longer read arrives in pieces of that
    // size.
    void deliver(const Bytes& read) {
        pty.write(read);
        for (std::size_t taken = 0; taken < read.size();) {
            // Up to two seconds: a loaded machine may pass the bytes on late.
            for (int waited = 0; waited < 10000 && comm.ReadInDataCount() == 0; ++waited)
                QThread::usleep(200);
            const std::uint32_t queued = comm.ReadInDataCount();
            ASSERT_GT(queued, 0u) << "the line lost bytes";
            cycle.Comm1ReceiveData();
            taken += queued;
        }
    }

    PseudoTerminal pty;
};

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes head(const Bytes& bytes, std::size_t count) {
    return {bytes.begin(), bytes.begin() + std::ptrdiff_t(count)};
}

Bytes tail(const Bytes& bytes, std::size_t from) {
    return {bytes.begin() + std::ptrdiff_t(from), bytes.end()};
}

// Every byte on a read of its own.
std::vector<Bytes> byteByByte(const Bytes& bytes) {
    std::vector<Bytes> reads;
    for (const std::uint8_t byte : bytes)
        reads.push_back({byte});
    return reads;
}

// A recording of four packets with the answers of other requests among its header and
// packets, cut into reads in many ways: every answer is taken, each packet stored once and in
// order, and nothing fails the recording.
TEST_F(ReceivedStreamTest, AnswersAmongARecordingsPacketsLeaveItWhole) {
    const Bytes header = readAnswer(20, 1);
    const Bytes keepAlive = readAnswer(4, 0);
    const Bytes acknowledgement = withCrc({1, 9, 1, 36, 0});
    std::vector<Bytes> packets;
    for (std::uint32_t number = 0; number < 4; ++number)
        packets.push_back(packetAnswer(number, std::uint8_t(0x10 + number)));
    const auto& p = packets;
    const struct {
        const char* name;
        int keepAlives;   // keep-alive reads sent
        bool integration; // an integration command written
        std::vector<Bytes> reads;
    } cases[] = {
        {"KeepAliveBeforePacket0", 1, false, {header, keepAlive, p[0], p[1], p[2], p[3]}},
        {"KeepAliveBetweenTwoPackets", 1, false, {header, p[0], p[1], keepAlive, p[2], p[3]}},
        {"KeepAliveInTheReadOfThePacketBefore",
         1,
         false,
         {header, joined({p[0], keepAlive}), p[1], p[2], p[3]}},
        {"KeepAliveInTheReadOfThePacketAfter",
         1,
         false,
         {header, joined({keepAlive, p[0]}), joined({p[1], p[2]}), p[3]}},
        {"KeepAliveBetweenPacketsInOneRead",
         1,
         false,
         {header, joined({p[0], keepAlive, p[1]}), p[2], p[3]}},
        {"KeepAliveWithTheHeader", 1, false, {joined({header, keepAlive}), p[0], p[1], p[2], p[3]}},
        {"ReadsCutAcrossAPacketBoundary",
         1,
         false,
         {header, joined({p[0], keepAlive, head(p[1], 100)}),
          joined({tail(p[1], 100), head(p[2], 9)}), tail(p[2], 9), p[3]}},
        {"KeepAliveAloneThenAPacketsFirstBytes",
         1,
         false,
         {header, p[0], keepAlive, head(p[1], 9), tail(p[1], 9), p[2], p[3]}},
        {"TwoKeepAlivesInARow", 2, false, {header, p[0], keepAlive, keepAlive, p[1], p[2], p[3]}},
        {"TwoKeepAlivesInOneRead",
         2,
         false,
         {header, p[0], joined({keepAlive, keepAlive, p[1]}), p[2], p[3]}},
        {"AnAcknowledgementAmongThePackets",
         0,
         true,
         {header, p[0], joined({acknowledgement, head(p[1], 3)}), tail(p[1], 3), p[2], p[3]}},
    };
    for (const auto& c : cases) {
        cycle.settleInput();
        recording = RecordingRecord{};
        recording.running = true;
        link.ReadInstrumentRecdorCommand(1, 5000, 64, 4096, 0, 0);
        for (int k = 0; k < c.keepAlives; ++k)
            link.ReadInstrumentCommand(1, 30001, 2);
        link.Communication_data.commBusy = true; // the link idle: the command goes at once
        if (c.integration)
            cycle.sendIntegrationCommand(IntegrationCommand::Start, TaskStartIntegration,
                                         PointerStartIntegration);
        clearRequests();
        const LinkTally before = cycle.tally();
        for (const Bytes& read : c.reads)
            deliver(read);
        EXPECT_EQ(recording.headers, 1) << c.name;
        EXPECT_EQ(recording.packetNumbers, (std::vector<std::uint32_t>{0, 1, 2, 3})) << c.name;
        EXPECT_TRUE(recording.failures.empty()) << c.name << ": " << recording.failures.front();
        EXPECT_EQ(cycle.tally().bytesDropped, before.bytesDropped) << c.name;
        EXPECT_EQ(cycle.tally().answersTaken - before.answersTaken,
                  5u + unsigned(c.keepAlives) + (c.integration ? 1u : 0u))
            << c.name;
        EXPECT_EQ(link.awaitedAnswers().lengths(), std::vector<std::size_t>{}) << c.name;
    }
}

// A recording started while a keep-alive's answer is half way in: the input settled at the
// start keeps that answer's beginning, so its rest is taken as its own and the recording
// after it is whole.
TEST_F(ReceivedStreamTest, ARecordingStartedAmidAnAnswerKeepsThatAnswerWhole) {
    link.ReadInstrumentCommand(1, 30001, 2);
    clearRequests();
    const Bytes keepAlive = readAnswer(4, 0);
    deliver(head(keepAlive, 4));
    cycle.settleInput();
    recording.running = true;
    link.ReadInstrumentRecdorCommand(1, 5000, 64, 2048, 0, 0);
    clearRequests();
    const std::uint64_t takenBefore = cycle.tally().answersTaken;
    for (const Bytes& read : {tail(keepAlive, 4), readAnswer(20, 1), packetAnswer(0)})
        deliver(read);
    EXPECT_EQ(recording.headers, 1);
    EXPECT_EQ(recording.packetNumbers, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(recording.failures.empty()) << recording.failures.front();
    EXPECT_EQ(cycle.tally().bytesDropped, 0u);
    EXPECT_EQ(cycle.tally().answersTaken - takenBefore, 3u);
}

// The same recording with every byte on a read of its own.
TEST_F(ReceivedStreamTest, ARecordingArrivingByteByByteIsWhole) {
    recording.running = true;
    link.ReadInstrumentRecdorCommand(1, 5000, 64, 2048, 0, 0);
    link.ReadInstrumentCommand(1, 30001, 2);
    clearRequests();
    const Bytes stream =
        joined({readAnswer(20, 1), packetAnswer(0), readAnswer(4, 0), packetAnswer(1)});
    for (const Bytes& read : byteByByte(stream))
        deliver(read);
    EXPECT_EQ(recording.headers, 1);
    EXPECT_EQ(recording.packetNumbers, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(recording.failures.empty());
    EXPECT_EQ(cycle.tally().bytesDropped, 0u);
}

// An answer held back for a longer awaited one is taken once the line has gone quiet, and
// bytes too few for any answer are dropped then, never before.
TEST_F(ReceivedStreamTest, WhatWaitsIsSettledOnceTheLineGoesQuiet) {
    recording.running = true;
    link.ReadInstrumentCommand(1, 30001, 2);
    clearRequests();
    deliver(readAnswer(4, 0));
    EXPECT_EQ(cycle.tally().answersTaken, 0u) << "a packet may still be arriving";
    EXPECT_TRUE(cycle.QuietLineTimer.Enabled());
    cycle.lineWentQuiet();
    EXPECT_EQ(cycle.tally().answersTaken, 1u);
    EXPECT_FALSE(cycle.QuietLineTimer.Enabled());

    deliver(Bytes{0x01, 0x03});
    EXPECT_EQ(cycle.tally().bytesDropped, 0u);
    cycle.lineWentQuiet();
    EXPECT_EQ(cycle.tally().bytesDropped, 2u);
    EXPECT_EQ(recording.failures, std::vector<std::string>{"stray bytes"});
}

// Answers come in the order the reads went out: a keep-alive's answer arriving after the
// stored phase correction was asked for is not taken for it.
TEST_F(ReceivedStreamTest, EachAnswerMeansWhatItsReadAsked) {
    link.ReadInstrumentCommand(1, 30001, 2);
    link.ReadInstrumentCommand(1, 2116, 2);
    clearRequests();
    deliver(joined({readAnswer(4, 0x11), readAnswer(4, 0x22)}));
    ASSERT_EQ(instrument.angles.size(), 1u);
    EXPECT_EQ(instrument.angles[0].data[0], 0x22);
}

// A single measurement whose answer was lost or damaged: the repeat goes out at the next tick
// even when another answer (a keep-alive's) was taken in between.
TEST_F(ReceivedStreamTest, AnotherAnswerDoesNotCallOffTheRepeat) {
    for (const bool damaged : {false, true}) {
        cycle.startMeasurement(0);
        clearRequests();
        if (damaged)
            cycle.dropDamaged(Bytes{0x01, 0x03, 0x64});
        else
            cycle.ReReadTimerTimer();
        cycle.takeFrame(readAnswer(4, 0));
        cycle.Continuous_Read_TimerTimer();
        const Bytes sent = pty.read(8, 300);
        ASSERT_EQ(sent.size(), 8u) << damaged;
        EXPECT_EQ(sent[2] << 8 | sent[3], 100) << damaged;
        EXPECT_FALSE(window.buttons[ConsoleButton::SingleMeasurement]) << damaged;
        cycle.stopMeasurement();
    }
}

// Damage while no measurement is awaited asks for none once a good answer has come.
TEST_F(ReceivedStreamTest, DamageWhileIdleAsksForNoMeasurement) {
    cycle.dropDamaged(Bytes{0x01, 0x03, 0x64});
    cycle.takeFrame(readAnswer(4, 0));
    cycle.Continuous_Read_TimerTimer();
    EXPECT_TRUE(pty.read(8, 300).empty());
}

// The supervision on an open port, reading what it sends from the line's other end.
class LinkSupervisionTest : public testing::Test {
protected:
    void SetUp() override {
        comm.SetDevicePaths({{7, pty.slavePath()}});
        comm.SetCommPort(comPort(7));
        comm.SetPortOpen(true);
        link.setPortType(1);
    }
    // The register of each read request that reached the line, with its count.
    std::vector<std::pair<int, int>> readsSent() {
        std::vector<std::pair<int, int>> reads;
        for (Bytes frame = pty.read(8, 300); frame.size() == 8; frame = pty.read(8, 300))
            reads.push_back({frame[2] << 8 | frame[3], frame[4] << 8 | frame[5]});
        return reads;
    }

    PseudoTerminal pty;
    TComm comm;
    Communication link{comm};
    WindowRecord window;
    NoPortView portView;
    PortSearch search{link, window, portView, "", std::nullopt};
    LinkSupervision supervision{link, window, search};
};

TEST_F(LinkSupervisionTest, APauseEndsOnEveryWayOutOfAHandler) {
    supervision.UsbWatchdog.SetEnabled(true);
    EXPECT_THROW(
        {
            LinkSupervision::Pause pause(supervision);
            EXPECT_FALSE(supervision.Norvane_Connection_Timer1.Enabled());
            EXPECT_FALSE(supervision.UsbWatchdog.Enabled());
            throw std::runtime_error("the disk is full");
        },
        std::runtime_error);
    EXPECT_TRUE(supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_TRUE(supervision.UsbWatchdog.Enabled());
    EXPECT_EQ(readsSent(), (std::vector<std::pair<int, int>>{{30000, 1}, {30001, 1}}));
}

TEST_F(LinkSupervisionTest, AResumeKeepsAWatchdogThatWasOff) {
    supervision.UsbWatchdog.SetEnabled(false);
    { LinkSupervision::Pause pause(supervision); }
    EXPECT_FALSE(supervision.UsbWatchdog.Enabled());
}

// A file saved while an export runs: the link stays paused until the outer work ends, and
// the instrument hears one pause and one resume.
TEST_F(LinkSupervisionTest, NestedPausesActOnlyAtTheOutside) {
    supervision.UsbWatchdog.SetEnabled(true);
    {
        LinkSupervision::Pause outer(supervision);
        { LinkSupervision::Pause inner(supervision); }
        EXPECT_FALSE(supervision.Norvane_Connection_Timer1.Enabled());
        EXPECT_FALSE(supervision.UsbWatchdog.Enabled());
    }
    EXPECT_TRUE(supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_TRUE(supervision.UsbWatchdog.Enabled());
    EXPECT_EQ(readsSent(), (std::vector<std::pair<int, int>>{{30000, 1}, {30001, 1}}));
}

TEST_F(LinkSupervisionTest, AnotherLinkIsLeftAlone) {
    link.setPortType(0);
    supervision.UsbWatchdog.SetEnabled(true);
    { LinkSupervision::Pause pause(supervision); }
    supervision.recordingStarted();
    EXPECT_TRUE(supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_TRUE(readsSent().empty());
}

TEST_F(LinkSupervisionTest, ARecordingEndsWithTheWatchdogAtItsPace) {
    supervision.recordingStarted();
    EXPECT_FALSE(supervision.Norvane_Connection_Timer1.Enabled());
    supervision.UsbWatchdog.SetInterval(2000);
    supervision.recordingEnded();
    EXPECT_TRUE(supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_EQ(supervision.UsbWatchdog.Interval(), LinkSupervision::WatchdogInterval);
}

} // namespace
