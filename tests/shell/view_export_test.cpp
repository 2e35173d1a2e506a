// Every view's context menu: the image copied and saved is what the screen shows, and the
// vector files hold the view as drawn.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/packed_value.h"
#include "display/frame_record.h"
#include "display/frame_trend.h"
#include "record/record_file.h"
#include "shell/frame_options.h"
#include "shell/measurement_screen.h"

namespace {

// Drives each view's context menu and saves or copies what it offers, through the fixture's
// scripted dialogs; entries holds the menu's texts from the last time the menu was opened, and
// saved numbers the PNG files.
class ViewExportTest : public MeasurementScreenFixture {
protected:
    // Opens the view's context menu, notes its entries and chooses entry `chosen`.
    void chooseFromMenu(QWidget& view, int chosen) {
        // The timer is set before the signal is emitted, so its callback runs while the menu is
        // open and finds it through activePopupWidget.
        QTimer::singleShot(50, [&, chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu popped up";
            entries.clear();
            QList<QAction*> actions;
            // Separators are skipped, so chosen counts only real entries and matches the constants
            // below.
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) {
                    entries.push_back(action->text().toStdString());
                    actions.push_back(action);
                }
            // The menu is closed before the action is triggered, so the dialogs the action opens
            // come after the popup has gone.
            menu->close();
            actions.value(chosen)->trigger();
        });
        // The request is made at the view's centre.
        emit view.customContextMenuRequested(QPoint(view.width() / 2, view.height() / 2));
    }

    // The PNG saved through the view's menu.
    QImage savedPng(QWidget& view) {
        // ++saved gives view1.png, view2.png and so on, so every save in a test goes to a new
        // file.
        const QString path =
            QString::fromStdString((folder / ("view" + std::to_string(++saved) + ".png")).string());
        // Queues the answer to the save dialog that the menu entry opens.
        dialogs.chooseNextFileName(path);
        chooseFromMenu(view, SavePng);
        // Converted to RGB32, the format the clipboard image is also converted to, so both are
        // compared with the screen capture in one pixel format.
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    void measureOnce() {
        connect({}, ShippedColors);
        console->ui.sSpeedButton6->click();
        // A U_rms above 200 shows that a measurement has reached the console before the views are
        // captured.
        ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));
        settle();
    }

    // Positions in the menu after separators are removed; the order is checked against the entry
    // texts in the first test.
    static constexpr int CopyImage = 0;
    static constexpr int SavePng = 1;
    static constexpr int SavePngAtSize = 2;
    static constexpr int SaveSvg = 3;
    static constexpr int SavePdf = 4;
    std::vector<std::string> entries;
    int saved = 0;
};

// Copied to the clipboard or saved as PNG, each view is pixel for pixel what the screen
// shows of it.
TEST_F(ViewExportTest, TheImagesAreWhatTheScreenShows) {
    measureOnce();
    for (PaintBox* box : {waveBox(), spectrumBox()}) {
        const QImage shown = shownOnScreen(*box);
        chooseFromMenu(*box, CopyImage);
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(differingPixels(shown, copied.convertToFormat(QImage::Format_RGB32)), 0)
            << box->objectName().toStdString();
        EXPECT_EQ(differingPixels(shown, savedPng(*box)), 0) << box->objectName().toStdString();
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Copy image", "Save image as PNG...",
                                                 "Save image as PNG at a size...",
                                                 "Save image as SVG...", "Save image as PDF..."}));
    // The last dialog is the spectrum view's PNG save, the second box in the loop, so its
    // suggested name and filter belong to that view.
    const ShownDialog& save = dialogs.shown().back();
    EXPECT_EQ(save.kind, DialogKind::SaveFile);
    EXPECT_EQ(save.text, "PNG Image(.png)|*.png");
    EXPECT_EQ(save.fileName, "Harmonics");
}

TEST_F(ViewExportTest, TheRecordAndTrendViewsExportAsShown) {
    writeSettings(ShippedColors);
    start();
    RecordDataType& record = *console->recording.RecordData;
    // 4096 samples of a sawtooth repeating every 64 samples: k = 0 gives -9600 and k = 63 gives 63
    // × 300 − 9600 = 9300.
    record.Total_Record_quantity = 4096;
    record.Sampling_Rate = 1.0f / 3200;
    for (std::uint32_t k = 0; k < 4096; ++k)
        record.U1_Sampling[k] = std::int16_t((k % 64) * 300 - 9600);
    console->Frame_Record1->showRecord();
    showRecordPage();
    // Waits until the record view's update timer has stopped, then gives it 60 ms more before the
    // screen is captured.
    ASSERT_TRUE(
        runUntil([&] { return !console->Frame_Record1->Timer_Updata_Record_Display.Enabled(); }));
    runFor(60);
    PaintBox& recordBox = *console->Frame_Record1->ui.PaintBox1;
    EXPECT_EQ(differingPixels(shownOnScreen(recordBox), savedPng(recordBox)), 0);

    // Selects tab 4 and gives the trend view 100 ms to draw before it is captured.
    console->ui.sPageControl2->setCurrentIndex(4);
    runFor(100);
    PaintBox& trendBox = console->Frame_Trend->box();
    EXPECT_EQ(differingPixels(shownOnScreen(trendBox), savedPng(trendBox)), 0);
}

// SVG and PDF: the view at its size as vectors and text, in the language's menu.
TEST_F(ViewExportTest, VectorFilesHoldTheViewAsDrawn) {
    // Language 0 makes the menu read in Chinese; the first entry checked below is the copy entry
    // in that language.
    writeSettings("[Language]\nLanguage=0\n" + ShippedColors);
    start();
    settle();
    PaintBox& box = *waveBox();
    const QString svgPath = QString::fromStdString((folder / "wave.svg").string());
    dialogs.chooseNextFileName(svgPath);
    chooseFromMenu(box, SaveSvg);
    EXPECT_EQ(entries.front(), "复制图像");
    QFile svgFile(svgPath);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&svgFile);
    int lines = 0;
    QStringList texts;
    QString viewBox;
    // Walks the start elements only: the root's viewBox is kept, each polyline or path counts as a
    // line, and the trimmed content of each text element is collected.
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (svg.name() == u"svg")
            viewBox = svg.attributes().value(QStringLiteral("viewBox")).toString();
        if (svg.name() == u"polyline" || svg.name() == u"path")
            ++lines;
        if (svg.name() == u"text")
            texts += svg.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // A viewBox equal to the box's pixel size means one SVG unit for each screen pixel.
    EXPECT_EQ(viewBox, QStringLiteral("0 0 %1 %2").arg(box.width()).arg(box.height()));
    EXPECT_GT(lines, 20) << "the grid and the traces";
    EXPECT_TRUE(texts.contains(QStringLiteral("Voltage"))) << texts.join(u'|').toStdString();

    const QString pdfPath = QString::fromStdString((folder / "wave.pdf").string());
    dialogs.chooseNextFileName(pdfPath);
    chooseFromMenu(box, SavePdf);
    const std::string pdf = contentOf(folder / "wave.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The box's size at 96 pixels per inch, in whole points.
    const std::size_t mediaBox = pdf.find("/MediaBox [0 0 ");
    ASSERT_NE(mediaBox, std::string::npos);
    double width = 0;
    double height = 0;
    ASSERT_EQ(std::sscanf(pdf.c_str() + mediaBox, "/MediaBox [0 0 %lf %lf]", &width, &height), 2);
    // 0.75 is 72 points per inch over 96 pixels per inch: a 400-pixel box becomes 300 points, and
    // the 0.5 tolerance allows rounding to whole points.
    EXPECT_NEAR(width, box.width() * 0.75, 0.5);
    EXPECT_NEAR(height, box.height() * 0.75, 0.5);
}

// A PNG at a size asked for has exactly that many pixels; a text that is no size is said
// and nothing is written.
TEST_F(ViewExportTest, APngAtAChosenSizeHasThatSize) {
    writeSettings(ShippedColors);
    start();
    settle();
    PaintBox& box = *waveBox();
    dialogs.answerNextText(QStringLiteral("800x600"));
    // Given without an extension; the check below opens sized.png, so the save adds .png.
    dialogs.chooseNextFileName(QString::fromStdString((folder / "sized").string()));
    chooseFromMenu(box, SavePngAtSize);
    // The second-to-last dialog is the size prompt and the last one is the save dialog; the
    // prompt's fileName field holds its starting text.
    const ShownDialog& asked = dialogs.shown()[dialogs.shown().size() - 2];
    EXPECT_EQ(asked.kind, DialogKind::Text);
    EXPECT_EQ(asked.fileName, QStringLiteral("%1x%2").arg(box.width()).arg(box.height()))
        << "the view's own size to start with";
    EXPECT_EQ(QImage(QString::fromStdString((folder / "sized.png").string())).size(),
              QSize(800, 600));

    // Text that is not in WxH form must bring a warning that quotes what was typed.
    dialogs.answerNextText(QStringLiteral("800 by 600"));
    chooseFromMenu(box, SavePngAtSize);
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("800 by 600")));
}

// A file that cannot be written says so and leaves no file.
TEST_F(ViewExportTest, AnUnwritablePlaceIsSaid) {
    writeSettings(ShippedColors);
    start();
    settle();
    // The folder "no" does not exist under the test folder, so the write fails and the message
    // must name the file.
    dialogs.chooseNextFileName(QString::fromStdString((folder / "no" / "wave.png").string()));
    chooseFromMenu(*waveBox(), SavePng);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("wave.png")));
}

// The views' options on the Software Settings page: saved to the settings, drawn on the
// screen at once, and checked again at the next start.
TEST_F(ViewExportTest, TheViewOptionsAreSavedAndDrawn) {
    measureOnce();
    const QImage waveBefore = shownOnScreen(*waveBox());
    const QImage spectrumBefore = shownOnScreen(*spectrumBox());
    auto& page = console->Frame_Options->ui;
    page.sCheckBox4->setChecked(true);
    page.sCheckBox5->setChecked(true);
    // Clicking sButton2 applies the two options; then more than 100 changed pixels in each view
    // show that the change was drawn.
    page.sButton2->click();
    settle();
    EXPECT_GT(differingPixels(waveBefore, shownOnScreen(*waveBox())), 100);
    EXPECT_GT(differingPixels(spectrumBefore, shownOnScreen(*spectrumBox())), 100);
    // What changed on the screen is what the view draws: its picture holds the labels.
    const QString svgPath = QString::fromStdString((folder / "labelled.svg").string());
    dialogs.chooseNextFileName(svgPath);
    chooseFromMenu(*waveBox(), SaveSvg);
    const std::string svg = contentOf(folder / "labelled.svg");
    // The > and < around each label match it as the whole content of an SVG text element, not as
    // part of a longer string.
    for (const char* label : {">311 V<", ">0 V<", ">36 ms<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    EXPECT_EQ(settings().readString("View", "LabelledAxes", std::string_view()), "1");
    EXPECT_EQ(settings().readString("View", "HarmonicLog", std::string_view()), "1");

    // Destroying the console and starting again makes the new console read the options back from
    // the settings file.
    console.reset();
    start();
    EXPECT_TRUE(console->Frame_Options->ui.sCheckBox4->isChecked());
    EXPECT_TRUE(console->viewOptions.logarithmicHarmonics);
}

} // namespace
