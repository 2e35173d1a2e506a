// The places the console remembers: the folder of each kind of file, the recent files on the
// open buttons, the window's title, place and page, and files dropped on the window.
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/packed_value.h"
#include "display/frame_record.h"
#include "files/known_measurement.h"
#include "files/measurement_file.h"
#include "record/five_samples.h"
#include "record/record_file.h"
#include "shell/measurement_screen.h"

namespace {

namespace fs = std::filesystem;

// The fixture makes folders a, b and c in the test folder, so each kind of file can be saved in a
// place of its own.
class FilePlacesTest : public MeasurementScreenFixture {
protected:
    FilePlacesTest() {
        for (const char* name : {"a", "b", "c"})
            fs::create_directory(folder / name);
    }
    QString path(const std::string& name) const {
        return QString::fromStdString((folder / name).string());
    }
    QString place(const std::string& name) const { return path(name); }
    // The folder the last file dialog of this kind started in.
    QString lastFolder() const { return dialogs.shown().back().folder; }
    // Collects the texts of the actions in an open button's drop-down menu, in menu order.
    QStringList entries(QToolButton& open) const {
        QStringList texts;
        for (const QAction* action : open.menu()->actions())
            texts += action->text();
        return texts;
    }
    QToolButton& saveMeasurement() const { return *console->ui.sSpeedButton21; }
    QToolButton& exportMeasurement() const { return *console->ui.sSpeedButton19; }
};

// Each dialog starts in the folder of the last file of its kind, across starts.
TEST_F(FilePlacesTest, EachKindOfFileStartsInTheFolderLastUsedForIt) {
    start();
    // A measurement is saved in a, a CSV is exported to b and a PDF report goes to c, each through
    // a scripted file choice.
    dialogs.chooseNextFileName(path("a/m"));
    saveMeasurement().click();
    dialogs.chooseNextFileName(path("b/m"));
    exportMeasurement().click();
    // No CSV has been exported before this one, so its dialog starts in the home folder.
    EXPECT_EQ(lastFolder(), QDir::homePath()) << "no CSV chosen before";
    dialogs.chooseNextPdf(path("c/report.pdf"));
    console->ui.sSpeedButton20->click();

    saveMeasurement().click();
    EXPECT_EQ(lastFolder(), place("a"));
    exportMeasurement().click();
    EXPECT_EQ(lastFolder(), place("b"));
    console->ui.sSpeedButton11->click();
    EXPECT_EQ(lastFolder(), QDir::homePath()) << "no record saved yet";
    console->ui.sSpeedButton20->click();
    EXPECT_EQ(lastFolder(), place("c"));

    // The console is destroyed and started again, so the folders below must come back from the
    // settings file, as the Places/Csv entry shows.
    console.reset();
    start();
    console->ui.sSpeedButton22->click();
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::OpenFile);
    EXPECT_EQ(lastFolder(), place("a"));
    EXPECT_EQ(settings().readString("Places", "Csv", std::string_view()), (folder / "b").string());
}

// The arrow of each open button lists the last eight files of its kind, newest first; an
// entry opens its file.
TEST_F(FilePlacesTest, TheOpenButtonsListTheLastEightFilesOfTheirKind) {
    start();
    // With nothing opened yet, the record button's menu holds a single disabled "No recent files"
    // entry.
    EXPECT_EQ(entries(*console->ui.sSpeedButton10), QStringList{QStringLiteral("No recent files")});
    EXPECT_FALSE(console->ui.sSpeedButton10->menu()->actions().front()->isEnabled());
    // Saves nine measurements, m1 to m9. The list keeps eight, so m1 drops out, m9 comes first and
    // m2 last.
    for (int k = 1; k <= 9; ++k) {
        dialogs.chooseNextFileName(path("a/m" + std::to_string(k)));
        saveMeasurement().click();
    }
    const QStringList recent = entries(*console->ui.sSpeedButton22);
    ASSERT_EQ(recent.size(), 8);
    EXPECT_TRUE(recent.front().startsWith(QStringLiteral("&1  m9.vtm  (")))
        << recent.front().toStdString();
    EXPECT_TRUE(recent.back().startsWith(QStringLiteral("&8  m2.vtm  (")));

    // m5 is overwritten with a different U_rms, so loading it proves the file itself was read.
    SamplingDataType other = knownMeasurement();
    other.U_rms = 123.5f;
    writeMeasurementFile((folder / "a/m5.vtm").string(), other);
    // Counting from m9 (m9, m8, m7, m6, m5), index 4 is m5. Opening it moves it to the front, and
    // the list stays at eight entries.
    console->ui.sSpeedButton22->menu()->actions()[4]->trigger();
    EXPECT_EQ(valueOf(console->Sampling_Data.U_rms), 123.5f);
    EXPECT_TRUE(entries(*console->ui.sSpeedButton22).front().contains(QStringLiteral("m5.vtm")));
    EXPECT_EQ(entries(*console->ui.sSpeedButton22).size(), 8);
}

// The title names the file of the page's measurement or record, and marks a measurement
// taken since with "*".
TEST_F(FilePlacesTest, TheTitleNamesTheFileAndMarksWhatIsNotSaved) {
    connect({}, ShippedColors);
    const QString designed = QStringLiteral("Voltrane For KTR3300 V1");
    EXPECT_EQ(console->windowTitle(), designed);
    // Starts measuring and waits until U_rms passes 200. The title then gains a leading "*"
    // because the new values are not saved.
    console->ui.sSpeedButton6->click();
    ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));
    EXPECT_EQ(console->windowTitle(), u'*' + designed);
    dialogs.chooseNextFileName(path("a/bench"));
    saveMeasurement().click();
    // The chosen name a/bench is saved as bench.vtm, and the title shows it before the designed
    // text.
    EXPECT_EQ(console->windowTitle(), QStringLiteral("bench.vtm - ") + designed);
    showRecordPage();
    EXPECT_EQ(console->windowTitle(), designed) << "no record file";
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *fiveSamples();
    writeRecordFile((folder / "b/five.vtr").string(), *image);
    dialogs.chooseNextFileName(path("b/five.vtr"));
    console->ui.sSpeedButton10->click();
    EXPECT_EQ(console->windowTitle(), QStringLiteral("five.vtr - ") + designed);
    // Going back to the measurement page shows the measurement's file in the title again.
    console->ui.sPageControl2->setCurrentIndex(MeasureTab);
    EXPECT_EQ(console->windowTitle(), QStringLiteral("bench.vtm - ") + designed);
}

TEST_F(FilePlacesTest, TheWindowComesBackWhereItWasClosedOnItsPage) {
    start();
    console->show();
    const QRect place(60, 50, 1100, 800);
    console->setGeometry(place);
    showRecordPage();
    // Lets pending events run, then keeps the geometry the window actually has, since that is what
    // must come back after the restart.
    runFor(50);
    const QRect kept = console->geometry();
    console->close();
    console.reset();
    start();
    EXPECT_EQ(console->geometry(), kept);
    EXPECT_EQ(console->ui.sPageControl2->currentIndex(), RecordTab);
}

// A record file dropped on the window opens on the record page; a file of another kind is
// not taken.
TEST_F(FilePlacesTest, ADroppedFileOpensOnItsPage) {
    start();
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *fiveSamples();
    writeRecordFile((folder / "c/five.vtr").string(), *image);
    // Sends a drag-enter first and sends the drop only if the window accepts it. It returns
    // whether the file was accepted.
    const auto drop = [&](const fs::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(console.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(console.get(), &dropped);
        return true;
    };
    std::ofstream(folder / "c/notes.txt") << "notes";
    // A text file is refused at drag-enter, so it is never dropped.
    EXPECT_FALSE(drop(folder / "c/notes.txt"));
    ASSERT_TRUE(drop(folder / "c/five.vtr"));
    EXPECT_EQ(console->ui.sPageControl2->currentIndex(), RecordTab);
    // The record from the dropped file is loaded with all five of its samples.
    EXPECT_EQ(valueOf(console->recording.RecordData->Total_Record_quantity), 5u);
    EXPECT_TRUE(entries(*console->ui.sSpeedButton10).front().contains(QStringLiteral("five.vtr")));
}

} // namespace
