// What the console publishes, heard as a listener hears it, against the simulated instrument.
#include <gmock/gmock.h>

#include <QDateTime>

#include <string>
#include <vector>

#include "base/packed_value.h"
#include "console/console.h"
#include "files/measurement_file.h"
#include "instrument/frame_instrument_options.h"
#include "link/simulated_console.h"

namespace {

using testing::ElementsAre;

class ConsoleEventsTest : public SimulatedConsoleFixture {
protected:
    void listen() {
        Console& published = console->console;
        QObject::connect(&published, &Console::measurementTaken,
                         [this](const SamplingDataType& m, const QDateTime& arrived) {
                             heard.push_back("measurement");
                             volts = valueOf(m.U_rms);
                             arrival = arrived;
                         });
        QObject::connect(&published, &Console::recordingHeaderTaken,
                         [this] { heard.push_back("header"); });
        QObject::connect(
            &published, &Console::packetStored, [this](std::uint32_t first, std::uint32_t samples) {
                heard.push_back("packet " + std::to_string(first) + "+" + std::to_string(samples));
            });
        QObject::connect(
            &published, &Console::settingsRead, [this](const Instrument_SetDataType& settings) {
                heard.push_back("settings read, model " + std::to_string(int(settings.MODEL)));
            });
        QObject::connect(&published, &Console::settingsWritten,
                         [this] { heard.push_back("settings written"); });
        QObject::connect(&published, &Console::recordingEnded,
                         [this](RecordingEnd end, const QString& reason) {
                             heard.push_back(std::string("ended ") + endName(end) +
                                             (reason.isEmpty() ? "" : ": ") + reason.toStdString());
                         });
    }
    static const char* endName(RecordingEnd end) {
        switch (end) {
        case RecordingEnd::Complete:
            return "complete";
        case RecordingEnd::Stopped:
            return "stopped";
        case RecordingEnd::Failed:
            return "failed";
        }
        return "?";
    }

    std::vector<std::string> heard;
    float volts = 0;
    QDateTime arrival;
};

// A live measurement is published with the time it arrived; a file opened is none.
TEST_F(ConsoleEventsTest, AMeasurementIsPublishedLiveAndAFileOpenedIsNot) {
    connect();
    listen();
    const QDateTime before = QDateTime::currentDateTime();
    console->console.measureOnce();
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre("measurement"));
    EXPECT_NEAR(volts, 220, 0.5);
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
    listen();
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
    listen();
    console->console.startRecording({0, 0, 0, 0}); // 800 per second, 5 s: 4096 samples
    ASSERT_TRUE(
        runUntil([&] { return !heard.empty() && heard.back().starts_with("ended"); }, 5000));
    EXPECT_THAT(heard, ElementsAre("header", "packet 0+1024", "packet 1024+1024",
                                   "packet 2048+1024", "packet 3072+1024", "ended complete"));
}

TEST_F(ConsoleEventsTest, ARecordingStoppedOrFailedSaysSo) {
    SimulatorOptions options;
    options.timeScale = 10;
    connect(options);
    listen();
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

} // namespace
