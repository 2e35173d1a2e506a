#pragma once

#include <QKeySequence>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/sampling_data.h"
#include "console/console.h"
#include "console/measurement_logger.h"
#include "display/display_control.h"
#include "display/parameter_view.h"
#include "files/measurement_files.h"
#include "files/reports.h"
#include "instrument/calibration_console.h"
#include "instrument/instrument_page_host.h"
#include "instrument/instrument_settings.h"
#include "instrument/range_labels.h"
#include "link/communication.h"
#include "link/instrument_sink.h"
#include "link/link_supervision.h"
#include "link/polling_cycle.h"
#include "link/port_search.h"
#include "record/recording.h"
#include "serial/comm.h"
#include "shell/command_line.h"
#include "shell/file_places.h"
#include "shell/frame_options.h"
#include "shell/qt_translations.h"
#include "shell/status_board.h"
#include "ui_main_window.h"
#include "vcl/console_window.h"
#include "vcl/vcl_timer.h"
#include "vcl/widget_dialogs.h"

class QCheckBox;
class QProgressBar;
class TFrame_About;
class TFrame_Instrument_Options;
class TFrame_Record;
class TFrame_Test;
class TFrame_Trend;

// Where the console keeps its files and what it was started with.
struct ConsoleSetup {
    std::string settingsFile;           // SysSet.ini
    std::string languageFolder;         // holds Language_CN.ini, Language_TW.ini, Language_EN.ini
    std::vector<std::string> arguments; // the command line after the program path
    std::optional<SubstitutePort> substitutePort;
};

// The main window: ribbon, the five frames in the client area, the status bar, and the
// console's subsystems (link, its supervision, the port search, the recording). Its
// handlers keep the names the console was designed with and hand the work to the
// subsystem that owns it; the subsystems reach the window only as a ConsoleWindow.
class TForm1 : public QMainWindow,
               public ConsoleWindow,
               public PortSearchView,
               public InstrumentSink,
               public InstrumentPageHost,
               public CalibrationHost,
               public ReportHost,
               public OptionsHost {
    Q_OBJECT
    // The window answers the console's messages and questions with dialogs for as long as
    // it lives: declared first, so in use before any part is made and after every part ends.
    WidgetDialogs widgetDialogs_;
    ScopedDialogAnswerer dialogsInUse_{widgetDialogs_};

public:
    explicit TForm1(ConsoleSetup setup, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up: language, defaults, port search, settings, theme, command-line file.
    void FormCreate();

    // Shows exactly the frame that the view selector of DisplayPage names.
    void Feed(DisplayControlType DisplayPage);
    void Initialize_Variable();
    void Initialize_Test_Form();
    void InitMform();
    void LoadLanguage() override;

    void sPageControl2PageChanging();
    void sPageControl2Change();
    void sTabSheet2Show();
    void sTabSheet3Show();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton15Click();
    void sCheckBox1Click();
    void Timer_UpdataDisplayTimer();

    // Measure page
    void sSpeedButton6Click();
    void sSpeedButton4Click();
    void sSpeedButton8Click();
    void sSpeedButton7Click();
    void sSpeedButton9Click();
    void sSpeedButton23Click();
    // Shows the calibration console, not modal.
    void sSpeedButton5Click();
    // Measurement file save and open, CSV export
    void sSpeedButton21Click();
    void sSpeedButton22Click();
    void sSpeedButton19Click();
    void sSpeedButton20Click();
    // Record page
    void sSpeedButton10Click();
    void sSpeedButton11Click();
    void sSpeedButton18Click();
    void sSpeedButton16Click();
    void sSpeedButton24Click();
    // Zoom in and out of the record view.
    void sSpeedButton17Click();
    void sSpeedButton26Click();
    void sSpeedButton31Click();
    void sSpeedButton25Click();
    // Trend page: open a log, print the trend, start and stop logging.
    void sSpeedButton27Click();
    void sSpeedButton28Click();
    void sSpeedButton29Click();
    void sSpeedButton30Click();

    // Finds the instrument's port and opens it, at start-up and when the settings change.
    void Search_Communication_Port();
    void SetCommPort(std::uint8_t Data);
    bool probePort(int number) const;

    QString statusText(int panel) const;
    const ConsoleSetup& setup() const { return setup_; }
    // The files of the console: its settings, languages and the port of a simulated run.
    ConsoleFiles consoleFiles() const;

    // ConsoleWindow
    const QString& message(std::size_t entry) const override;
    const QString& hint(std::size_t entry) const override;
    void showStatus(StatusScope scope, int panel, StatusText text) override;
    void setProgress(int value) override;
    void setProgressMaximum(int maximum) override;
    void setButtonEnabled(ConsoleButton button, bool enabled) override;
    void setExporting(bool exporting) override;

    // ReportHost
    const DisplayControlType& displayControl() const override { return DisplayControl; }
    const RangeLabels& rangeLabels() const override { return RangeTexts; }
    RecordTraces recordTraces() const override;
    RecordSpan recordSpan() const override;
    ReportFooter reportFooter() const override;
    void redrawMeasurement() override;
    void showMeasurementStale(bool stale) override;
    void showOpenedRecord() override;
    void showDocumentFile(Document document, const std::string& path) override;

    // The instrument settings page's buttons and timers, handed to the page.
    void Frame_Instrument_OptionssButton1Click();
    void Frame_Instrument_OptionssButton2Click();
    void Frame_Instrument_OptionssButton3Click();
    void Frame_Instrument_OptionssButton10Click();
    void Frame_Instrument_OptionsTimer1Timer();
    void Frame_Instrument_OptionsTimer2Timer();

    // InstrumentSink: the answers go to the instrument settings page.
    void takeSettings(const SettingsAnswer& answer) override;
    void takeOneRegister(const OneRegisterAnswer& answer) override;
    void takeAcknowledgement(std::uint16_t writtenRegister) override;
    void takeStoredAngle(const TwoRegisterAnswer& answer) override;

    // CalibrationHost
    void startSingleMeasurement() override;
    void startContinuousMeasurement() override;
    void stopMeasurement() override;
    void saveInstrumentDefaults() override;
    const SamplingDataType& measurementShown() const override;

    // InstrumentPageHost
    void showRangeNames(const QStringList& voltage, const QStringList& current, int currentIndex,
                        int voltageIndex) override;
    void useBusSettings(int baudIndex, const QString& address) override;

    // OptionsHost
    void redrawViews() override;

    // PortSearchView
    void showPortList(const std::vector<PortListEntry>& entries, int selected) override;
    void showLinkSettings(int baudIndex, const QString& addressText) override;
    void showRecordingRates(bool usb) override;

private:
    ConsoleSetup setup_;
    SettingsFilePlaces places_{setup_.settingsFile};
    ScopedFilePlaces placesInUse_{places_};

public:
    Ui::TForm1 ui;
    QCheckBox* sCheckBox1;
    QProgressBar* sProgressBar1;
    TFrame_Test* Frame_Test1;
    TFrame_About* Frame_About1;
    TFrame_Options* Frame_Options;
    TFrame_Instrument_Options* Frame_Instrument_Options;
    TFrame_Record* Frame_Record1;
    TFrame_Trend* Frame_Trend;

    VclTimer Timer_UpdataDisplay;
    DisplayControlType DisplayControl{};
    ViewOptions viewOptions;
    std::uint8_t DisplayMode = 0;
    std::array<QString, 51> dString;
    std::array<QString, 51> hString;
    QImage Canvas_SamplingWave;
    QImage Canvas_Harmonic;
    QImage Canvas_Parameter;
    QImage Canvas_RecordWave;
    Instrument_SetDataType Instrument_SetData{};
    // Names of the measuring ranges shown with a measurement: the instrument settings page's
    // lists, with their design labels until the instrument reports its model.
    RangeLabels RangeTexts{voltageRangeLabels(), designCurrentRangeLabels()};

    // The console without its window, and its parts under the names the window knows them by.
    Console console{*this, *this, *this, consoleFiles()};
    SamplingDataType& Sampling_Data = console.measurement;
    TComm& Comm1 = console.port;
    Communication& Link = console.link;
    PortSearch& Search = console.search;
    LinkSupervision& Supervision = console.supervision;
    Recording& recording = console.recording;
    PollingCycle& Cycle = console.cycle;
    MeasurementLogger measurementLog{console};
    MeasurementFiles measurementFiles{Sampling_Data, *this, Cycle};
    Reports reports{Sampling_Data, *recording.RecordData, Supervision, *this};
    // The calibration console: a window of its own, hidden until shown.
    std::unique_ptr<TForm2> Form2;

protected:
    std::vector<std::string> filesOpened() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A measurement, record or log file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void clipRibbonPages();
    void keepRibbonButtonWidths();
    void fitRibbonButtonsToCaptions();
    QString portListText(const PortListEntry& entry) const;
    void wordPortList();
    void inkRibbonIcons();
    // The size below which captions and fields would overlap, or the screen's where smaller.
    void setLegibleMinimumSize();
    void placeOnScreen();
    void restorePlace(const QRect& available);
    // The window's place, size and page, for the next start.
    void keepPlace();
    // "Waveform.vtm - Voltrane For KTR3300 V1": the file of the page's measurement or record,
    // marked "*" while what is shown has not been saved.
    void showTitle();
    void createStatusBar();
    void createFrames();
    void attachExportMenus();
    // The views' settings as the measurement views show them now: greyed while stale.
    DisplayControlType shownDisplay() const;
    void connectHandlers();
    void listenToConsole();
    void connectInstrumentPage();
    void FormResize();
    void FormCloseQuery();
    void openCommandLineFile();
    void openMeasurementFile(const std::string& path);
    void openRecordFile(const std::string& path);
    void openLogFile(const std::string& path);
    void showLogging(bool running);
    void applyCaption(CaptionForm form, std::string_view name, const QString& text);
    void applyHints();
    QString withShortcut(const QString& hint, const QAbstractButton& button) const;
    void installShortcuts();
    void setButtonKeys();
    // The open buttons' lists of recent files.
    void attachRecentFiles();
    void showRecentFiles(FileKind kind);
    QToolButton* openButtonOf(FileKind kind) const;
    // A file named at start, dropped on the window or chosen from a recent list, opened on
    // its page; an error is said.
    void openFile(const StartFile& file);
    void selectPage(int index);
    QToolButton* buttonOf(ConsoleButton button) const;

    std::unique_ptr<StatusBoard> statusBoard_;
    // The ribbon's captioned buttons and their designed widths.
    std::vector<std::pair<QToolButton*, int>> designedButtonWidths_;
    // The file of the measurement and of the record shown (empty for none), and whether
    // what is shown is new since.
    struct ShownFile {
        QString path;
        bool unsaved = false;
    };
    std::array<ShownFile, 2> shownFiles_{};
    QString designedTitle_;
    // Buttons whose key the window, not the button, holds: it acts on every page.
    std::vector<std::pair<const QAbstractButton*, QKeySequence>> windowKeys_;
    // The ports the settings page lists.
    std::vector<PortListEntry> portList_;
    QtTranslations qtTranslations_;
    int shownPage_ = -1;
    bool exporting_ = false;
    // What the recording asked of the start button while an export held it off.
    bool startRecordingAfterExport_ = false;
    // A measurement was taken or opened, so the status bar shows its time.
    bool measurementShown_ = false;
    // The measurement shown is no longer live (see showMeasurementStale).
    bool measurementStale_ = false;
};
