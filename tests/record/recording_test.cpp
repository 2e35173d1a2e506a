// The recording page against the simulated instrument: its lists and buttons, the record
// file and the CSV export, the record view on screen.
#include <QComboBox>
#include <QToolButton>

#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "base/packed_value.h"
#include "display/frame_record.h"
#include "link/simulated_console.h"
#include "record/record_file.h"
#include "shell/frame_options.h"
#include "shell/measurement_screen.h"
#include "vcl/color_select.h"

namespace {

class RecordingTest : public SimulatedConsoleFixture {
protected:
    void connectFast(bool portOpen = true) {
        SimulatorOptions options;
        options.timeScale = 10;
        connect(options, ShippedColors);
        showRecordPage();
        if (!portOpen) {
            console->Frame_Options->Timer1.SetEnabled(false); // else it reopens the port
            console->Comm1.SetPortOpen(false);
        }
        instrument->forget();
    }
    void choose(int rate, int length) {
        console->ui.sComboBox1->setCurrentIndex(rate);
        console->ui.sComboBox2->setCurrentIndex(length);
    }
    Recording& recording() const { return console->recording; }
};

// With the port closed no header comes: a stop leaves the length asked for and the cleared
// samples, and a range list showing typed text starts at its first range.
TEST_F(RecordingTest, AStopBeforeTheHeaderKeepsTheRequestedLength) {
    connectFast(false);
    recording().RecordData->U1_Sampling[409'600] = 7;
    recording().RecordData->U1_Sampling[409'601] = 9;
    console->ui.sComboBox3->setCurrentIndex(-1);
    choose(2, 1);
    console->ui.sSpeedButton24->click();
    EXPECT_EQ(console->ui.sComboBox3->currentIndex(), 0);
    EXPECT_EQ(valueOf(recording().RecordData->U_RANGE), 0);
    console->ui.sSpeedButton25->click();
    EXPECT_EQ(recording().Record_RUN, 0);
    EXPECT_EQ(valueOf(recording().RecordData->Total_Record_quantity), 32768u);
    EXPECT_EQ(recording().RecordData->U1_Sampling[409'600], 0);
    EXPECT_EQ(recording().RecordData->U1_Sampling[409'601], 9);
    EXPECT_TRUE(console->ui.sSpeedButton24->isEnabled());
    EXPECT_TRUE(console->ui.sSpeedButton4->isEnabled());
    EXPECT_FALSE(console->ui.sSpeedButton8->isEnabled());
}

// Counts the paint events a widget receives while it lives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

// A record with a recognisable window and samples.
void fillRecord(RecordDataType& record, float samplingRate) {
    record.Total_Record_quantity = 8192;
    record.Sampling_Rate = samplingRate;
    record.Point_Start = 1000;
    record.Display_Number = 128;
    for (std::uint32_t k = 0; k < record.Total_Record_quantity; ++k)
        record.U1_Sampling[k] = std::int16_t(k % 300);
}

TEST_F(RecordingTest, ASavedRecordIsTheWholeImageAndTheSameEachTime) {
    start();
    fillRecord(*recording().RecordData, 1.0f / 3200);
    for (const char* name : {"first", "second.Vtr"}) {
        dialogs.chooseNextFileName(QString::fromStdString((folder / name).string()));
        console->ui.sSpeedButton11->click();
    }
    const std::string first = contentOf(folder / "first.vtr");
    EXPECT_EQ(first.size(), 9'216'064u);
    EXPECT_EQ(first, contentOf(folder / "second.Vtr"));
    EXPECT_EQ(first.substr(0, 8), std::string(8, '\0'));
}

// Opening shows the window that was saved; the next save carries the opened file's first
// eight bytes.
TEST_F(RecordingTest, AnOpenedRecordShowsItsWindowAndItsRate) {
    start();
    showRecordPage();
    auto image = std::make_unique<RecordFileType>();
    image->data = 2.5;
    fillRecord(image->RecordData, 1.0f / 3200);
    writeRecordFile((folder / "taken.vtr").string(), *image);
    dialogs.chooseNextFileName(QString::fromStdString((folder / "taken.vtr").string()));
    console->ui.sSpeedButton10->click();
    EXPECT_EQ(valueOf(recording().RecordData->Point_Start), 1000u);
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 128);
    EXPECT_EQ(console->Frame_Record1->ui.sScrollBar1->maximum(), 8192 - 128);
    EXPECT_EQ(console->Frame_Record1->ui.sScrollBar1->pageStep(), 128);
    EXPECT_EQ(console->statusText(4), "Sampling Rate: 3200SPS");
    dialogs.chooseNextFileName(QString::fromStdString((folder / "again").string()));
    console->ui.sSpeedButton11->click();
    EXPECT_EQ(contentOf(folder / "again.vtr"), contentOf(folder / "taken.vtr"));
}

TEST_F(RecordingTest, AFileOneByteShortIsRefusedAndTheRecordStays) {
    start();
    fillRecord(*recording().RecordData, 1.0f / 800);
    std::ofstream(folder / "short.vtr", std::ios::binary) << std::string(9'216'063, '\1');
    dialogs.chooseNextFileName(QString::fromStdString((folder / "short.vtr").string()));
    console->ui.sSpeedButton10->click();
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains("short.vtr"));
    EXPECT_EQ(valueOf(recording().RecordData->Total_Record_quantity), 8192u);
    EXPECT_EQ(recording().RecordData->U1_Sampling[299], 299);
}

// A No keeps the old file; a save that fails still resumes the link supervision.
TEST_F(RecordingTest, ASaveThatMayNotOrCannotWriteLeavesTheLinkAsItWas) {
    connectFast();
    std::ofstream(folder / "kept.vtr") << "old";
    dialogs.chooseNextFileName(QString::fromStdString((folder / "kept.vtr").string()));
    dialogs.answerNextQuestion(false);
    console->ui.sSpeedButton11->click();
    EXPECT_EQ(contentOf(folder / "kept.vtr"), "old");
    EXPECT_EQ(dialogs.shown().back().text, console->dString[18]);
    EXPECT_EQ(dialogs.shown().back().title, console->dString[19]);

    dialogs.chooseNextFileName(QString::fromStdString((folder / "missing" / "x.vtr").string()));
    console->ui.sSpeedButton11->click();
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_TRUE(console->Frame_Options->Timer1.Enabled());
    EXPECT_TRUE(runUntil([&] { return instrument->count("read 1 30001 1") == 2; }));
    EXPECT_EQ(instrument->count("read 1 30000 1"), 2u);
}

// The longest recording as CSV: written in the background with its progress shown, the
// window repainting, and neither a second export nor a recording startable meanwhile.
TEST_F(RecordingTest, ALongExportShowsProgressAndHoldsOffOtherWork) {
    connectFast();
    RecordDataType& record = *recording().RecordData;
    record.Total_Record_quantity = 1'536'000;
    record.U1Gene = 0.5f;
    record.I1Gene = 0.001f;
    for (std::size_t i = 0; i < record.Total_Record_quantity; ++i)
        record.U1_Sampling[i] = record.I1_Sampling[i] = std::int16_t(i % 20000 - 10000);
    record.U1_Sampling[1'535'999] = 42;
    record.I1_Sampling[1'535'999] = 0;
    QProgressBar& progress = *console->sProgressBar1;
    struct Seen {
        std::set<int> progress;
        int paints = 0;
        bool anyButtonEnabled = false;
    } seen;
    const auto buttons = {console->ui.sSpeedButton18, console->ui.sSpeedButton19,
                          console->ui.sSpeedButton24};
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        seen.progress.insert(progress.value());
        for (QToolButton* button : buttons) {
            seen.anyButtonEnabled |= button->isEnabled();
            button->click();
        }
    });
    PaintCounter paints(progress);
    dialogs.chooseNextFileName(QString::fromStdString((folder / "long").string()));
    watcher.start(5);
    console->ui.sSpeedButton18->click();
    watcher.stop();

    const std::string csv = contentOf(folder / "long.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1'048'575);
    EXPECT_NE(csv.find("487425,-1287.5,,-2.57500012230594,,1535999,21,,0,\r\n"), std::string::npos);
    EXPECT_FALSE(seen.anyButtonEnabled);
    EXPECT_GT(seen.progress.size(), 2u) << "progress between the start and the end";
    EXPECT_GT(paints.count(), 1) << "the window repainted meanwhile";
    EXPECT_EQ(progress.maximum(), 1'048'575);
    EXPECT_EQ(progress.value(), 1'048'575);
    EXPECT_EQ(dialogs.shown().size(), 1u) << "no second export's dialog";
    EXPECT_EQ(recording().Record_RUN, 0) << "no recording started";
    for (QToolButton* button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
}

// A failed export tells why, leaves no file and resumes the link; a start button that a
// running recording holds off stays off after an export.
TEST_F(RecordingTest, AFailedExportResumesTheLink) {
    connectFast();
    console->setButtonEnabled(ConsoleButton::StartRecording, false);
    dialogs.chooseNextFileName(QString::fromStdString((folder / "missing" / "r.csv").string()));
    console->ui.sSpeedButton18->click();
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains("r.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_TRUE(runUntil([&] { return instrument->count("read 1 30001 1") == 1; }));
    EXPECT_FALSE(console->ui.sSpeedButton24->isEnabled());
    EXPECT_TRUE(console->ui.sSpeedButton18->isEnabled());
}

// The export's file name: the extension kept in any case, else ".csv" appended; an
// existing file replaced only on Yes.
TEST_F(RecordingTest, TheExportFollowsTheExtensionRuleAndAsksBeforeReplacing) {
    start();
    for (const char* name : {"a.CSV", "b.Csv", "c"})
        dialogs.chooseNextFileName(QString::fromStdString((folder / name).string()));
    for (int k = 0; k < 3; ++k)
        console->ui.sSpeedButton18->click();
    for (const char* name : {"a.CSV", "b.Csv", "c.csv"})
        EXPECT_EQ(contentOf(folder / name), "N,CH1 Voltage(V),,CH1 Current(A)\r\n") << name;
    std::ofstream(folder / "kept.csv") << "old";
    dialogs.chooseNextFileName(QString::fromStdString((folder / "kept.csv").string()));
    dialogs.answerNextQuestion(false);
    console->ui.sSpeedButton18->click();
    EXPECT_EQ(contentOf(folder / "kept.csv"), "old");
    EXPECT_EQ(dialogs.shown().back().text, console->dString[18]);
    const ShownDialog& save =
        *std::find_if(dialogs.shown().begin(), dialogs.shown().end(),
                      [](const ShownDialog& shown) { return shown.kind == DialogKind::SaveFile; });
    EXPECT_EQ(save.text, "CSV File(.csv)|*.csv");
    EXPECT_EQ(save.fileName, "RecordFile");
}

// A record of 8192 samples shown 128 wide from sample 1000, on the record page.
class RecordPageTest : public RecordingTest {
protected:
    void SetUp() override {
        start();
        fillRecord(*recording().RecordData, 1.0f / 3200);
        console->Frame_Record1->showRecord();
        showRecordPage();
        runFor(50);
    }
    std::uint32_t first() const { return valueOf(recording().RecordData->Point_Start); }
    // The sample at paint-box x, as the view places samples.
    double sampleAt(int x) const {
        const PaintBox& box = *console->Frame_Record1->ui.PaintBox1;
        const double left = Round(0.008 * box.width());
        const double width = Round(0.992 * box.width()) - left;
        return first() + (x - left) / width * (console->Frame_Record1->Navigation.span() - 1);
    }
    void turnWheel(int notches, QPoint at) {
        PaintBox* box = console->Frame_Record1->ui.PaintBox1;
        QWheelEvent wheel(at, box->mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }
    QToolButton& zoomIn() const { return *console->ui.sSpeedButton17; }
    QToolButton& zoomOut() const { return *console->ui.sSpeedButton26; }
    QToolButton& fitAll() const { return *console->ui.sSpeedButton31; }
    QScrollBar& scrollBar() const { return *console->Frame_Record1->ui.sScrollBar1; }
};

// Dragging the plot moves the window so that the sample grabbed stays under the pointer, and
// the scroll bar with it.
TEST_F(RecordPageTest, DraggingThePlotKeepsTheGrabbedSampleUnderThePointer) {
    PaintBox* box = console->Frame_Record1->ui.PaintBox1;
    const int y = box->height() / 2;
    const double grabbed = sampleAt(600);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(600, y));
    QTest::mouseMove(box, QPoint(700, y));
    QTest::mouseMove(box, QPoint(800, y));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(800, y));
    EXPECT_NEAR(sampleAt(800), grabbed, 0.5);
    EXPECT_LT(first(), 1000u);
    EXPECT_EQ(scrollBar().value(), int(first()));
}

TEST_F(RecordPageTest, TheWheelZoomsAroundThePointer) {
    const QPoint at(300, console->Frame_Record1->ui.PaintBox1->height() / 2);
    const double under = sampleAt(at.x());
    turnWheel(1, at);
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 64);
    EXPECT_NEAR(sampleAt(at.x()), under, 0.5);
    EXPECT_FALSE(zoomIn().isEnabled());
    turnWheel(-5, at);
    EXPECT_EQ(console->Frame_Record1->Navigation.span(), 2048u);
    EXPECT_NEAR(sampleAt(at.x()), under, 0.5);
    EXPECT_EQ(scrollBar().pageStep(), 2048);
    EXPECT_EQ(scrollBar().maximum(), 8192 - 2048);
}

// A click in the trough right of the handle moves the window by its width.
TEST_F(RecordPageTest, AClickInTheScrollBarsTroughMovesAPage) {
    QScrollBar& bar = scrollBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 40, bar.height() / 2));
    runFor(100);
    EXPECT_EQ(first(), 1000u + 128u);
}

// Fit all shows the whole recording on screen, as columns across the plot, and the file
// keeps a zoom step; the zoom buttons say what is left to do.
TEST_F(RecordPageTest, FitAllShowsTheWholeRecordingOnScreen) {
    ASSERT_TRUE(fitAll().isEnabled());
    fitAll().click();
    EXPECT_EQ(first(), 0u);
    EXPECT_EQ(console->Frame_Record1->Navigation.span(), 8192u);
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 512);
    EXPECT_FALSE(fitAll().isEnabled());
    EXPECT_FALSE(zoomOut().isEnabled());
    EXPECT_TRUE(zoomIn().isEnabled());
    ASSERT_TRUE(
        runUntil([&] { return !console->Frame_Record1->Timer_Updata_Record_Display.Enabled(); }));
    runFor(60);
    PaintBox& box = *console->Frame_Record1->ui.PaintBox1;
    const QImage shown = shownOnScreen(box);
    const QColor voltage = colorFromValue(console->DisplayControl.VoltageColor);
    const int plotWidth = int(Round(0.992 * box.width()) - Round(0.008 * box.width()));
    EXPECT_GE(columnsWith(shown, voltage), plotWidth - 2);
    EXPECT_GT(rowsWith(shown, voltage), shown.height() / 2);
}

// A window at the end of the recording draws nothing past its last sample: zooming out
// there keeps the window inside the recording.
TEST_F(RecordPageTest, ZoomingOutAtTheEndKeepsTheWindowInsideTheRecording) {
    QScrollBar& bar = scrollBar();
    bar.setValue(bar.maximum());
    EXPECT_EQ(first(), 8192u - 128u);
    zoomOut().click();
    zoomOut().click();
    EXPECT_EQ(first(), 8192u - 512u);
    EXPECT_EQ(bar.value(), bar.maximum());
}

struct OpenedZoomCase {
    const char* name;
    std::uint16_t zoom;
    bool zoomIn;
    bool zoomOut;
};

class OpenedZoomTest : public RecordingTest, public testing::WithParamInterface<OpenedZoomCase> {};

// The buttons match the zoom of an opened file, whatever was shown before.
TEST_P(OpenedZoomTest, TheZoomButtonsMatchAnOpenedFile) {
    start();
    showRecordPage();
    auto image = std::make_unique<RecordFileType>();
    fillRecord(image->RecordData, 1.0f / 800);
    image->RecordData.Display_Number = GetParam().zoom;
    writeRecordFile((folder / "zoomed.vtr").string(), *image);
    dialogs.chooseNextFileName(QString::fromStdString((folder / "zoomed.vtr").string()));
    console->ui.sSpeedButton10->click();
    EXPECT_EQ(console->ui.sSpeedButton17->isEnabled(), GetParam().zoomIn);
    EXPECT_EQ(console->ui.sSpeedButton26->isEnabled(), GetParam().zoomOut);
    EXPECT_TRUE(console->ui.sSpeedButton31->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, OpenedZoomTest,
                         testing::Values(OpenedZoomCase{"Narrowest", 64, false, true},
                                         OpenedZoomCase{"Between", 256, true, true},
                                         OpenedZoomCase{"Widest", 512, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The zoom buttons step the window's width and switch each other at the ends.
TEST_F(RecordingTest, TheZoomButtonsStopAtTheirEnds) {
    start();
    QToolButton& zoomIn = *console->ui.sSpeedButton17;
    QToolButton& zoomOut = *console->ui.sSpeedButton26;
    zoomIn.click();
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 128);
    zoomIn.click();
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 64);
    EXPECT_FALSE(zoomIn.isEnabled());
    EXPECT_TRUE(zoomOut.isEnabled());
    for (int k = 0; k < 3; ++k)
        zoomOut.click();
    EXPECT_EQ(valueOf(recording().RecordData->Display_Number), 512);
    EXPECT_FALSE(zoomOut.isEnabled());
    EXPECT_TRUE(zoomIn.isEnabled());
}

// On the screen, the record view follows a running recording and draws its waves.
TEST_F(RecordingTest, TheRecordViewFollowsARecordingOnScreen) {
    connectFast();
    showRecordPage();
    choose(0, 1);
    console->ui.sSpeedButton24->click();
    ASSERT_TRUE(runUntil([&] { return recording().i_shift >= 2048; }, 5000));
    PaintBox& box = *console->Frame_Record1->ui.PaintBox1;
    ASSERT_TRUE(
        runUntil([&] { return !console->Frame_Record1->Timer_Updata_Record_Display.Enabled(); }));
    runFor(60);
    const QImage shown = shownOnScreen(box);
    const QImage drawn = console->Canvas_RecordWave.copy(QRect(QPoint(0, 0), shown.size()));
    EXPECT_EQ(differingPixels(shown, drawn.convertToFormat(QImage::Format_RGB32)), 0);
    const QColor voltage = colorFromValue(console->DisplayControl.VoltageColor);
    EXPECT_GT(rowsWith(shown, voltage), shown.height() / 2);
    EXPECT_EQ(valueOf(recording().RecordData->Point_Start),
              valueOf(recording().RecordData->Total_Record_quantity) - 256);
    console->ui.sSpeedButton25->click();
}

} // namespace
