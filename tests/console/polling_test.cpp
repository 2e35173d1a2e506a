// The polling cycle of a console without a window against the simulated instrument: single
// and continuous measurements, commands, lost and damaged answers, recordings.
#include <QElapsedTimer>
#include <QTimer>

#include <cstring>

#include "base/language_entries.h"
#include "base/packed_value.h"
#include "console/bare_console.h"
#include "link/answer_bytes.h"

namespace {

const std::string MeasurementRead = "read 1 100 1074";

class MeasurementCycleTest : public BareConsoleFixture {
protected:
    void connect(SimulatorOptions options = {}, const std::string& moreSettings = {}) {
        BareConsoleFixture::connect(std::move(options), moreSettings);
        if (console)
            lastTestTime_ = console->measurement.TestTime;
    }
    // Connects to an instrument running ten times faster and asks for `samples` per channel
    // at 800 samples per second, as the record page's start does.
    Console& startRecording(std::uint32_t samples) {
        SimulatorOptions options;
        options.timeScale = 10;
        connect(options);
        Console& form = *console;
        form.recording.Record_Length = samples;
        form.recording.Record_RUN = 1;
        form.link.ReadInstrumentRecdorCommand(1, 5000, 16, samples, 4, 3);
        return form;
    }
    // Measurement answers decoded so far, told apart by their time stamps.
    void countDecodes() {
        if (console->measurement.TestTime != lastTestTime_) {
            lastTestTime_ = console->measurement.TestTime;
            ++decoded;
        }
    }

    int decoded = 0;

private:
    double lastTestTime_ = 0;
};

TEST_F(MeasurementCycleTest, ASingleMeasurementReadsOnceAndRestoresTheButtons) {
    connect();
    Console& form = *console;
    form.measureOnce();
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::SingleMeasurement));
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::StopMeasurement));
    ASSERT_TRUE(runUntil([&] { return shown().buttonEnabled(ConsoleButton::SingleMeasurement); }));
    runFor(400);
    EXPECT_EQ(instrument->count(MeasurementRead), 1u);
    EXPECT_NEAR(valueOf(form.measurement.U_rms), 220, 0.5);
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::ContinuousMeasurement));
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::StopMeasurement))
        << "nothing is left to stop";
    EXPECT_EQ(shown().status(3), shown().message(MessageEntry::MeasurementReceived));
    EXPECT_FALSE(form.cycle.ReReadTimer.Enabled());
    EXPECT_EQ(shown().progress(), shown().progressMaximum()) << "the answer whole";
}

TEST_F(MeasurementCycleTest, ContinuousMeasurementRunsUntilStop) {
    connect();
    Console& form = *console;
    form.startContinuous();
    ASSERT_TRUE(runUntil([&] { return instrument->count(MeasurementRead) >= 3; }));
    form.stopMeasuring();
    const std::size_t readsAtStop = instrument->count(MeasurementRead);
    runFor(700);
    EXPECT_EQ(instrument->count(MeasurementRead), readsAtStop);
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::ContinuousMeasurement));
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::SingleMeasurement));
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::StopMeasurement));
}

TEST_F(MeasurementCycleTest, AnIdleLinkSendsAnIntegrationCommandAtOnce) {
    connect();
    Console& form = *console;
    form.measureOnce();
    ASSERT_TRUE(runUntil([&] { return shown().buttonEnabled(ConsoleButton::SingleMeasurement); }));
    instrument->forget();
    form.startIntegration();
    EXPECT_TRUE(runUntil([&] { return !instrument->requests().empty(); }));
    EXPECT_EQ(instrument->requests(), std::vector<std::string>{"write 1 136 01 00"});
    EXPECT_TRUE(runUntil([&] {
        return instrument->simulator->withInstrument([](Instrument& i) { return i.integrating(); });
    }));
}

TEST_F(MeasurementCycleTest, CommandsDuringContinuousMeasurementGoStopStartClear) {
    connect();
    Console& form = *console;
    form.startContinuous();
    form.clearIntegration();
    form.startIntegration();
    form.stopIntegration();
    ASSERT_TRUE(runUntil([&] { return instrument->requests().size() >= 5; }));
    const auto requests = instrument->requests();
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 5),
              (std::vector<std::string>{MeasurementRead, "write 1 36 02 00", "write 1 36 01 00",
                                        "write 1 36 03 00", MeasurementRead}));
    form.stopMeasuring();
}

TEST_F(MeasurementCycleTest, ALostAnswerIsReadAgainByTheWatchdog) {
    connect();
    instrument->simulator->setFault(FaultKind::Drop, {0, 1});
    Console& form = *console;
    form.measureOnce();
    ASSERT_TRUE(runUntil([&] { return valueOf(form.measurement.U_rms) > 0; }, 4000));
    EXPECT_EQ(instrument->count(MeasurementRead), 2u);
    EXPECT_NEAR(valueOf(form.measurement.U_rms), 220, 0.5);
}

TEST_F(MeasurementCycleTest, ADamagedAnswerIsNeverShownAndReadAgainAtOnce) {
    connect();
    instrument->simulator->setFault(FaultKind::BadCrc, {0, 1});
    Console& form = *console;
    QElapsedTimer elapsed;
    elapsed.start();
    form.measureOnce();
    ASSERT_TRUE(
        runUntil([&] { return shown().buttonEnabled(ConsoleButton::SingleMeasurement); }, 4000));
    EXPECT_LT(elapsed.elapsed(), 1500); // the watchdog was not needed
    EXPECT_EQ(instrument->count(MeasurementRead), 2u);
    EXPECT_NEAR(valueOf(form.measurement.U_rms), 220, 0.5);
}

// At 4800 baud the bytes of an answer are gathered for half a second before they are taken;
// the window's events go on meanwhile, and the measurements still come.
TEST_F(MeasurementCycleTest, AtALowBaudRateTheWindowGoesOnWhileAnAnswerIsGathered) {
    connect({}, "[CommBaudrate]\nBaudrate=0\n");
    Console& form = *console;
    ASSERT_EQ(form.port.BaudRate(), TBaudRate::br4800);
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    form.startContinuous();
    sinceTick.start();
    ticks.start(10);
    QElapsedTimer soak;
    soak.start();
    while (soak.elapsed() < 3000) {
        runFor(20);
        countDecodes();
    }
    ticks.stop();
    form.stopMeasuring();
    EXPECT_GE(decoded, 2);
    EXPECT_LT(longestStall, 200) << "the event loop stalled";
}

// Every fault at once: only intact measurements reach the screen, and they keep coming.
TEST_F(MeasurementCycleTest, ContinuousMeasurementSurvivesLinkFaults) {
    SimulatorOptions options;
    options.instrument.seed = 11;
    options.faultShape.splitPause = 0.03;
    options.faultShape.mergeHoldLimit = 0.3;
    connect(options);
    const std::pair<FaultKind, double> faults[] = {{FaultKind::Drop, 0.1},
                                                   {FaultKind::BadCrc, 0.05},
                                                   {FaultKind::Split, 0.1},
                                                   {FaultKind::Merge, 0.1},
                                                   {FaultKind::Garbage, 0.05}};
    for (const auto& [kind, probability] : faults)
        instrument->simulator->setFault(kind, {probability, 0});
    Console& form = *console;
    form.startContinuous();
    QElapsedTimer sinceDecode;
    sinceDecode.start();
    qint64 longestGap = 0;
    QElapsedTimer soak;
    soak.start();
    while (soak.elapsed() < 8000) {
        runFor(20);
        const int before = decoded;
        countDecodes();
        if (decoded != before) {
            longestGap = std::max(longestGap, sinceDecode.restart());
            ASSERT_NEAR(valueOf(form.measurement.U_rms), 220, 0.5);
            ASSERT_EQ(valueOf(form.measurement.SamplingNumber), 512);
        }
    }
    form.stopMeasuring();
    EXPECT_GE(decoded, 10);
    EXPECT_LT(std::max(longestGap, sinceDecode.elapsed()), 2500);
}

} // namespace

namespace {

// A recording as the record page starts it: header, then packets until the length.
TEST_F(MeasurementCycleTest, RecordingPacketsFillTheRecordUntilItsLength) {
    Console& form = startRecording(4096);
    ASSERT_TRUE(runUntil([&] { return form.recording.Record_RUN == 0; }, 3000));
    EXPECT_EQ(form.recording.i_shift, 4096u);
    EXPECT_EQ(valueOf(form.recording.RecordData->Total_Record_quantity), 4096u);
    EXPECT_EQ(valueOf(form.recording.RecordInstrumentData.PackNumber), 3u);
    EXPECT_NE(valueOf(form.recording.RecordData->U1Gene), 0.0f);
    EXPECT_EQ(std::memcmp(form.recording.RecordData->U1_Sampling + 3072,
                          form.recording.RecordInstrumentData.u1_Sampling,
                          sizeof form.recording.RecordInstrumentData.u1_Sampling),
              0);
    EXPECT_EQ(shown().status(3), "Total Sampling Points: 4096");
    EXPECT_EQ(shown().status(4), shown().hint(HintEntry::RecordingComplete));
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::StartRecording));
}

// The packet goes through the receive path itself, so that no packet of the running
// recording can slip in between.
TEST_F(MeasurementCycleTest, APacketBeyondTheRecordsCapacityIsDropped) {
    // Long enough that the recording still runs when the test steps in.
    Console& form = startRecording(65536);
    ASSERT_TRUE(runUntil([&] { return valueOf(form.recording.RecordHeader.U1Gene) != 0; }, 3000));
    form.recording.Record_Length = RecordCapacity + PacketSamples;
    const std::uint32_t nearlyFull = RecordCapacity - PacketSamples + 1;
    // Numbered after the packets stored so far, as the next one from the instrument.
    const std::uint32_t next = form.recording.i_shift / PacketSamples;
    form.recording.i_shift = nearlyFull;
    form.cycle.takeFrame(packetAnswer(next, 1));
    EXPECT_EQ(valueOf(form.recording.RecordInstrumentData.PackNumber), next);
    EXPECT_EQ(form.recording.i_shift, nearlyFull);
    EXPECT_EQ(form.recording.Record_RUN, 1);
}

TEST_F(MeasurementCycleTest, ADamagedPacketStopsTheRecordingBeforeTheMessage) {
    // Long enough that the damaged packet comes well before the last one.
    Console& form = startRecording(65536);
    ASSERT_TRUE(runUntil([&] { return form.recording.i_shift >= 1024; }, 3000));
    instrument->simulator->setFault(FaultKind::BadCrc, {0, 1});
    ASSERT_TRUE(runUntil([&] { return form.recording.Record_RUN == 0; }, 3000));
    EXPECT_LT(form.recording.i_shift, 65536u); // the samples received so far stay
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "Communication error, please restart!");
    EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 0 0") == 1; }));
    EXPECT_TRUE(shown().buttonEnabled(ConsoleButton::StartRecording));
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::StopMeasurement));
}

// With the port closed nothing is sent, but the buttons, flags and timers go on as if.
TEST_F(MeasurementCycleTest, AClosedPortKeepsTheCycleMovingWithoutSending) {
    connect();
    Console& form = *console;
    form.supervision.UsbWatchdog.SetEnabled(false); // else it reopens the port
    form.port.SetPortOpen(false);
    form.startContinuous();
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::ContinuousMeasurement));
    EXPECT_TRUE(form.cycle.ReReadTimer.Enabled());
    EXPECT_TRUE(form.link.Communication_data.Task_flag[TaskMeasurement]);
    EXPECT_EQ(shown().status(3), shown().message(MessageEntry::AcquiringData));
    runFor(2300); // the watchdog fires and the cycle repeats the read, unsent
    EXPECT_FALSE(valueOf(form.link.Communication_data.CRC_Equal_flag));
    EXPECT_TRUE(form.cycle.ReReadTimer.Enabled());
    EXPECT_EQ(instrument->count(MeasurementRead), 0u);
}

} // namespace
