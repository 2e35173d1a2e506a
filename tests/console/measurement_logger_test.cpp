// The measurement log of a console without a window, against the simulated instrument: every
// result a row, one gap row per silence, its duration, and a file that fails.
#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <string>

#include "console/bare_console.h"
#include "console/measurement_logger.h"
#include "log/log_reader.h"

namespace {

using namespace std::chrono_literals;

class MeasurementLoggerTest : public BareConsoleFixture {
protected:
    MeasurementLogger::Plan plan(std::chrono::seconds interval = 0s) const {
        MeasurementLogger::Plan p;
        p.path = (folder / "log.csv").string();
        p.interval = interval;
        p.header = {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, {}};
        return p;
    }
    LogSeries readBack() const {
        const std::optional<LogSeries> series = readLog(contentOf(folder / "log.csv"));
        EXPECT_TRUE(series);
        return series.value_or(LogSeries{});
    }
    // Counts the measurements the console publishes from now on.
    void countMeasurements() {
        QObject::connect(console.get(), &Console::measurementTaken, [this] { ++taken; });
    }

    int taken = 0;
};

// Every result a row, in order, as the console took them; the file is whole at the stop.
TEST_F(MeasurementLoggerTest, EveryResultIsARow) {
    connect();
    MeasurementLogger logger(*console);
    countMeasurements();
    ASSERT_TRUE(logger.start(plan()));
    console->startContinuous();
    ASSERT_TRUE(runUntil([&] { return taken >= 6; }, 5000));
    console->stopMeasuring();
    runFor(300);
    logger.stop();
    EXPECT_FALSE(logger.running());
    const LogSeries series = readBack();
    EXPECT_EQ(series.rows(), std::size_t(taken));
    EXPECT_EQ(series.skippedLines, 0u);
    for (std::size_t row = 0; row < series.rows(); ++row) {
        EXPECT_NEAR(series.values[row][std::size_t(Quantity::VoltageRms)], 220, 0.5) << row;
        EXPECT_EQ(series.gaps[row], 0) << row;
    }
    EXPECT_TRUE(std::is_sorted(series.times.begin(), series.times.end()));
}

// Rows reach the file within a second, before the log ends.
TEST_F(MeasurementLoggerTest, RowsReachTheFileWithinASecond) {
    connect();
    MeasurementLogger logger(*console);
    countMeasurements();
    ASSERT_TRUE(logger.start(plan()));
    console->measureOnce();
    ASSERT_TRUE(runUntil([&] { return taken == 1; }));
    ASSERT_TRUE(runUntil([&] { return readBack().rows() == 1; }, 1500));
    EXPECT_EQ(logger.rows(), 1u);
}

// A silence is one gap row, however long; the results before and after it are rows.
TEST_F(MeasurementLoggerTest, ASilenceIsOneGapRow) {
    connect();
    MeasurementLogger logger(*console);
    countMeasurements();
    ASSERT_TRUE(logger.start(plan()));
    console->startContinuous();
    ASSERT_TRUE(runUntil([&] { return taken >= 2; }));
    instrument->simulator->setFault(FaultKind::Drop, {0, 1000});
    runFor(2 * 2000 + 800); // the answer watchdog fires twice
    instrument->simulator->setFault(FaultKind::Drop, {});
    const int before = taken;
    ASSERT_TRUE(runUntil([&] { return taken > before + 1; }, 5000));
    console->stopMeasuring();
    logger.stop();
    const LogSeries series = readBack();
    EXPECT_EQ(std::count(series.gaps.begin(), series.gaps.end(), 1), 1);
    EXPECT_EQ(series.rows(), std::size_t(taken) + 1);
    EXPECT_EQ(series.gaps.front(), 0);
    EXPECT_EQ(series.gaps.back(), 0);
}

// At an interval of a second, a row is the mean of the results in its second.
TEST_F(MeasurementLoggerTest, AnIntervalWritesItsMeans) {
    connect();
    MeasurementLogger logger(*console);
    countMeasurements();
    ASSERT_TRUE(logger.start(plan(1s)));
    console->startContinuous();
    ASSERT_TRUE(runUntil([&] { return taken >= 12; }, 6000));
    console->stopMeasuring();
    logger.stop();
    const LogSeries series = readBack();
    EXPECT_GE(series.rows(), 2u);
    EXPECT_LT(series.rows(), std::size_t(taken)) << "fewer rows than results";
    EXPECT_NEAR(series.values[0][std::size_t(Quantity::VoltageRms)], 220, 0.5);
}

TEST_F(MeasurementLoggerTest, ALogEndsByItselfAfterItsDuration) {
    connect();
    MeasurementLogger logger(*console);
    QString why = "not stopped";
    QObject::connect(&logger, &MeasurementLogger::stopped, [&](const QString& w) { why = w; });
    MeasurementLogger::Plan p = plan();
    p.duration = 2s;
    ASSERT_TRUE(logger.start(p));
    console->startContinuous();
    EXPECT_TRUE(runUntil([&] { return !logger.running(); }, 4000));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_TRUE(console->cycle.measuringContinuously()) << "the measurement goes on";
    console->stopMeasuring();
    EXPECT_GT(readBack().rows(), 0u);
}

// A file that cannot take more ends the log with one message naming it; the measurement goes
// on.
TEST_F(MeasurementLoggerTest, AFileThatFailsEndsTheLogWithOneMessage) {
    connect();
    MeasurementLogger logger(*console);
    countMeasurements();
    QString why;
    QObject::connect(&logger, &MeasurementLogger::stopped, [&](const QString& w) { why = w; });
    const MeasurementLogger::Plan p = plan();
    const FileSizeLimit full(logHeaderBlock(p.header).size() + logColumnHeader().size() + 600);
    ASSERT_TRUE(logger.start(p));
    console->startContinuous();
    ASSERT_TRUE(runUntil([&] { return !logger.running(); }, 5000));
    const int takenAtFailure = taken;
    ASSERT_TRUE(runUntil([&] { return taken > takenAtFailure + 2; }, 3000))
        << "the measurement goes on";
    console->stopMeasuring();
    EXPECT_THAT(why.toStdString(), testing::HasSubstr(p.path));
    EXPECT_THAT(why.toStdString(),
                testing::StartsWith("Logging stopped: the log cannot be written"))
        << "in the console's language";
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown()[0].text, why);
    EXPECT_EQ(readBack().skippedLines, 0u) << "what reached the file is whole rows";
}

TEST_F(MeasurementLoggerTest, ALogThatCannotStartSaysSo) {
    connect();
    MeasurementLogger logger(*console);
    MeasurementLogger::Plan p = plan();
    p.path = (folder / "no-such-folder" / "log.csv").string();
    EXPECT_FALSE(logger.start(p));
    EXPECT_FALSE(logger.running());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_THAT(dialogs.shown()[0].text.toStdString(), testing::HasSubstr(p.path));
    EXPECT_THAT(dialogs.shown()[0].text.toStdString(),
                testing::StartsWith("The log cannot be opened."));
}

} // namespace
