// The trend page as a user works it: a log started on the ribbon draws live and keeps every
// row, a link loss stays a gap on the screen and in the file, and a log opened from disk
// shows what it holds.
#include <gmock/gmock.h>

#include <QComboBox>

#include <fstream>

#include "display/frame_trend.h"
#include "files/known_measurement.h"
#include "files/pdf_reading.h"
#include "log/log_file.h"
#include "log/log_reader.h"
#include "shell/measurement_screen.h"

namespace {

using ::testing::HasSubstr;

constexpr int TrendTab = 4;

class TrendPageTest : public MeasurementScreenFixture {
protected:
    const TrendTable& table() const { return console->Frame_Trend->table(); }
    std::string path(const char* name) const { return (folder / name).string(); }
    // The canvas x of a time on the plot drawn last.
    int xOf(std::int64_t time) const {
        const ViewRect& plot = console->Frame_Trend->plot();
        const TrendTimes times = console->Frame_Trend->shownTimes();
        return plot.left +
               int(std::lround(double(time - times.from) / double(times.length()) * plot.width()));
    }
    std::optional<std::size_t> firstGap() const {
        for (std::size_t row = 0; row < table().size(); ++row)
            if (table().gap(row))
                return row;
        return std::nullopt;
    }
};

TEST_F(TrendPageTest, ALogDrawsLiveKeepsEveryRowAndBreaksAtALinkLoss) {
    connect({}, ShippedColors);
    TForm1& form = *console;
    form.ui.sPageControl2->setCurrentIndex(TrendTab);
    // Voltage and power read 220 alike; the current alone is easy to follow on the screen.
    for (const char* chooser : {"traceChooser1", "traceChooser3"})
        emit form.Frame_Trend->findChild<QComboBox*>(chooser)->activated(0);

    dialogs.chooseNextFileName(QString::fromStdString(path("bench")));
    form.ui.sSpeedButton29->click();
    ASSERT_TRUE(form.measurementLog.running());
    EXPECT_EQ(form.measurementLog.path(), path("bench.csv")) << "the extension added";
    EXPECT_FALSE(form.ui.sSpeedButton29->isEnabled());
    EXPECT_TRUE(form.ui.sSpeedButton30->isEnabled());

    form.ui.sSpeedButton4->click();
    ASSERT_TRUE(runUntil([&] { return table().size() >= 4; }, 5000));
    instrument->simulator->setFault(FaultKind::Drop, {1, 0});
    ASSERT_TRUE(runUntil([&] { return firstGap().has_value(); }, 5000));
    instrument->simulator->setFault(FaultKind::Drop, {0, 0});
    const std::size_t gap = *firstGap();
    ASSERT_TRUE(runUntil([&] { return table().size() >= gap + 4; }, 5000));
    form.ui.sSpeedButton8->click();
    runFor(400);
    form.ui.sSpeedButton30->click();
    EXPECT_FALSE(form.measurementLog.running());
    EXPECT_TRUE(form.ui.sSpeedButton29->isEnabled());
    EXPECT_FALSE(form.ui.sSpeedButton30->isEnabled());

    // Every row of the file is in the view, and the file has the one gap the view has.
    const std::optional<LogSeries> series = readLog(contentOf(folder / "bench.csv"));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->rows(), table().size());
    EXPECT_EQ(std::count(series->gaps.begin(), series->gaps.end(), 1), 1);
    EXPECT_EQ(form.statusText(2), "Log:  bench.csv");
    EXPECT_EQ(form.statusText(3), QStringLiteral("%1 rows").arg(series->rows()));

    // On the screen: the current's line runs before and after the loss, and not across it.
    form.Frame_Trend->redraw();
    runFor(100);
    const QImage shown = shownOnScreen(form.Frame_Trend->box());
    const QColor red = current();
    int traceY = -1;
    int most = 0;
    for (int y = 0; y < shown.height(); ++y) {
        int count = 0;
        for (int x = 0; x < shown.width(); ++x)
            count += shown.pixelColor(x, y) == red;
        if (count > most) {
            most = count;
            traceY = y;
        }
    }
    ASSERT_GT(most, 20) << "the current's trace is drawn";
    const int lastBefore = xOf(table().time(gap - 1));
    const int firstAfter = xOf(table().time(gap + 1));
    ASSERT_GT(firstAfter - lastBefore, 6);
    EXPECT_EQ(shown.pixelColor(lastBefore - 3, traceY), red);
    EXPECT_EQ(shown.pixelColor(firstAfter + 3, traceY), red);
    for (int x = lastBefore + 3; x < firstAfter - 2; ++x)
        EXPECT_NE(shown.pixelColor(x, traceY), red) << "a line across the loss at x " << x;

    // Opened again from disk, the view holds the file's rows.
    const std::size_t rows = table().size();
    dialogs.chooseNextFileName(QString::fromStdString(path("bench.csv")));
    form.ui.sSpeedButton27->click();
    EXPECT_EQ(table().size(), rows);
    EXPECT_EQ(firstGap(), gap);
}

// A damaged log opens with the rows it can read and one message saying how many lines were
// skipped; a file that is no log at all is refused and the view keeps what it showed.
TEST_F(TrendPageTest, ADamagedLogOpensWithTheRowsItCanRead) {
    TForm1& form = start();
    form.ui.sPageControl2->setCurrentIndex(TrendTab);
    const SamplingDataType measurement = knownMeasurement();
    const LogClock::time_point start = LogClock::now();
    std::string text =
        logHeaderBlock({"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start}) + logColumnHeader();
    for (int row = 0; row < 3; ++row)
        appendLogRow(text,
                     logRowOf(measurement, start + std::chrono::seconds(row), "600 V", "20 A"));
    text += "2026-12-13T09:30:05.000+00:00,abc\r\n";
    text += "not a time,1,2\r\n";
    appendLogRow(text, logRowOf(measurement, start + std::chrono::seconds(9), "600 V", "20 A"));
    text += "2026-12-13T09:30:1";
    std::ofstream(path("damaged.csv"), std::ios::binary) << text;

    // No instrument here: what start-up said of its port comes first.
    std::size_t before = dialogs.shown().size();
    dialogs.chooseNextFileName(QString::fromStdString(path("damaged.csv")));
    form.ui.sSpeedButton27->click();
    EXPECT_EQ(table().size(), 4u);
    ASSERT_EQ(dialogs.shown().size(), before + 2) << "the open dialog and one message";
    EXPECT_EQ(dialogs.shown()[before + 1].kind, DialogKind::Warning);
    EXPECT_THAT(dialogs.shown()[before + 1].text.toStdString(), HasSubstr("were skipped: 3"));
    EXPECT_THAT(dialogs.shown()[before + 1].text.toStdString(), HasSubstr("line 12"));

    // Rows dated before the row above them cannot be placed on the time axis.
    std::string unordered =
        logHeaderBlock({"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start}) + logColumnHeader();
    for (const int second : {0, 5, 3, 4, 9})
        appendLogRow(unordered,
                     logRowOf(measurement, start + std::chrono::seconds(second), "600 V", "20 A"));
    std::ofstream(path("unordered.csv"), std::ios::binary) << unordered;
    dialogs.chooseNextFileName(QString::fromStdString(path("unordered.csv")));
    form.ui.sSpeedButton27->click();
    EXPECT_EQ(table().size(), 3u);
    ASSERT_EQ(dialogs.shown().size(), before + 4);
    EXPECT_EQ(dialogs.shown()[before + 3].text.toStdString(),
              "Rows dated before the row above them were left out of the view. 2");
    before += 2;

    std::ofstream(path("notes.csv")) << "shopping list\nbread\n";
    dialogs.chooseNextFileName(QString::fromStdString(path("notes.csv")));
    form.ui.sSpeedButton27->click();
    EXPECT_EQ(table().size(), 3u);
    ASSERT_EQ(dialogs.shown().size(), before + 4);
    EXPECT_THAT(dialogs.shown()[before + 3].text.toStdString(),
                HasSubstr("This file is not a measurement log."));
}

// Logs are started in the folder used last, under a name of their time; an existing log is
// continued when the user says so, replaced only when asked twice, and a file of other
// columns is never continued.
TEST_F(TrendPageTest, ALogStartsNewOrContinuesAnExistingOne) {
    connect({}, ShippedColors);
    TForm1& form = *console;
    form.ui.sPageControl2->setCurrentIndex(TrendTab);
    form.ui.sSpeedButton4->click();
    const auto logFor = [&](int rows) {
        const std::size_t before = form.measurementLog.rows();
        ASSERT_TRUE(runUntil([&] { return form.measurementLog.rows() >= before + rows; }, 5000));
        form.ui.sSpeedButton30->click();
    };

    dialogs.chooseNextFileName(QString::fromStdString(path("run.csv")));
    form.ui.sSpeedButton29->click();
    logFor(3);
    const std::size_t first = readLog(contentOf(folder / "run.csv"))->rows();

    // The next start suggests a name of its time in this folder; the user picks run.csv
    // again and continues it.
    dialogs.chooseNextFileName(QString::fromStdString(path("run.csv")));
    dialogs.answerNextQuestion(true);
    form.ui.sSpeedButton29->click();
    const ShownDialog& save = dialogs.shown()[dialogs.shown().size() - 2];
    EXPECT_EQ(save.kind, DialogKind::SaveFile);
    EXPECT_THAT(save.fileName.toStdString(), testing::MatchesRegex("Log_[0-9]{8}_[0-9]{6}\\.csv"));
    EXPECT_EQ(save.folder.toStdString(), folder.path().string());
    EXPECT_THAT(dialogs.shown().back().text.toStdString(), HasSubstr("Add the new rows"));
    logFor(3);
    const std::optional<LogSeries> continued = readLog(contentOf(folder / "run.csv"));
    EXPECT_GE(continued->rows(), first + 3);
    EXPECT_EQ(continued->skippedLines, 0u);

    // No, then No: nothing is touched. No, then Yes: replaced.
    dialogs.chooseNextFileName(QString::fromStdString(path("run.csv")));
    form.ui.sSpeedButton29->click();
    EXPECT_FALSE(form.measurementLog.running());
    EXPECT_EQ(readLog(contentOf(folder / "run.csv"))->rows(), continued->rows());
    dialogs.chooseNextFileName(QString::fromStdString(path("run.csv")));
    dialogs.answerNextQuestion(false);
    dialogs.answerNextQuestion(true);
    form.ui.sSpeedButton29->click();
    logFor(2);
    EXPECT_LT(readLog(contentOf(folder / "run.csv"))->rows(), continued->rows());

    // A CSV of other columns is refused with the console's message, and stays as it was.
    std::ofstream(path("other.csv")) << "Time,Speed\r\n";
    dialogs.chooseNextFileName(QString::fromStdString(path("other.csv")));
    dialogs.answerNextQuestion(true);
    form.ui.sSpeedButton29->click();
    EXPECT_FALSE(form.measurementLog.running());
    EXPECT_THAT(dialogs.shown().back().text.toStdString(),
                testing::StartsWith("This file is not a measurement log with this console's"));
    EXPECT_EQ(contentOf(folder / "other.csv"), "Time,Speed\r\n");
    form.ui.sSpeedButton8->click();
}

// A log another console still writes is followed: its new whole lines join the view, a line
// still being written waits for its end. The print button prints what the view shows.
TEST_F(TrendPageTest, ALogStillBeingWrittenIsFollowedAndPrints) {
    TForm1& form = start();
    form.ui.sPageControl2->setCurrentIndex(TrendTab);
    const SamplingDataType measurement = knownMeasurement();
    const LogClock::time_point begin = LogClock::now();
    const auto rowAt = [&](int second) {
        return logRowOf(measurement, begin + std::chrono::seconds(second), "600 V", "20 A");
    };
    LogFile writer =
        LogFile::create(path("shared.csv"), {"Voltrane", "KTR3310", "/dev/ttyUSB1", 1, {}, begin});
    for (int second = 0; second < 5; ++second)
        writer.add(rowAt(second));
    writer.flush();
    dialogs.chooseNextFileName(QString::fromStdString(path("shared.csv")));
    form.ui.sSpeedButton27->click();
    ASSERT_EQ(table().size(), 5u);

    for (int second = 5; second < 8; ++second)
        writer.add(rowAt(second));
    writer.flush();
    std::string cut;
    appendLogRow(cut, rowAt(8));
    std::ofstream(path("shared.csv"), std::ios::app | std::ios::binary)
        << cut.substr(0, cut.size() / 2);
    EXPECT_TRUE(runUntil([&] { return table().size() == 8; }, 5000));
    std::ofstream(path("shared.csv"), std::ios::app | std::ios::binary)
        << cut.substr(cut.size() / 2);
    EXPECT_TRUE(runUntil([&] { return table().size() == 9; }, 5000));
    EXPECT_EQ(form.statusText(3), "9 rows");

    dialogs.chooseNextPdf(QString::fromStdString(path("trend.pdf")), true);
    form.ui.sSpeedButton28->click();
    const std::string text = pdfText(path("trend.pdf"));
    EXPECT_THAT(text, HasSubstr("Power Trend Report"));
    EXPECT_THAT(text, HasSubstr("(60 s)")) << "the view shows a minute at the least";
    EXPECT_THAT(text, HasSubstr("U RMS (V)"));
}

} // namespace
