/*
 * Drives the console's main window, TForm1, through ConsoleFixture: settings are written to the
 * test folder first, then start() builds the form (optionally with command-line arguments), and
 * assertions read widgets, packed display values, shown dialogs and the saved settings file. The
 * file covers which frame each page shows, the recording lists, the concise layout and the
 * harmonic view's click zones. It also checks which files named at start are opened, how the
 * settings page reads, refuses and saves its values, and the language of Qt's own texts.
 * shownFrame and captionOf read state only; the parameterized suites take their test names from
 * each case's name field.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cstring>

#include "base/packed_value.h"
#include "display/frame_record.h"
#include "display/frame_trend.h"
#include "files/measurement_file.h"
#include "instrument/frame_instrument_options.h"
#include "link/port_discovery.h"
#include "link/traced_simulator.h"
#include "log/log_file.h"
#include "record/record_file.h"
#include "shell/console_fixture.h"
#include "shell/frame_about.h"
#include "shell/frame_options.h"
#include "shell/frame_test.h"
#include "vcl/color_select.h"
#include "vcl/date_time_text.h"

namespace {

// Which of the six frames shows (none: empty).
std::string shownFrame(const TForm1& form) {
    // Joins every frame not hidden with "+", so a test expecting one name also fails when two
    // frames show at once; isHidden reads each frame's own hidden flag, whether or not its window
    // is shown yet.
    std::string shown;
    const std::pair<const QWidget*, const char*> frames[] = {
        {form.Frame_Test1, "test"},      {form.Frame_About1, "about"},
        {form.Frame_Options, "options"}, {form.Frame_Instrument_Options, "instrument"},
        {form.Frame_Record1, "record"},  {form.Frame_Trend, "trend"}};
    for (const auto& [frame, name] : frames)
        if (!frame->isHidden())
            shown += shown.empty() ? name : std::string("+") + name;
    return shown;
}

// A missing caption fails the test but still returns an empty string, so the comparison that
// follows runs and reports too.
QString captionOf(const LanguageTexts& texts, CaptionForm form, std::string_view name) {
    for (const Caption& caption : texts.captions)
        if (caption.form == form && caption.objectName == name)
            return QString::fromStdString(caption.text);
    ADD_FAILURE() << "no caption for " << name;
    return {};
}

class MainWindowTest : public ConsoleFixture {};

// Nothing measured yet: no time of a measurement, an empty progress bar.
TEST_F(MainWindowTest, StartsOnTheMeasurePageWithNoMeasurementAndNoPort) {
    // The only configured port is a path that cannot exist, so the console starts with no port
    // open and the measuring buttons stay disabled.
    writeSettings("[Devices]\nCOM9=/nonexistent/tty\n[CommPort]\nPort=9\n");
    TForm1& form = start();
    // Page indexes as these tests use them: 0 about, 1 the two option frames, 2 the Measure page
    // with the test frame, 3 record, 4 trend.
    EXPECT_EQ(form.ui.sPageControl2->currentIndex(), 2);
    EXPECT_EQ(shownFrame(form), "test");
    // Lets the console's timers run, so an empty status text is not just one not written yet.
    runFor(400);
    EXPECT_EQ(form.statusText(2), "");
    EXPECT_EQ(form.sProgressBar1->value(), 0);
    EXPECT_FALSE(form.ui.sSpeedButton4->isEnabled());
    EXPECT_FALSE(form.ui.sSpeedButton6->isEnabled());
    EXPECT_FALSE(form.ui.sSpeedButton24->isEnabled());
    EXPECT_EQ(form.statusText(0), form.dString[27]);
    // Exactly one shown message carries the two texts joined by a blank line and a 15-space
    // indent.
    EXPECT_EQ(shownContaining(form.dString[23] + "\n\n" + QString(15, ' ') + form.dString[24]), 1u);
}

// The recording page's lists take their own items only: text typed into one neither joins
// it nor becomes the choice.
TEST_F(MainWindowTest, TheRecordingListsTakeOnlyTheirItems) {
    TForm1& form = start();
    // No item is chosen at start; the placeholder stands in its place.
    EXPECT_EQ(form.ui.sComboBox2->currentIndex(), -1);
    EXPECT_EQ(form.ui.sComboBox2->placeholderText(), "5 S");
    for (QComboBox* list :
         {form.ui.sComboBox1, form.ui.sComboBox2, form.ui.sComboBox3, form.ui.sComboBox4}) {
        const int items = list->count();
        // Typing and Return in an editable list would insert the text; an unchanged count and
        // findText of -1 show it was neither added nor selected.
        QTest::keyClicks(list, "abc");
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(list->count(), items) << list->objectName().toStdString();
        EXPECT_EQ(list->findText("abc"), -1) << list->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, TheOptionsPageRemembersItsFrame) {
    TForm1& form = start();
    // Page 1 holds two frames switched by sSpeedButton1 and sSpeedButton2; leaving the page and
    // coming back shows whichever was chosen last.
    form.ui.sPageControl2->setCurrentIndex(1);
    EXPECT_EQ(shownFrame(form), "instrument");
    form.ui.sSpeedButton2->click();
    EXPECT_EQ(shownFrame(form), "options");
    form.ui.sPageControl2->setCurrentIndex(2);
    EXPECT_EQ(shownFrame(form), "test");
    EXPECT_EQ(valueOf(form.DisplayControl.First_level_menu), 2);
    form.ui.sPageControl2->setCurrentIndex(1);
    EXPECT_EQ(shownFrame(form), "options");
    form.ui.sSpeedButton1->click();
    EXPECT_EQ(shownFrame(form), "instrument");
    form.ui.sPageControl2->setCurrentIndex(0);
    EXPECT_EQ(shownFrame(form), "about");
    form.ui.sPageControl2->setCurrentIndex(3);
    EXPECT_EQ(shownFrame(form), "record");
}

TEST_F(MainWindowTest, ConciseDisplayShrinksTheWindowAndHidesThePanels) {
    TForm1& form = start();
    // setChecked alone does not run the click handler here, so the test calls it itself.
    form.sCheckBox1->setChecked(true);
    form.sCheckBox1Click();
    EXPECT_EQ(form.size(), QSize(500, 350));
    EXPECT_TRUE(form.Frame_Test1->ui.sPanel1->isHidden());
    EXPECT_TRUE(form.Frame_Test1->ui.sPanel2->isHidden());
    EXPECT_TRUE(form.Frame_Test1->ui.sPanel3->isHidden());

    form.sCheckBox1->setChecked(false);
    form.sCheckBox1Click();
    EXPECT_EQ(form.size(), QSize(1024, 768));
    // Lets the layout settle before the panels' geometry is read.
    runFor(50);
    const auto& frame = form.Frame_Test1->ui;
    const int W = form.ui.sPanel6->width();
    const int H = form.ui.sPanel6->height();
    // With sPanel6 at 1000 by 700, sPanel1 is at (3, 4, 492, 342), sPanel3 at (502, 4, 492, 342)
    // and sPanel2 at (3, 352, 990, 342).
    EXPECT_EQ(frame.sPanel1->geometry(), QRect(3, 4, W / 2 - 8, H / 2 - 8));
    EXPECT_EQ(frame.sPanel3->geometry(), QRect(W / 2 + 2, 4, W / 2 - 8, H / 2 - 8));
    EXPECT_EQ(frame.sPanel2->geometry(), QRect(3, H / 2 + 2, W - 10, H / 2 - 8));
    EXPECT_FALSE(frame.sPanel1->isHidden());
    EXPECT_EQ(form.sCheckBox1->pos(), QPoint(form.width() - 90, 5));
}

TEST_F(MainWindowTest, TheHarmonicViewSelectorFollowsTheClickZones) {
    TForm1& form = start();
    PaintBox* box = form.Frame_Test1->ui.PaintBox2;
    box->resize(1000, 300); // w = 970, h = 24
    struct Click {
        Qt::MouseButton button;
        int x, y, page;
    };
    // The rows run in order and depend on each other: x up to 630 picks view 0, 631 view 1, 750
    // view 2, 870 view 3; a click at y 24, at x 514 or with the right button keeps the view the
    // row before left, 3.
    const Click clicks[] = {{Qt::LeftButton, 600, 10, 0},  {Qt::LeftButton, 630, 10, 0},
                            {Qt::LeftButton, 631, 10, 1},  {Qt::LeftButton, 750, 10, 2},
                            {Qt::LeftButton, 870, 10, 3},  {Qt::LeftButton, 800, 24, 3},
                            {Qt::RightButton, 600, 10, 3}, {Qt::LeftButton, 514, 10, 3}};
    for (const Click& click : clicks) {
        // The timer is switched off before each click, so only the click can switch it back on;
        // any left click does, even one outside the zones, and the right click does not.
        form.Timer_UpdataDisplay.SetEnabled(false);
        form.Frame_Test1->PaintBox2MouseDown(click.button, click.x, click.y);
        EXPECT_EQ(valueOf(form.DisplayControl.Display_THD_Index), click.page)
            << click.x << "," << click.y;
        EXPECT_EQ(form.Timer_UpdataDisplay.Enabled(), click.button == Qt::LeftButton)
            << click.x << "," << click.y;
    }
}

// One file named on the command line: what is written under fileName, the page expected
// afterwards, and whether a critical message is expected; Missing writes nothing.
struct StartFileCase {
    const char* name;
    const char* fileName;
    bool quoted;
    enum Content { Measurement, Record, Log, Short, Missing } content;
    int page;
    bool errorShown;
};

class StartFileTest : public ConsoleFixture, public testing::WithParamInterface<StartFileCase> {};

TEST_P(StartFileTest, OpensWhatTheExtensionNames) {
    const StartFileCase& c = GetParam();
    const std::string path = (folder / c.fileName).string();
    SamplingDataType measurement{};
    measurement.U_rms = 123.5f;
    auto record = std::make_unique<RecordFileType>();
    record->RecordData.Total_Record_quantity = 4096;
    // The rate is stored as seconds per sample, so 1/800 shows as 800SPS; with 4096 samples and
    // 128 shown, the scroll bar's maximum is 3968 and its value starts at Point_Start, 100.
    record->RecordData.Sampling_Rate = 1.0f / 800;
    record->RecordData.Point_Start = 100;
    record->RecordData.Display_Number = 128;
    // A known sample, checked after opening to show the data itself was read.
    record->RecordData.U1_Sampling[7] = 77;
    if (c.content == StartFileCase::Measurement)
        writeMeasurementFile(path, measurement);
    else if (c.content == StartFileCase::Record)
        writeRecordFile(path, *record);
    else if (c.content == StartFileCase::Short)
        std::ofstream(path) << "short";
    else if (c.content == StartFileCase::Log) {
        LogFile log = LogFile::create(path, {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, {}});
        // Three rows one second apart, which the trend table and its "3 rows" status expect.
        for (int row = 0; row < 3; ++row)
            log.add(logRowOf(measurement, LogClock::now() + std::chrono::seconds(row), "600 V",
                             "20 A"));
        log.finish();
    }

    // The quoted case wraps the path in double quotes, which the console removes before opening.
    TForm1& form = start({c.quoted ? '"' + path + '"' : path});
    EXPECT_EQ(form.ui.sPageControl2->currentIndex(), c.page);
    std::size_t errors = 0;
    for (const ShownDialog& dialog : dialogs.shown())
        errors += dialog.kind == DialogKind::Critical;
    EXPECT_EQ(errors, c.errorShown ? 1u : 0u);
    // Only the .VTM case is read as a measurement; values.txt holds a measurement too but opens
    // nothing, so U_rms stays 0.
    const bool measurementRead = std::string_view(c.fileName).ends_with(".VTM");
    EXPECT_EQ(valueOf(form.Sampling_Data.U_rms), measurementRead ? 123.5f : 0.0f);
    if (c.page == 3) {
        EXPECT_EQ(shownFrame(form), "record");
        EXPECT_EQ(form.recording.RecordData->U1_Sampling[7], 77);
        EXPECT_EQ(form.statusText(3), "Total Sampling Points: 4096");
        EXPECT_EQ(form.statusText(4), "Sampling Rate: 800SPS");
        EXPECT_EQ(form.Frame_Record1->ui.sScrollBar1->maximum(),
                  4096 - valueOf(form.recording.RecordData->Display_Number));
        EXPECT_EQ(form.Frame_Record1->ui.sScrollBar1->value(), 100);
    }
    if (c.page == 4) {
        EXPECT_EQ(shownFrame(form), "trend");
        EXPECT_EQ(form.Frame_Trend->table().size(), 3u);
        EXPECT_EQ(form.statusText(3), "3 rows");
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartFileTest,
    testing::Values(StartFileCase{"QuotedMeasurementInCapitals", "Probe.VTM", true,
                                  StartFileCase::Measurement, 2, false},
                    StartFileCase{"Record", "take.vtr", false, StartFileCase::Record, 3, false},
                    StartFileCase{"Log", "values.csv", false, StartFileCase::Log, 4, false},
                    StartFileCase{"OtherExtension", "values.txt", false, StartFileCase::Measurement,
                                  2, false},
                    StartFileCase{"TooShort", "cut.vtm", false, StartFileCase::Short, 2, true},
                    StartFileCase{"Missing", "gone.vtr", false, StartFileCase::Missing, 2, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindowTest, AFolderNamedOnTheCommandLineIsReportedNotOpened) {
    // A folder with a measurement extension is not opened: the Measure page stays and a critical
    // message is the last dialog.
    std::filesystem::create_directory(folder / "folder.vtm");
    TForm1& form = start({(folder / "folder.vtm").string()});
    EXPECT_EQ(form.ui.sPageControl2->currentIndex(), 2);
    EXPECT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
}

TEST_F(MainWindowTest, WithoutSettingsFileTheKeyDefaultsApply) {
    TForm1& form = start();
    const auto& page = form.Frame_Options->ui;
    // The defaults: a port list index of 2 matching port number 2, address 1, pen width list index
    // 2 giving a pen width of 3, language list index 2, and background colour 2.
    EXPECT_EQ(page.sComboBox1->currentIndex(), 2);
    EXPECT_EQ(form.Search.portNumber(), 2);
    EXPECT_EQ(page.sEdit1->text(), "1");
    EXPECT_EQ(form.Link.instrumentAddress(), 1);
    EXPECT_EQ(page.sComboBox3->currentIndex(), 2);
    EXPECT_EQ(valueOf(form.DisplayControl.PenWidth), 3);
    EXPECT_EQ(page.sComboBox4->currentIndex(), 2);
    EXPECT_FALSE(page.sCheckBox2->isChecked());
    EXPECT_FALSE(valueOf(form.DisplayControl.PowerDisplay_Display));
    for (const QLineEdit* field : {page.sEdit2, page.sEdit3, page.sEdit4})
        EXPECT_EQ(field->text(), "2");
    EXPECT_EQ(page.sEdit5->text(), todayText());
    EXPECT_EQ(valueOf(form.DisplayControl.BackgroundColor), 2u);
}

TEST_F(MainWindowTest, GarbageInTheSettingsFileFallsBackToTheDefaults) {
    // Each key holds a value the console cannot use (text for numbers, an address of 300, indexes
    // out of range) among lines that are no key at all; each falls back to its default, and the
    // captions are the English ones.
    writeSettings("no section here\n[CommBaudrate]\nBaudrate=fast\n[CommAddress]\nAddress=300\n"
                  "[Theme]\nSkinIndex=999\n[Pen]\nWidth=-4\n[Language]\nLanguage=17\n"
                  "=\n[[broken\n[WaveColor]\nBackground=blue\n");
    TForm1& form = start();
    EXPECT_EQ(form.Frame_Options->ui.sComboBox1->currentIndex(), 2);
    EXPECT_EQ(form.Link.instrumentAddress(), 1);
    EXPECT_EQ(form.Frame_Options->ui.sComboBox2->currentIndex(), -1);
    EXPECT_EQ(form.Frame_Options->ui.sComboBox3->currentIndex(), 2) << "a width it cannot hold";
    EXPECT_EQ(valueOf(form.DisplayControl.PenWidth), 3);
    EXPECT_EQ(valueOf(form.DisplayControl.BackgroundColor), 2u);
    EXPECT_EQ(form.ui.sSpeedButton4->text(),
              captionOf(shippedTexts(Language::English), CaptionForm::Form1, "sSpeedButton4"));
}

TEST_F(MainWindowTest, RestoreDefaultsThenSaveStoresTheDefaultFigures) {
    TForm1& form = start();
    // Restore first, then save: the save writes what restore put into the page's fields.
    form.Frame_Options->ui.sButton3->click();
    form.Frame_Options->ui.sButton2->click();
    const IniFile file = settings();
    EXPECT_EQ(file.readInteger("WaveColor", "Background", 0), 66048);
    EXPECT_EQ(file.readInteger("WaveColor", "Scale", 0), 12632256);
    EXPECT_EQ(file.readInteger("WaveColor", "Voltage", 0), 32768);
    EXPECT_EQ(file.readInteger("WaveColor", "Current", 0), 255);
    EXPECT_EQ(file.readInteger("WaveColor", "Power", 0), 8421376);
    EXPECT_EQ(file.readInteger("Theme", "SkinIndex", 0), 19);
    EXPECT_EQ(file.readInteger("CommBaudrate", "Baudrate", 0), 7);
    EXPECT_EQ(file.readString("PowerDisplay", "Open", ""), "0");
    EXPECT_EQ(valueOf(form.DisplayControl.BackgroundColor), 66048u);
}

TEST_F(MainWindowTest, SavingAnAddressOutsideTheRangeShowsTheMessageAndKeepsTheOldOne) {
    TForm1& form = start();
    // Empty, 0 and 256 are all refused with message 31 and the field turned red; 255 is accepted,
    // as the address field cases show.
    for (const char* text : {"", "0", "256"}) {
        form.Frame_Options->ui.sEdit1->setText(text);
        form.Frame_Options->ui.sButton2->click();
        EXPECT_EQ(dialogs.shown().back().text, form.dString[31]) << text;
        EXPECT_EQ(form.Frame_Options->ui.sEdit1->palette().color(QPalette::Text), QColor(Qt::red));
    }
    EXPECT_EQ(form.Link.instrumentAddress(), 1);
    // With no port open the field's changes store nothing either.
    EXPECT_EQ(settings().readString("CommAddress", "Address", "none"), "none");
    // The save still stores the rest of the page: the pen width list's index, 2, is written as 2,
    // though the display draws with width 3.
    EXPECT_EQ(settings().readInteger("Pen", "Width", -1), 2);
}

struct AddressCase {
    const char* name;
    const char* typed;
    bool red;
};

class AddressFieldTest : public ConsoleFixture, public testing::WithParamInterface<AddressCase> {};

// The address field holds what was typed, every key of it, in red while it is no address.
TEST_P(AddressFieldTest, HoldsWhatWasTypedAndShowsRedWhileItIsNoAddress) {
    TForm1& form = start();
    auto& field = *form.Frame_Options->ui.sEdit1;
    // Clearing first and typing each key means the field is checked after every keystroke, and its
    // colour shows the verdict on the whole text.
    field.clear();
    QTest::keyClicks(&field, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field.text(), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field.palette().color(QPalette::Text) == QColor(Qt::red), GetParam().red);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressFieldTest,
    testing::Values(AddressCase{"InRange", "255", false}, AddressCase{"Beyond", "256", true},
                    AddressCase{"Zero", "0", true}, AddressCase{"WithLetters", "3x7y9", true},
                    AddressCase{"Negative", "-5", true}),
    [](const testing::TestParamInfo<AddressCase>& test) { return std::string(test.param.name); });

// The other fields of the page keep what was typed, unsaved; nothing else is stored or asked.
TEST_F(MainWindowTest, ChoosingALanguageChangesOnlyTheLanguage) {
    TForm1& form = start();
    // An invalid address and a new pen width are left unsaved before the language changes, to show
    // the change stores neither and raises no message.
    form.Frame_Options->ui.sEdit1->setText("0");
    form.Frame_Options->ui.sComboBox3->setCurrentIndex(0);
    const std::size_t messages = dialogs.shown().size();
    form.Frame_Options->ui.sComboBox4->setCurrentIndex(2);
    form.Frame_Options->sComboBox4Change();
    EXPECT_EQ(settings().readInteger("Language", "Language", -1), 2);
    EXPECT_EQ(settings().readString("Pen", "Width", "none"), "none");
    EXPECT_EQ(dialogs.shown().size(), messages) << "no message about the unsaved address";
    EXPECT_EQ(form.Frame_Options->ui.sEdit1->text(), "0");
    EXPECT_EQ(form.Frame_Options->ui.sComboBox3->currentIndex(), 0);
}

struct QtTextCase {
    const char* name;
    int language;
    const char* ok;
    const char* cancel;
};

class QtOwnTextsTest : public ConsoleFixture, public testing::WithParamInterface<QtTextCase> {};

// Qt's standard buttons and dialogs speak the console's language, also after a live change.
TEST_P(QtOwnTextsTest, FollowTheConsolesLanguage) {
    TForm1& form = start();
    form.Frame_Options->ui.sComboBox4->setCurrentIndex(GetParam().language);
    form.Frame_Options->sComboBox4Change();
    // Qt's standard buttons look their texts up in the QPlatformTheme context, so these show that
    // a translation of Qt's own texts follows the chosen language.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"),
              QString::fromUtf8(GetParam().ok));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QString::fromUtf8(GetParam().cancel));
}

INSTANTIATE_TEST_SUITE_P(Languages, QtOwnTextsTest,
                         testing::Values(QtTextCase{"SimplifiedChinese", 0, "确定", "取消"},
                                         QtTextCase{"TraditionalChinese", 1, "確定", "取消"},
                                         QtTextCase{"English", 2, "OK", "Cancel"}),
                         [](const testing::TestParamInfo<QtTextCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(MainWindowTest, EveryRibbonButtonHasAnIconAndANameForScreenReaders) {
    TForm1& form = start();
    // Picks the ribbon buttons by object name; the count of 27 must change whenever a button is
    // added or removed.
    const auto buttons = form.ui.sPageControl2->findChildren<QToolButton*>(
        QRegularExpression(QStringLiteral("^sSpeedButton")));
    ASSERT_EQ(buttons.size(), 27);
    for (const QToolButton* button : buttons) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        EXPECT_FALSE(button->icon().pixmap(32, 32).isNull()) << button->objectName().toStdString();
        // A button with no visible text must carry an accessible name instead.
        const QString name = button->text().isEmpty() ? button->accessibleName() : button->text();
        EXPECT_FALSE(name.trimmed().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_EQ(form.ui.sSpeedButton22->accessibleName(), form.hString[0].trimmed());
}

TEST_F(MainWindowTest, AColourPickedOnTheSettingsPageIsSavedAsItsValue) {
    TForm1& form = start();
    // The colour dialog's next answer is queued before the click; 0x12, 0x34, 0x56 as red, green,
    // blue becomes 0x563412, red in the low byte, and that same integer is saved and used for
    // display.
    dialogs.chooseNextColor(QColor(0x12, 0x34, 0x56).rgba());
    form.Frame_Options->ui.sColorSelect3->click();
    EXPECT_EQ(form.Frame_Options->ui.sColorSelect3->ColorValue(), 0x563412);
    form.Frame_Options->ui.sButton2->click();
    EXPECT_EQ(settings().readInteger("WaveColor", "Voltage", 0), 0x563412);
    EXPECT_EQ(valueOf(form.DisplayControl.VoltageColor), 0x563412u);
}

} // namespace

TEST_F(MainWindowTest, ASimulatedRunLeavesTheConfiguredPortInTheSettings) {
    TracedSimulator instrument({});
    writeSettings("[CommPort]\nPort=7\n[Pen]\nWidth=0\n");
    // Port 99 is replaced by the simulator's console path and USB identity, so the port opens
    // although the settings name port 7.
    substitutePort =
        SubstitutePort{99, instrument.simulator->consolePath(), std::string(SimulatedUsbIdentity)};
    TForm1& form = start();
    ASSERT_TRUE(form.Comm1.PortOpen());
    auto& options = form.Frame_Options->ui;
    options.sComboBox3->setCurrentIndex(2);
    form.Frame_Options->sButton2Click();
    options.sComboBox4->setCurrentIndex(0);
    form.Frame_Options->sComboBox4Change();
    // After a save and a language change, the configured port stays 7, the width list's index 2 is
    // stored, and the substituted port leaves no COM99 entry behind.
    EXPECT_EQ(settings().readInteger("CommPort", "Port", 0), 7);
    EXPECT_EQ(settings().readInteger("Pen", "Width", 0), 2);
    EXPECT_EQ(settings().readInteger("Language", "Language", 2), 0);
    EXPECT_EQ(settings().readString("Devices", "COM99", ""), "");
}
