// The console without a window against the simulated instrument, in a program with no
// widgets at all.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "base/language_entries.h"
#include "base/packed_value.h"
#include "console/bare_console.h"

namespace {

using BareConsoleTest = BareConsoleFixture;

// What a program of a few lines does: open the link, take ten measurements, record five
// seconds.
TEST_F(BareConsoleTest, TakesTenMeasurementsAndRecordsFiveSeconds) {
    instrument = std::make_unique<TracedSimulator>(SimulatorOptions{});
    std::ofstream(settingsPath()) << simulatedInstrumentSettings(*instrument->simulator);

    Console bare(files());
    std::vector<float> volts;
    std::optional<RecordingEnd> ended;
    QObject::connect(&bare, &Console::measurementTaken, [&](const SamplingDataType& m) {
        volts.push_back(valueOf(m.U_rms));
        if (volts.size() == 10)
            bare.stopMeasuring();
    });
    QObject::connect(&bare, &Console::recordingEnded, [&](RecordingEnd end) { ended = end; });
    bare.openLink();
    bare.startContinuous();
    ASSERT_TRUE(runUntil([&] { return volts.size() == 10; }, 10000));
    bare.startRecording({0, 0, 0, 0}); // 800 samples per second for 5 s
    ASSERT_TRUE(runUntil([&] { return ended.has_value(); }, 15000));

    EXPECT_THAT(volts, testing::Each(testing::FloatNear(220, 0.5)));
    EXPECT_EQ(*ended, RecordingEnd::Complete);
    EXPECT_EQ(bare.recording.RecordData->Total_Record_quantity, 4096u);
    EXPECT_EQ(instrument->count("read 1 100 1074"), 10u) << "no read after the tenth";
}

// The parts' texts are those of the language the settings choose, and each status panel
// holds the newest.
TEST_F(BareConsoleTest, ItsStatusTextsAreInTheLanguageOfItsSettings) {
    connect({}, "[Language]\nLanguage=2\n");
    EXPECT_EQ(shown().status(0).trimmed(), "Reading the instrument settings...");
    console->measureOnce();
    ASSERT_TRUE(runUntil([&] { return shown().buttonEnabled(ConsoleButton::SingleMeasurement); }));
    EXPECT_EQ(shown().status(3), shown().message(MessageEntry::MeasurementReceived));
    EXPECT_EQ(shown().progress(), shown().progressMaximum()) << "the answer whole";
    EXPECT_FALSE(shown().buttonEnabled(ConsoleButton::StopMeasurement));
}

// A port the settings name that is not there is reported, and nothing can be measured.
TEST_F(BareConsoleTest, APortNotFoundIsReportedAndMeasuringStaysOff) {
    std::ofstream(settingsPath()) << "[Devices]\nCOM7=" << (folder / "no-such-device").string()
                                  << "\n[CommPort]\nPort=7\n[Language]\nLanguage=2\n";
    Console bare(files());
    bare.openLink();
    const Windowless& nothing = *bare.windowless();
    EXPECT_FALSE(bare.port.PortOpen());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, DialogKind::Information);
    EXPECT_EQ(nothing.status(0), nothing.message(MessageEntry::PortNotFound));
    EXPECT_FALSE(nothing.buttonEnabled(ConsoleButton::SingleMeasurement));
    EXPECT_FALSE(nothing.buttonEnabled(ConsoleButton::ContinuousMeasurement));
}

// A measurement whose answers stop coming is told once as overdue, and again only after a
// measurement came in between.
TEST_F(BareConsoleTest, AnswersOverdueAreToldOncePerSilence) {
    connect();
    int overdue = 0;
    int taken = 0;
    QObject::connect(console.get(), &Console::answersOverdue, [&] { ++overdue; });
    QObject::connect(console.get(), &Console::measurementTaken, [&] { ++taken; });
    console->startContinuous();
    ASSERT_TRUE(runUntil([&] { return taken > 0; }));
    instrument->simulator->setFault(FaultKind::Drop, {0, 1000});
    ASSERT_TRUE(runUntil([&] { return overdue > 0; }, 4000));
    runFor(PollingCycle::AnswerWatchdogInterval + 500);
    EXPECT_EQ(overdue, 1) << "the watchdog fired again, the listeners heard it once";

    instrument->simulator->setFault(FaultKind::Drop, {});
    const int takenBefore = taken;
    ASSERT_TRUE(runUntil([&] { return taken > takenBefore; }, 5000));
    instrument->simulator->setFault(FaultKind::Drop, {0, 1000});
    EXPECT_TRUE(runUntil([&] { return overdue == 2; }, 4000));
    console->stopMeasuring();
}

} // namespace
