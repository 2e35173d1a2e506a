// The printed reports, printed to PDF through the printer set-up dialog's seam and read back
// as a reader would.
#include <QLineEdit>
#include <QPrinter>
#include <QToolButton>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/date_time.h"
#include "base/packed_value.h"
#include "display/frame_record.h"
#include "display/print_job.h"
#include "files/pdf_reading.h"
#include "link/simulated_console.h"
#include "shell/frame_options.h"
#include "shell/measurement_screen.h"
#include "shell/screen_capture.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const QColor White(255, 255, 255);

class ReportsTest : public SimulatedConsoleFixture {
protected:
    // A console with a measurement of the simulated instrument and the report fields set.
    void measure() {
        connect({}, ShippedColors);
        console->ui.sSpeedButton6->click();
        ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));
        const auto& page = console->Frame_Options->ui;
        page.sEdit2->setText(QStringLiteral("Bench 7"));
        page.sEdit3->setText(QStringLiteral("Test Lab"));
        page.sEdit4->setText(QStringLiteral("A. Tester"));
        page.sEdit5->setText(QStringLiteral("2026-12-13"));
        instrument->forget();
    }
    std::string print(QToolButton* button, const std::string& name, bool landscape = false) {
        const std::string path = (folder / name).string();
        dialogs.chooseNextPdf(QString::fromStdString(path), landscape);
        button->click();
        return path;
    }
    // The fraction of the page's height as a row of the page image.
    static int rowAt(const QImage& page, double fraction) {
        return int(fraction * page.height() + 0.5);
    }
    // The most pixels other than white in one row near y: a rule of one printer pixel
    // comes out as a faint row at screen resolution.
    static int inkedPixelsNearRow(const QImage& page, int y) {
        int most = 0;
        for (int row = y - 2; row <= y + 2; ++row) {
            const QImage line = page.copy(0, row, page.width(), 1);
            most = std::max(most, page.width() - pixelsOf(line, White, 8));
        }
        return most;
    }
    // Pixels whose hue is mostly the one channel, as thin traces come out.
    static int pixelsLeaningTo(const QImage& page, int channel) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                const int c[] = {qRed(p), qGreen(p), qBlue(p)};
                count += c[channel] > c[(channel + 1) % 3] + 40 &&
                         c[channel] > c[(channel + 2) % 3] + 40;
            }
        return count;
    }
};

TEST_F(ReportsTest, TheMeasurementReportReadsAsTheScreensViewsOnPaper) {
    measure();
    const std::string pdf = print(console->ui.sSpeedButton20, "report.pdf");
    const std::string text = pdfText(pdf);
    for (const char* expected :
         {"Power Analysis Report", "Project Name: Bench 7", "Test Organization: Test Lab",
          "Operator: A. Tester", "Test Date: 2026-12-13", "Measuring instruments: KTR3310",
          "SEC/DIV", "Frequency", "100.0%", "220.0V", "1.0A"})
        EXPECT_THAT(text, HasSubstr(expected));

    const QImage page = pdfPage(pdf, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixelColor(5, 5), White) << "white paper, the views not filled";
    EXPECT_GT(pixelsOf(page, White, 10), page.width() * page.height() * 7 / 10);
    EXPECT_GT(pixelsLeaningTo(page, 0), 1000) << "the current trace and values in red";
    EXPECT_GT(pixelsOf(page, QColor(0, 0, 0), 40), 2000) << "black title boxes and labels";
    // The rule above each of the four harmonic blocks runs across the margin rectangle.
    const int across = page.width() - 2 * (page.width() / 18);
    for (const double y : {0.24, 0.41, 0.58, 0.75, 0.91})
        EXPECT_GT(inkedPixelsNearRow(page, rowAt(page, y)), across * 9 / 10) << y;
}

// The title is 16 points on a portrait page and 12 on a landscape page: the word boxes are
// in the same proportion, each about 1.2 times its size.
TEST_F(ReportsTest, TheTitleIsSixteenPointsUprightAndTwelveAcross) {
    measure();
    const auto titleHeight = [](const std::string& pdf) {
        for (const PdfWord& word : pdfWords(pdf))
            if (word.text == "Analysis")
                return word.height();
        return 0.0;
    };
    const double portrait = titleHeight(print(console->ui.sSpeedButton20, "upright.pdf"));
    const double landscape = titleHeight(print(console->ui.sSpeedButton20, "across.pdf", true));
    EXPECT_NEAR(portrait / 16, 1.2, 0.15);
    EXPECT_NEAR(landscape / 12, 1.2, 0.15);
    EXPECT_NEAR(portrait / landscape, 16.0 / 12, 0.05);
}

// The link pauses for the job and resumes after it; the screen's harmonic page stays.
TEST_F(ReportsTest, TheLinkPausesForTheJobAndTheScreenKeepsItsPage) {
    measure();
    console->DisplayControl.Display_THD_Index = 2;
    print(console->ui.sSpeedButton20, "paused.pdf");
    EXPECT_TRUE(fs::exists(folder / "paused.pdf"));
    EXPECT_EQ(valueOf(console->DisplayControl.Display_THD_Index), 2);
    EXPECT_TRUE(runUntil([&] { return instrument->count("read 1 30001 1") == 1; }));
    EXPECT_EQ(instrument->count("read 1 30000 1"), 1u);
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
}

TEST_F(ReportsTest, ACancelledDialogSendsNothing) {
    measure();
    console->ui.sSpeedButton20->click();
    console->ui.sSpeedButton16->click();
    runFor(300);
    EXPECT_EQ(instrument->count("read 1 30000 1"), 0u);
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Printer);
}

// A printer that cannot print tells why and still resumes the link.
TEST_F(ReportsTest, AFailedJobResumesTheLink) {
    measure();
    print(console->ui.sSpeedButton20, "missing/report.pdf");
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains("report.pdf"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(runUntil([&] { return instrument->count("read 1 30001 1") == 1; }));
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
}

// The record report shows the record view's window, its traces on white, without a cursor.
TEST_F(ReportsTest, TheRecordReportShowsTheViewsWindow) {
    measure();
    RecordDataType& record = *console->recording.RecordData;
    record.Total_Record_quantity = 8192;
    record.Sampling_Rate = 1.0f / 3200;
    record.U1Gene = record.I1Gene = 0.01f;
    record.Point_Start = 1600;
    record.Display_Number = 512;
    for (std::uint32_t k = 0; k < record.Total_Record_quantity; ++k)
        record.U1_Sampling[k] = record.I1_Sampling[k] = std::int16_t(k % 64 * 200 - 6400);
    record.RecordDateTime = dateTimeFromCivil({2026, 12, 14, 9, 30, 5, 0});
    console->Frame_Record1->showRecord();
    const std::string pdf = print(console->ui.sSpeedButton16, "record.pdf", true);
    const std::string text = pdfText(pdf);
    EXPECT_THAT(text, testing::ContainsRegex("\\(Record\\)  +Page 1/1"));
    for (const char* expected :
         {"Power Record Report", "Project Name: Bench 7", "Measuring instruments: KTR3310",
          "Voltage", "Current", "0.5", "0.66"})
        EXPECT_THAT(text, HasSubstr(expected));
    // The rate, the start, the length and the time shown, above the view.
    EXPECT_THAT(text, testing::ContainsRegex("Sampling rate: 3200 SPS +Start: 2026-12-14 09:30:05 +"
                                             "Length: 2.560 s \\(8192 samples\\) +"
                                             "Shown: 0.500 - 0.660 s"));
    const QImage page = pdfPage(pdf, 200);
    EXPECT_EQ(page.pixelColor(5, 5), White);
    EXPECT_GT(pixelsLeaningTo(page, 0), 1000) << "the current trace";
    EXPECT_GT(pixelsLeaningTo(page, 1), 1000) << "the voltage trace";
}

struct OpenedFileCase {
    const char* name;
    bool recordOpened;
    bool recordReport;
    const char* spelling; // how the PDF's path names the opened file
};

class ReportOverOpenedFile : public ReportsTest,
                             public testing::WithParamInterface<OpenedFileCase> {
protected:
    // Saves the measurement and a record, and opens the one the case names.
    fs::path openOne(bool record) {
        RecordDataType& data = *console->recording.RecordData;
        data.Total_Record_quantity = 4096;
        data.Sampling_Rate = 1.0f / 800;
        data.Display_Number = 512;
        data.RecordDateTime = console->Sampling_Data.TestTime;
        const fs::path path = folder / (record ? "taken.vtr" : "taken.vtm");
        dialogs.chooseNextFileName(QString::fromStdString(path.string()));
        (record ? console->ui.sSpeedButton11 : console->ui.sSpeedButton21)->click();
        dialogs.chooseNextFileName(QString::fromStdString(path.string()));
        (record ? console->ui.sSpeedButton10 : console->ui.sSpeedButton22)->click();
        return path;
    }
};

// Either report over either opened file, however its path is spelt, is refused with a
// message naming it; the file keeps its bytes, and the same report prints elsewhere.
TEST_P(ReportOverOpenedFile, IsRefusedAndTheFileKept) {
    const OpenedFileCase& c = GetParam();
    measure();
    fs::create_directory(folder / "sub");
    const fs::path opened = openOne(c.recordOpened);
    const std::string before = contentOf(opened);
    ASSERT_FALSE(before.empty());
    QToolButton* report = c.recordReport ? console->ui.sSpeedButton16 : console->ui.sSpeedButton20;
    print(report, std::string(c.spelling) + opened.filename().string());
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical) << c.name;
    EXPECT_TRUE(dialogs.shown().back().text.contains(QString::fromStdString(opened.filename())))
        << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(contentOf(opened), before) << c.name;
    EXPECT_THAT(pdfText(print(report, "elsewhere.pdf")), HasSubstr("Report"));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportOverOpenedFile,
    testing::Values(OpenedFileCase{"MeasurementReportOverItsFile", false, false, ""},
                    OpenedFileCase{"RecordReportOverItsFile", true, true, "sub/../"},
                    OpenedFileCase{"RecordReportOverTheMeasurementFile", false, true, "./"},
                    OpenedFileCase{"MeasurementReportOverTheRecordFile", true, false, ""}),
    [](const testing::TestParamInfo<OpenedFileCase>& test) {
        return std::string(test.param.name);
    });

// An error while drawing ends the job without printing it: an old PDF of that name stays
// and nothing half-written is left beside it.
TEST_F(ReportsTest, AnErrorWhileDrawingLeavesTheOldPdf) {
    start();
    const fs::path path = folder / "kept.pdf";
    std::ofstream(path) << "old";
    const auto entries = [&] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
            ++count;
        return count;
    };
    const std::size_t before = entries();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path.string()));
    EXPECT_THROW(printPage(printer, "Broken",
                           [](Canvas& canvas, const ReportPage&) {
                               canvas.TextOut(0, 0, "half");
                               throw std::runtime_error("the drawing broke");
                           }),
                 std::runtime_error);
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old");
    EXPECT_EQ(entries(), before) << "nothing left beside it";
}

} // namespace
