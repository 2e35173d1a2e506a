// What the console publishes, heard as a listener hears it, against the simulated instrument.
#include <gmock/gmock.h>

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/packed_value.h"
#include "console/console.h"
#include "console/event_log.h"
#include "files/measurement_file.h"
#include "instrument/frame_instrument_options.h"
#include "link/simulated_console.h"

namespace {

using testing::ElementsAre;

class ConsoleEventsTest : public SimulatedConsoleFixture {
protected:
    // Listens to the console of the window, from now on.
    std::vector<std::string>& listen() {
        log = std::make_unique<EventLog>(console->console);
        return log->heard;
    }

    // Two measurements, the second one's answer lost once, and a recording of 5 s.
    static std::vector<std::string> session(Console& console, Simulator& simulator) {
        EventLog session(console);
        const auto measurements = [&] {
            return std::count_if(session.heard.begin(), session.heard.end(),
                                 [](const std::string& e) { return e.starts_with("measurement"); });
        };
        console.measureOnce();
        EXPECT_TRUE(runUntil([&] { return measurements() == 1; }));
        simulator.setFault(FaultKind::Drop, {0, 1});
        console.measureOnce();
        EXPECT_TRUE(runUntil([&] { return measurements() == 2; }, 5000));
        console.startRecording({0, 0, 0, 0});
        EXPECT_TRUE(runUntil([&] { return session.ended(); }, 5000));
        return session.heard;
    }

    std::unique_ptr<EventLog> log;
};

// A live measurement is published with the time it arrived; a file opened is none.
TEST_F(ConsoleEventsTest, AMeasurementIsPublishedLiveAndAFileOpenedIsNot) {
    connect();
    std::vector<std::string>& heard = listen();
    QDateTime arrival;
    QObject::connect(&console->console, &Console::measurementTaken,
                     [&](const SamplingDataType&, const QDateTime& arrived) { arrival = arrived; });
    const QDateTime before = QDateTime::currentDateTime();
    console->console.measureOnce();
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre("measurement 220 V"));
    EXPECT_TRUE(runUntil([&] { return console->statusText(2).startsWith("Test Time: "); }))
        << "the window shows it";
    EXPECT_GE(arrival, before);
    EXPECT_LE(arrival, QDateTime::currentDateTime());

    const std::string path = (folder / "opened.vtm").string();
    writeMeasurementFile(path, console->Sampling_Data);
    console->measurementFiles.openMeasurementFile(path);
    runFor(300);
    EXPECT_EQ(heard.size(), 1u);
}

// The instrument page's read and save are published with the settings the instrument holds.
TEST_F(ConsoleEventsTest, TheSettingsReadAndWrittenArePublished) {
    connect();
    std::vector<std::string>& heard = listen();
    console->Frame_Instrument_Options->sButton1Click();
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    console->Frame_Instrument_Options->sButton2Click();
    ASSERT_TRUE(runUntil([&] { return heard.size() >= 2; }));
    EXPECT_THAT(heard, ElementsAre("settings read, model 20", "settings written"));
}

// A recording is its header, each packet where it was stored, and its end, in that order.
TEST_F(ConsoleEventsTest, ARecordingIsPublishedPacketByPacketToItsEnd) {
    SimulatorOptions options;
    options.timeScale = 10;
    connect(options);
    std::vector<std::string>& heard = listen();
    console->console.startRecording({0, 0, 0, 0}); // 800 per second, 5 s: 4096 samples
    ASSERT_TRUE(runUntil([&] { return log->ended(); }, 5000));
    EXPECT_THAT(heard, ElementsAre("header", "packet 0+1024", "packet 1024+1024",
                                   "packet 2048+1024", "packet 3072+1024", "ended complete"));
}

TEST_F(ConsoleEventsTest, ARecordingStoppedOrFailedSaysSo) {
    SimulatorOptions options;
    options.timeScale = 10;
    connect(options);
    std::vector<std::string>& heard = listen();
    console->console.startRecording({0, 0, 1, 5}); // 1600 per second, 240 s
    ASSERT_TRUE(runUntil([&] { return heard.size() >= 2; }));
    console->console.stopRecording();
    EXPECT_EQ(heard.back(), "ended stopped");

    heard.clear();
    console->console.startRecording({0, 0, 1, 5});
    ASSERT_TRUE(runUntil([&] { return heard.size() >= 2; }));
    instrument->simulator->setFault(FaultKind::BadCrc, {0, 1});
    ASSERT_TRUE(runUntil([&] { return heard.back().starts_with("ended"); }));
    EXPECT_THAT(heard.back(), testing::StartsWith("ended failed: "));
    EXPECT_EQ(console->recording.Record_RUN, 0);
}

// The window only listens: a console without one, on the same simulated instrument, hears
// the same session as the window's console, in the same order.
TEST_F(ConsoleEventsTest, TheWindowOnlyListens) {
    SimulatorOptions options;
    options.timeScale = 10;
    connect(options);
    const std::vector<std::string> withWindow = session(console->console, *instrument->simulator);
    console.reset();

    Console bare({settingsPath(), VOLTRANE_LANGUAGE_SOURCE_FOLDER, std::nullopt});
    bool settingsRead = false;
    QObject::connect(&bare, &Console::settingsRead, [&] { settingsRead = true; });
    bare.openLink();
    ASSERT_TRUE(runUntil([&] { return settingsRead; }));
    EXPECT_EQ(session(bare, *instrument->simulator), withWindow);
    EXPECT_THAT(withWindow, ElementsAre("measurement 220 V", "answers overdue", "measurement 220 V",
                                        "header", "packet 0+1024", "packet 1024+1024",
                                        "packet 2048+1024", "packet 3072+1024", "ended complete"));
}

} // namespace
