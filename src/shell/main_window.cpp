/*
 * The main window of an instrument console: it builds the ribbon, the status bar and one frame per
 * page inside the central panel, then wires the buttons, keys, file drops and the console's
 * signals to its handlers. Switching pages goes through selectPage to Feed, which hides every
 * frame and shows the one picked by DisplayControl's page fields, then tells the status board
 * which scope is showing. Drawing is deferred. Any request only enables Timer_UpdataDisplay, whose
 * tick draws the measurement views into back buffers, repaints them and disables the timer again.
 * The constructor's order matters: the status board exists before any Feed, the frames exist
 * before the export menus, and FormCreate runs only once the window is shown.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include "base/date_time.h"
#include "base/file_image.h"
#include "base/language.h"
#include "base/language_entries.h"
#include "base/settings.h"
#include "display/frame_record.h"
#include "display/frame_trend.h"
#include "display/measurement_page.h"
#include "display/qt_canvas.h"
#include "display/trend_view.h"
#include "display/view_export.h"
#include "instrument/calibration.h"
#include "instrument/frame_instrument_options.h"
#include "link/port_discovery.h"
#include "record/record_file.h"
#include "shell/command_line.h"
#include "shell/frame_about.h"
#include "shell/frame_options.h"
#include "shell/frame_test.h"
#include "shell/ink_icon.h"
#include "shell/themes.h"
#include "vcl/color_select.h"
#include "vcl/date_time_text.h"
#include "vcl/error_boundary.h"
#include "vcl/paint_box.h"
#include "vcl/radio_group.h"
#include "vcl/status_panel.h"

// Resources of a static library are registered by name from the global namespace.
static void registerIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// Pixel widths of the status panels, indexed by panel position in createStatusBar for every slot
// of StatusBoard::Panels. Panel 1 also hosts the progress bar.
constexpr std::array<int, 5> StatusPanelWidths{100, 120, 220, 250, 100};
// Client size the ribbon was laid out for. placeOnScreen bounds it to the screen's free area, so a
// free area of 1366x728 starts the window at 1021x728.
constexpr int DesignClientWidth = 1021;
constexpr int DesignClientHeight = 729;
// The colour of values that are no longer live.
constexpr std::uint32_t StaleColor = 0x808080;

// The view settings with every trace and value in the colour of values no longer live.
DisplayControlType greyed(DisplayControlType display) {
    // Only the three trace colours change. The argument is a copy, so the background and every
    // other field keep their values and DisplayControl itself is never touched.
    display.VoltageColor = display.CurrentColor = display.PowerColor = StaleColor;
    return display;
}

// Minimum-size floor. setLegibleMinimumSize bounds it to the free area, so on a free area 900
// pixels wide the minimum becomes 900x700.
constexpr int LegibleClientWidth = 1000;
constexpr int LegibleClientHeight = 700;
// The open button of each kind of file with a recent list, and what a file of it is.
struct RecentList {
    // Used to find the open button of the list and the places_ list to read.
    FileKind kind;
    // The kind handed to openFile when an entry of this list's menu is chosen.
    StartFileKind start;
};
// One entry per open button. showRecentFiles finds the start kind by searching this array for its
// FileKind, so every kind it is called with must appear here.
constexpr std::array<RecentList, 3> RecentLists{
    {{FileKind::Measurement, StartFileKind::Measurement},
     {FileKind::Record, StartFileKind::Record},
     {FileKind::Log, StartFileKind::Log}}};

// Index of the Measure tab, and the First_level_menu value that Feed maps to the measurement
// frame. Tabs and menu levels share one numbering; pages 0 and 1 are refined by their second-level
// fields.
constexpr int MeasurePage = 2;
// The recording page's rate list: "3200SPS" over the instrument's USB port, else "800SPS".
constexpr int UsbRateIndex = 2;
constexpr int OtherRateIndex = 0;
// Tab index and First_level_menu value of the recording page; showTitle also uses it to pick the
// record file for the title.
constexpr int RecordPage = 3;
// Tab index of the trend page, which openLogFile switches to before loading a log.
constexpr int TrendPage = 4;

} // namespace

// The icons are registered before setupUi so the form's icon references resolve. Deferred drawing
// is set up before connectHandlers, and the window is placed before it is shown.
TForm1::TForm1(ConsoleSetup setup, QWidget* parent)
    : QMainWindow(parent), setup_(std::move(setup)) {
    registerIcons();
    ui.setupUi(this);
    // Kept before any file name is added; showTitle always builds the title from this text, not
    // from the current one.
    designedTitle_ = windowTitle();
    setAcceptDrops(true);
    // Hidden toggle for the concise display. Its clicks set DisplayMode, and Initialize_Test_Form
    // moves it near the window's right edge.
    sCheckBox1 = new QCheckBox(QStringLiteral("简洁显示"), this);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    sCheckBox1->setVisible(false);
    // The record length list starts with no item chosen, showing the shortest length. The
    // ribbon's lists take their own items only: nothing typed.
    ui.sComboBox2->setPlaceholderText(QStringLiteral("5 S"));
    // Index -1 leaves no item chosen, so the placeholder text shows until a length is picked.
    ui.sComboBox2->setCurrentIndex(-1);
    // The status board must exist before Feed runs, because Feed ends by calling
    // statusBoard_->showPage.
    createStatusBar();
    // The frames must exist before the export menus, recent lists and handlers that reach into
    // their widgets.
    createFrames();
    attachExportMenus();
    attachRecentFiles();
    installShortcuts();
    Form2 = std::make_unique<TForm2>(Link, *this);

    // The timer stays off until something asks for a redraw. Requests made before it fires lead to
    // a single draw, at most 150 ms later.
    Timer_UpdataDisplay.SetEnabled(false);
    Timer_UpdataDisplay.SetInterval(150);
    connectHandlers();
    clipRibbonPages();
    // Runs before LoadLanguage sets any translated caption, so the widths it records are the
    // designed ones.
    keepRibbonButtonWidths();
    inkRibbonIcons();
    placeOnScreen();
    // The window is visible from its creation on, so the messages of the start-up stand
    // over it.
    show();
    // Loads the language and the variables, restores the page, searches the ports and opens a file
    // named on the command line, all over the visible window.
    FormCreate();
}

TForm1::~TForm1() = default;

ConsoleFiles TForm1::consoleFiles() const {
    // The settings file, the language folder and the substitute port, in the order ConsoleFiles
    // takes them.
    return {setup_.settingsFile, setup_.languageFolder, setup_.substitutePort};
}

// The ribbon's pages clip their buttons rather than widen the window beyond its design.
void TForm1::clipRibbonPages() {
    for (int page = 0; page < ui.sPageControl2->count(); ++page)
        ui.sPageControl2->widget(page)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TForm1::keepRibbonButtonWidths() {
    // Only captioned buttons are recorded. An icon-only button's width does not depend on the
    // language, so it is never refitted.
    for (QToolButton* button : ui.sPageControl2->findChildren<QToolButton*>())
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly)
            designedButtonWidths_.emplace_back(button, button->minimumWidth());
}

// A caption longer in one language than the design allows for widens its button rather
// than being cut; in another language the button takes its designed width again.
void TForm1::fitRibbonButtonsToCaptions() {
    // For example, a button designed at 80 pixels whose caption needs 95 becomes 95 wide. A later
    // language needing only 60 brings it back to 80.
    for (const auto& [button, designed] : designedButtonWidths_)
        button->setFixedWidth(std::max(designed, button->sizeHint().width()));
}

void TForm1::inkRibbonIcons() {
    QTabWidget* ribbon = ui.sPageControl2;
    // Tab icons and button icons are re-inked through inkFollowingPalette. Buttons without an icon
    // are skipped, so they never gain an empty one.
    for (int page = 0; page < ribbon->count(); ++page)
        ribbon->setTabIcon(page, inkFollowingPalette(ribbon->tabIcon(page)));
    for (QAbstractButton* button : ribbon->findChildren<QAbstractButton*>())
        if (!button->icon().isNull())
            button->setIcon(inkFollowingPalette(button->icon()));
}

// The designed client area, shrunk to the screen's free area where that is smaller, centred
// on it. Below the legible size captions and fields would overlap, so the window goes no
// smaller, unless the screen is.
void TForm1::placeOnScreen() {
    setLegibleMinimumSize();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is bounded, never enlarged. A free area of 1280x680 gives 1021x680, which
    // alignedRect then centres on that area.
    const QSize size = QSize(DesignClientWidth, DesignClientHeight).boundedTo(available.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    // A usable saved place overrides the centred one that was just set.
    restorePlace(available);
}

// Where the window was closed last, as long as that is on the screen now (a monitor
// unplugged since leaves the designed place).
void TForm1::restorePlace(const QRect& available) {
    const SettingsFile file(setup_.settingsFile);
    // The four values stored by keepPlace. An empty rectangle, for example a zero width read
    // before anything was saved, keeps the designed place.
    const QRect last(file.read(Setting::WindowLeft), file.read(Setting::WindowTop),
                     file.read(Setting::WindowWidth), file.read(Setting::WindowHeight));
    if (last.isEmpty() || !available.contains(last.center()))
        return;
    // The size is bounded to the free area but the saved top-left corner is kept, so a 1200x900
    // place on a 1920x1040 area returns unchanged.
    setGeometry(QRect(last.topLeft(), last.size().boundedTo(available.size())));
    // Maximizing after setGeometry keeps the restored rectangle as the normal geometry to return
    // to.
    if (file.read(Setting::WindowMaximized) == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::keepPlace() {
    try {
        SettingsFile file(setup_.settingsFile);
        // normalGeometry stores the unmaximized rectangle even when the window closes maximized;
        // the flag is saved separately.
        const QRect place = normalGeometry();
        file.write(Setting::WindowLeft, place.left());
        file.write(Setting::WindowTop, place.top());
        file.write(Setting::WindowWidth, place.width());
        file.write(Setting::WindowHeight, place.height());
        file.write(Setting::WindowMaximized, isMaximized() ? 1 : 0);
        // FormCreate reads this index back to reopen the page the window was closed on.
        file.write(Setting::WindowPage, ui.sPageControl2->currentIndex());
    } catch (const FileError&) {
        // The place is a convenience; the console closes all the same.
    }
}

// The panels take their texts' widths first and share what is left of the bar's width, so
// no strip of it stays empty while a text is cut.
void TForm1::createStatusBar() {
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    StatusBoard::Panels statusPanels{};
    for (std::size_t panel = 0; panel < statusPanels.size(); ++panel) {
        auto* label = new StatusPanel(StatusPanelWidths[panel], row);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(panel));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        rowLayout->addWidget(label);
        statusPanels[panel] = label;
    }
    // Stretch 1 lets the row take the whole width of the bar.
    ui.sStatusBar1->addWidget(row, 1);
    // The board gets the panels and a callback that turns each StatusText into words of the
    // current language through wording.
    statusBoard_ = std::make_unique<StatusBoard>(
        statusPanels, [this](const StatusText& text) { return wording(text); });
    // The bar is a child of panel 1 and fills it through the layout with a one-pixel margin.
    sProgressBar1 = new QProgressBar(statusPanels[1]);
    sProgressBar1->setObjectName(QStringLiteral("sProgressBar1"));
    // Empty until there is work to show the progress of.
    sProgressBar1->setRange(0, 5);
    sProgressBar1->setValue(0);
    sProgressBar1->setTextVisible(false);
    auto* layout = new QHBoxLayout(statusPanels[1]);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(sProgressBar1);
}

void TForm1::createFrames() {
    Frame_Test1 = new TFrame_Test(*this, ui.sPanel6);
    Frame_About1 = new TFrame_About(ui.sPanel6);
    Frame_Options =
        new TFrame_Options(console, consoleFiles(), DisplayControl, viewOptions, *this, ui.sPanel6);
    Frame_Instrument_Options =
        new TFrame_Instrument_Options(Link, *this, *this, Instrument_SetData, ui.sPanel6);
    Frame_Record1 = new TFrame_Record(recording, DisplayControl, viewOptions, *this,
                                      Canvas_RecordWave, ui.sPanel6);
    // The three ribbon zoom buttons are handed to the record frame. Their clicks still come to
    // sSpeedButton17Click, sSpeedButton26Click and sSpeedButton31Click.
    Frame_Record1->attachZoomButtons(*ui.sSpeedButton17, *ui.sSpeedButton26, *ui.sSpeedButton31);
    Frame_Trend = new TFrame_Trend(measurementLog, DisplayControl, *this, ui.sPanel6);
    for (QWidget* frame :
         std::initializer_list<QWidget*>{Frame_Test1, Frame_About1, Frame_Options,
                                         Frame_Instrument_Options, Frame_Record1, Frame_Trend}) {
        // A frame fills the client area and clips what does not fit, as the ribbon's pages do.
        frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Every frame sits in the same grid cell, stacked on one another. Feed keeps only one of
        // them visible.
        ui.sPanel6Layout->addWidget(frame, 0, 0);
    }
}

// Keys with the desktop's conventions. A ribbon button's key acts while its page is shown
// (Ctrl+O opens a measurement on the Measure page, a recording on the Record page); the
// measuring keys, the pages' keys and Ctrl+Q act on every page.
void TForm1::installShortcuts() {
    // Measuring from any page shows the Measure page.
    const std::pair<QToolButton*, QKeySequence> measureKeys[] = {{ui.sSpeedButton4, Qt::Key_F5},
                                                                 {ui.sSpeedButton6, Qt::Key_F6}};
    for (const auto& [button, key] : measureKeys) {
        // Recorded so that withShortcut shows these window-wide keys in the buttons' hints.
        windowKeys_.emplace_back(button, key);
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this, measure = button] {
            // The page switches even when measuring is not allowed. The click happens only if the
            // button is enabled, so a key never bypasses a disabled button.
            ui.sPageControl2->setCurrentIndex(MeasurePage);
            if (measure->isEnabled())
                measure->click();
        });
    }
    // Ctrl+1 shows tab 0, Ctrl+2 tab 1, and so on, one key per tab.
    for (int page = 0; page < ui.sPageControl2->count(); ++page)
        connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + page)), this),
                &QShortcut::activated, this,
                [this, page] { ui.sPageControl2->setCurrentIndex(page); });
    // Closing goes through closeEvent, so the place is kept and the link closed as with the title
    // bar.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);
}

// A button's caption sets its key from its mnemonic, so the keys follow the captions.
void TForm1::setButtonKeys() {
    // Open, Save, Print and Escape each belong to one button on each of several pages.
    // LoadLanguage calls this after setting the captions, so these keys replace the mnemonics set
    // by setText.
    const std::pair<QToolButton*, QKeySequence> pageKeys[] = {
        {ui.sSpeedButton22, QKeySequence::Open},    {ui.sSpeedButton10, QKeySequence::Open},
        {ui.sSpeedButton27, QKeySequence::Open},    {ui.sSpeedButton21, QKeySequence::Save},
        {ui.sSpeedButton11, QKeySequence::Save},    {ui.sSpeedButton20, QKeySequence::Print},
        {ui.sSpeedButton16, QKeySequence::Print},   {ui.sSpeedButton28, QKeySequence::Print},
        {ui.sSpeedButton19, Qt::CTRL | Qt::Key_E},  {ui.sSpeedButton18, Qt::CTRL | Qt::Key_E},
        {ui.sSpeedButton8, Qt::Key_Escape},         {ui.sSpeedButton25, Qt::Key_Escape},
        {ui.sSpeedButton30, Qt::Key_Escape},        {ui.sSpeedButton17, QKeySequence::ZoomIn},
        {ui.sSpeedButton26, QKeySequence::ZoomOut}, {ui.sSpeedButton31, Qt::CTRL | Qt::Key_0}};
    for (const auto& [button, key] : pageKeys)
        button->setShortcut(key);
}

// Every view's context menu copies or saves it as it is drawn now.
void TForm1::attachExportMenus() {
    auto& boxes = Frame_Test1->ui;
    // Each menu draws into the canvas and size it is given from the current state. Through
    // shownDisplay, a stale measurement exports greyed as it is shown.
    new ViewExportMenu(
        *boxes.PaintBox1, *this,
        [this](Canvas& canvas, BoxSize size) {
            drawWaveBox(canvas, size, shownDisplay(), Sampling_Data, viewOptions);
        },
        QStringLiteral("Waveform"));
    new ViewExportMenu(
        *boxes.PaintBox4, *this,
        [this](Canvas& canvas, BoxSize size) {
            drawParameterBox(canvas, size, shownDisplay(), Sampling_Data, RangeTexts);
        },
        QStringLiteral("Parameters"));
    new ViewExportMenu(
        *boxes.PaintBox2, *this,
        [this](Canvas& canvas, BoxSize size) {
            // The harmonic plot is laid out from the wave box's size through upperPlot, so an
            // export lines up with the wave plot on screen.
            const QSize upper = Frame_Test1->ui.PaintBox1->size();
            drawHarmonicBox(canvas, size, upperPlot({upper.width(), upper.height()}),
                            shownDisplay(), Sampling_Data, viewOptions);
        },
        QStringLiteral("Harmonics"));
    new ViewExportMenu(
        *Frame_Record1->ui.PaintBox1, *this,
        [this](Canvas& canvas, BoxSize size) { Frame_Record1->drawPicture(canvas, size); },
        QStringLiteral("Record"));
    new ViewExportMenu(
        Frame_Trend->box(), *this,
        [this](Canvas& canvas, BoxSize size) {
            const TrendScene scene{Frame_Trend->table(), Frame_Trend->shownTimes(),
                                   Frame_Trend->traces(), Frame_Trend->language(), std::nullopt};
            // The whole box is drawn from the origin at the export size, with the frame's current
            // table, times, traces and language.
            DisplayTrend(canvas, {0, 0, size.width, size.height}, DisplayControl, scene);
        },
        QStringLiteral("Trend"));
}

DisplayControlType TForm1::shownDisplay() const {
    // A greyed copy is returned while the measurement is stale; DisplayControl itself is never
    // changed.
    return measurementStale_ ? greyed(DisplayControl) : DisplayControl;
}

void TForm1::connectHandlers() {
    Timer_UpdataDisplay.SetOnTimer([this] { Timer_UpdataDisplayTimer(); });
    listenToConsole();
    const std::pair<QToolButton*, void (TForm1::*)()> measureButtons[] = {
        {ui.sSpeedButton6, &TForm1::sSpeedButton6Click},
        {ui.sSpeedButton4, &TForm1::sSpeedButton4Click},
        {ui.sSpeedButton8, &TForm1::sSpeedButton8Click},
        {ui.sSpeedButton7, &TForm1::sSpeedButton7Click},
        {ui.sSpeedButton9, &TForm1::sSpeedButton9Click},
        {ui.sSpeedButton23, &TForm1::sSpeedButton23Click},
        {ui.sSpeedButton5, &TForm1::sSpeedButton5Click},
        {ui.sSpeedButton24, &TForm1::sSpeedButton24Click},
        {ui.sSpeedButton10, &TForm1::sSpeedButton10Click},
        {ui.sSpeedButton17, &TForm1::sSpeedButton17Click},
        {ui.sSpeedButton26, &TForm1::sSpeedButton26Click},
        {ui.sSpeedButton31, &TForm1::sSpeedButton31Click},
        {ui.sSpeedButton11, &TForm1::sSpeedButton11Click},
        {ui.sSpeedButton18, &TForm1::sSpeedButton18Click},
        {ui.sSpeedButton19, &TForm1::sSpeedButton19Click},
        {ui.sSpeedButton21, &TForm1::sSpeedButton21Click},
        {ui.sSpeedButton22, &TForm1::sSpeedButton22Click},
        {ui.sSpeedButton20, &TForm1::sSpeedButton20Click},
        {ui.sSpeedButton16, &TForm1::sSpeedButton16Click},
        {ui.sSpeedButton25, &TForm1::sSpeedButton25Click},
        {ui.sSpeedButton27, &TForm1::sSpeedButton27Click},
        {ui.sSpeedButton28, &TForm1::sSpeedButton28Click},
        {ui.sSpeedButton29, &TForm1::sSpeedButton29Click},
        {ui.sSpeedButton30, &TForm1::sSpeedButton30Click}};
    // Each measure and file button's click runs its handler through reportingErrors with this
    // window.
    for (const auto& [button, handler] : measureButtons)
        connect(button, &QToolButton::clicked, this, reportingErrors(this, handler));
    // Seeded before the connection so the first selectPage knows which page it is leaving.
    shownPage_ = ui.sPageControl2->currentIndex();
    connect(ui.sPageControl2, &QTabWidget::currentChanged, this, &TForm1::selectPage);
    // Watches the central panel for the resizes handled in eventFilter.
    ui.sPanel6->installEventFilter(this);
    connect(ui.sSpeedButton1, &QToolButton::clicked, this, &TForm1::sSpeedButton1Click);
    connectInstrumentPage();
    connect(ui.sSpeedButton2, &QToolButton::clicked, this, &TForm1::sSpeedButton2Click);
    connect(ui.sSpeedButton15, &QToolButton::clicked, this, &TForm1::sSpeedButton15Click);
    connect(sCheckBox1, &QCheckBox::clicked, this, &TForm1::sCheckBox1Click);
    connect(Frame_Trend, &TFrame_Trend::loggingChanged, this, &TForm1::showLogging);
    // Before any log runs, start is enabled and stop disabled.
    showLogging(false);
}

void TForm1::showLogging(bool running) {
    // The two buttons are always opposite: start while idle, stop while logging.
    ui.sSpeedButton29->setEnabled(!running);
    ui.sSpeedButton30->setEnabled(running);
}

// The window shows what the console publishes: a live measurement, its values greyed once
// its answers are overdue, and the newest samples of a recording as its packets are stored.
void TForm1::listenToConsole() {
    connect(&console, &Console::measurementTaken, this, [this] {
        // A fresh answer clears the stale state before the redraw is requested, so the new values
        // are drawn in their colours.
        showMeasurementStale(false);
        redrawMeasurement();
        // An empty path marked unsaved makes the title read "*" followed by the designed title
        // until a file is saved or opened.
        shownFiles_[std::size_t(Document::Measurement)] = {{}, true};
        showTitle();
    });
    // Greys the shown values; the next measurementTaken lifts it.
    connect(&console, &Console::answersOverdue, this, [this] { showMeasurementStale(true); });
    connect(&console, &Console::packetStored, this, [this] {
        // The record frame follows the newest samples; the record document becomes unsaved with no
        // path.
        Frame_Record1->followRecording();
        shownFiles_[std::size_t(Document::Record)] = {{}, true};
        showTitle();
    });
}

// The instrument settings page's main buttons, scan button and timers come to the main
// window's handlers, which hand them back to the page.
void TForm1::connectInstrumentPage() {
    auto& page = *Frame_Instrument_Options;
    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {page.ui.sButton1, &TForm1::Frame_Instrument_OptionssButton1Click},
        {page.ui.sButton2, &TForm1::Frame_Instrument_OptionssButton2Click},
        {page.ui.sButton3, &TForm1::Frame_Instrument_OptionssButton3Click},
        {page.ui.sButton10, &TForm1::Frame_Instrument_OptionssButton10Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, reportingErrors(this, handler));
    // The instrument page's two timers run the main window's handlers instead of the page's own.
    page.Timer1.SetOnTimer([this] { Frame_Instrument_OptionsTimer1Timer(); });
    page.Timer2.SetOnTimer([this] { Frame_Instrument_OptionsTimer2Timer(); });
}

void TForm1::FormCreate() {
    // The language comes first so that every text set afterwards is already translated.
    LoadLanguage();
    Initialize_Variable();
    // This overrides the Measure page chosen in Initialize_Variable. A change of tab runs
    // selectPage as any other switch does.
    ui.sPageControl2->setCurrentIndex(SettingsFile(setup_.settingsFile).read(Setting::WindowPage));
    Search_Communication_Port();
    Frame_Options->Updata_Options();
    // Applied after Updata_Options, so the theme list's current index reflects the stored options.
    applyThemeAt(*qApp, Frame_Options->ui.sComboBox2->currentIndex());
    Frame_Options->startPublishing();
    // The command-line file opens last, once ports and options are ready; a failure is reported
    // and start-up goes on.
    runReportingErrors([this] { openCommandLineFile(); });
}

void TForm1::Initialize_Variable() {
    Sampling_Data.TestTime = currentDateTime();
    // Screen-sized back buffers at the screen's pixel ratio; a redraw grows them where a
    // box outgrows them.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->size();
    const qreal ratio = screen->devicePixelRatio();
    const QColor background = colorFromValue(DisplayControl.BackgroundColor);
    // The three measurement buffers are screen wide and half the screen high, while the record
    // buffer takes the whole screen. For example, a 1920x1080 screen gives 1920x540 and 1920x1080.
    const QSize half(size.width(), size.height() / 2);
    Canvas_SamplingWave = newBackBuffer(half, ratio, background);
    Canvas_Harmonic = newBackBuffer(half, ratio, background);
    Canvas_Parameter = newBackBuffer(half, ratio, background);
    Canvas_RecordWave = newBackBuffer(size, ratio, background);
    Frame_Options->fillThemeList(themeNames());
    setStartFonts(DisplayControl);
    // Start state: page 0 shows its About frame, page 1 its instrument settings frame, the Measure
    // page is current, and the first THD entry is chosen.
    DisplayControl.Page_0_Second_level = 1;
    DisplayControl.Page_1_Second_level = 0;
    DisplayControl.First_level_menu = MeasurePage;
    DisplayControl.Display_THD_Index = 0;
    ui.sPageControl2->setCurrentIndex(MeasurePage);
    // Shows the measurement frame and its status scope at once, without waiting for a tab change.
    Feed(DisplayControl);
    DisplayMode = 0;
    // Both record traces start at index 1.
    Frame_Record1->Traces.Record_WAVE_I1_Index = 1;
    Frame_Record1->Traces.Record_WAVE_U1_Index = 1;
}

// Takes the settings by value; only the page fields are read.
void TForm1::Feed(DisplayControlType DisplayPage) {
    for (QWidget* frame :
         std::initializer_list<QWidget*>{Frame_Test1, Frame_About1, Frame_Options,
                                         Frame_Instrument_Options, Frame_Record1, Frame_Trend})
        frame->hide();
    // Stays Link for page 0, for page 1 with a second level other than 0, and for any unknown
    // page.
    StatusScope statusPage = StatusScope::Link;
    switch (DisplayPage.First_level_menu) {
    case 0:
        if (DisplayPage.Page_0_Second_level == 1)
            Frame_About1->show();
        break;
    case 1:
        // A second level of 0 shows the instrument frame with its own scope. A level of 1 shows
        // the options frame under the Link scope, and any other level shows no frame.
        if (DisplayPage.Page_1_Second_level == 0) {
            Frame_Instrument_Options->show();
            statusPage = StatusScope::InstrumentPage;
        } else if (DisplayPage.Page_1_Second_level == 1) {
            Frame_Options->show();
        }
        break;
    case MeasurePage:
        Frame_Test1->show();
        statusPage = StatusScope::MeasurePage;
        break;
    case RecordPage:
        Frame_Record1->show();
        statusPage = StatusScope::RecordPage;
        break;
    case TrendPage:
        Frame_Trend->show();
        statusPage = StatusScope::TrendPage;
        break;
    default:
        break;
    }
    statusBoard_->showPage(statusPage);
}

void TForm1::InitMform() {
    Initialize_Test_Form();
}

void TForm1::Initialize_Test_Form() {
    // Every frame fills the client area, so its size is the measurement frame's also while
    // another frame is shown.
    const int W = ui.sPanel6->width();
    const int H = ui.sPanel6->height();
    auto& frame = Frame_Test1->ui;
    // Example: W=1000 and H=700 give an upper-left panel of 492x342 at y 4, an upper-right one at
    // x 502, and a lower one of 990x342 at y 352.
    if (DisplayMode == 0) {
        ui.sPageControl2->setVisible(true);
        frame.sPanel1->setGeometry(frame.sPanel1->x(), 4, W / 2 - 8, H / 2 - 8);
        frame.sPanel2->setGeometry(frame.sPanel2->x(), H / 2 + 2, W - 10, H / 2 - 8);
        frame.sPanel3->setGeometry(W / 2 + 2, 4, W / 2 - 8, H / 2 - 8);
        for (QWidget* panel : {frame.sPanel1, frame.sPanel2, frame.sPanel3})
            panel->setVisible(true);
    } else {
        for (QWidget* panel : {frame.sPanel1, frame.sPanel2, frame.sPanel3})
            panel->setVisible(false);
    }
    // Placed 90 pixels left of the window's right edge, 5 pixels from its top.
    sCheckBox1->move(width() - 90, 5);
}

// The concise display shows the waves alone, which stay legible in a small window.
void TForm1::sCheckBox1Click() {
    DisplayMode = sCheckBox1->isChecked() ? 1 : 0;
    if (DisplayMode == 0) {
        // The floor is restored before growing back to 1024x768. The concise mode instead lifts it
        // to allow 500x350.
        setLegibleMinimumSize();
        resize(1024, 768);
    } else {
        setMinimumSize(0, 0);
        resize(500, 350);
    }
    Initialize_Test_Form();
}

void TForm1::setLegibleMinimumSize() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    setMinimumSize(QSize(LegibleClientWidth, LegibleClientHeight).boundedTo(available.size()));
}

// The tab widget reports a switch once it is done; the handlers of the switch run in the
// order the page control would call them.
void TForm1::selectPage(int index) {
    const int previous = shownPage_;
    shownPage_ = index;
    // The previous page is written first, so the Feed in sPageControl2PageChanging shows the page
    // being left, as a changing handler would see it. sPageControl2Change then writes the new page
    // and feeds again.
    DisplayControl.First_level_menu = std::uint16_t(previous);
    sPageControl2PageChanging();
    if (index == MeasurePage)
        sTabSheet2Show();
    else if (index == RecordPage)
        sTabSheet3Show();
    sPageControl2Change();
    showTitle();
}

void TForm1::sPageControl2PageChanging() {
    Feed(DisplayControl);
    // Both redraw timers are armed, so the page being entered shows current drawings.
    Timer_UpdataDisplay.SetEnabled(true);
    Frame_Record1->Timer_Updata_Record_Display.SetEnabled(true);
}

void TForm1::sPageControl2Change() {
    DisplayControl.First_level_menu = std::uint16_t(ui.sPageControl2->currentIndex());
    Feed(DisplayControl);
}

void TForm1::sTabSheet2Show() {
    Timer_UpdataDisplay.SetEnabled(true);
}

void TForm1::sTabSheet3Show() {
    Frame_Record1->Timer_Updata_Record_Display.SetEnabled(true);
}

void TForm1::sSpeedButton15Click() {
    DisplayControl.Page_0_Second_level = 1;
    Feed(DisplayControl);
}

void TForm1::sSpeedButton1Click() {
    DisplayControl.Page_1_Second_level = 0;
    Feed(DisplayControl);
}

void TForm1::sSpeedButton2Click() {
    DisplayControl.Page_1_Second_level = 1;
    Feed(DisplayControl);
}

void TForm1::Timer_UpdataDisplayTimer() {
    auto& boxes = Frame_Test1->ui;
    const QColor background = colorFromValue(DisplayControl.BackgroundColor);
    // The back buffers grow to their boxes' sizes before drawing, as promised in
    // Initialize_Variable.
    boxes.PaintBox1->fitBackBuffer(Canvas_SamplingWave, background);
    boxes.PaintBox4->fitBackBuffer(Canvas_Parameter, background);
    boxes.PaintBox2->fitBackBuffer(Canvas_Harmonic, background);
    {
        // The block ends the three QtCanvas objects before the boxes are asked to repaint from
        // their buffers.
        QtCanvas wave(Canvas_SamplingWave);
        QtCanvas parameters(Canvas_Parameter);
        QtCanvas harmonics(Canvas_Harmonic);
        const QSize upper = boxes.PaintBox1->size();
        const QSize lower = boxes.PaintBox2->size();
        drawMeasurementPage(wave, parameters, harmonics, {upper.width(), upper.height()},
                            {lower.width(), lower.height()}, shownDisplay(), Sampling_Data,
                            RangeTexts, viewOptions);
    }
    // Exactly the boxes drawn, in one repaint of the window.
    for (PaintBox* box : {boxes.PaintBox1, boxes.PaintBox4, boxes.PaintBox2})
        box->update();
    // Only a measurement taken or opened has a time to show.
    if (measurementShown_)
        showStatus(StatusScope::MeasurePage, 2,
                   StatusText::figures(QStringLiteral("Test Time: ") +
                                       dateTimeText(Sampling_Data.TestTime)));
    // The timer disables itself, so each request yields one draw rather than a repeating one.
    Timer_UpdataDisplay.SetEnabled(false);
}

// The client area takes its new size after the window has; the layout follows from there.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the central panel relayout; every event still goes on to the base filter.
    if (watched == ui.sPanel6 && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() {
    // The measurement layout is rebuilt, and both the measurement and the record views are redrawn
    // at the new size.
    InitMform();
    Timer_UpdataDisplay.SetEnabled(true);
    Frame_Record1->Timer_Updata_Record_Display.SetEnabled(true);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The place is saved before the link closes, and the close is always accepted.
    keepPlace();
    FormCloseQuery();
    event->accept();
}

void TForm1::FormCloseQuery() {
    console.closeLink();
}

QString TForm1::statusText(int panel) const {
    return statusBoard_->shownText(panel);
}

void TForm1::showStatus(StatusScope scope, int panel, StatusText text) {
    statusBoard_->show(scope, panel, std::move(text));
}

const QString& TForm1::message(std::size_t entry) const {
    // at() throws for an entry outside the table instead of reading past it.
    return dString.at(entry);
}

const QString& TForm1::hint(std::size_t entry) const {
    return hString.at(entry);
}

void TForm1::setProgress(int value) {
    sProgressBar1->setValue(value);
}

void TForm1::setProgressMaximum(int maximum) {
    sProgressBar1->setMaximum(maximum);
}

QToolButton* TForm1::buttonOf(ConsoleButton button) const {
    switch (button) {
    case ConsoleButton::SingleMeasurement:
        return ui.sSpeedButton6;
    case ConsoleButton::ContinuousMeasurement:
        return ui.sSpeedButton4;
    case ConsoleButton::StopMeasurement:
        return ui.sSpeedButton8;
    case ConsoleButton::StartRecording:
        return ui.sSpeedButton24;
    case ConsoleButton::StopRecording:
        return ui.sSpeedButton25;
    }
    // Reached only for a value outside the five listed buttons.
    return nullptr;
}

void TForm1::setButtonEnabled(ConsoleButton button, bool enabled) {
    // While exporting, a request to enable or disable Start Recording is only remembered;
    // setExporting(false) applies the last one.
    if (exporting_ && button == ConsoleButton::StartRecording)
        startRecordingAfterExport_ = enabled;
    else
        buttonOf(button)->setEnabled(enabled);
}

std::vector<std::string> TForm1::filesOpened() const {
    // Always two paths: the measurement file first, then the record file.
    return {measurementFiles.openedFile(), recording.openedFile()};
}

RecordTraces TForm1::recordTraces() const {
    return Frame_Record1->Traces;
}

RecordSpan TForm1::recordSpan() const {
    return RecordSpan{Frame_Record1->Navigation.span()};
}

ReportFooter TForm1::reportFooter() const {
    const auto& page = Frame_Options->ui;
    return {page.sEdit2->text().toStdString(), page.sEdit3->text().toStdString(),
            page.sEdit4->text().toStdString(), page.sEdit5->text().toStdString()};
}

void TForm1::setExporting(bool exporting) {
    // Repeated calls with the same state do nothing, so the remembered flag is not overwritten
    // mid-export.
    if (exporting == exporting_)
        return;
    if (exporting)
        startRecordingAfterExport_ = ui.sSpeedButton24->isEnabled();
    exporting_ = exporting;
    ui.sSpeedButton18->setEnabled(!exporting);
    ui.sSpeedButton19->setEnabled(!exporting);
    // Example: Start is enabled when an export begins, so true is remembered. If the console
    // disables it meanwhile, the flag turns false and the button stays disabled after the export.
    ui.sSpeedButton24->setEnabled(!exporting && startRecordingAfterExport_);
}

void TForm1::showMeasurementStale(bool stale) {
    if (stale == measurementStale_)
        return;
    measurementStale_ = stale;
    // The message is posted only on the change to stale. Repeated overdue signals are absorbed by
    // the early return.
    if (stale)
        showStatus(StatusScope::MeasurePage, 3,
                   StatusText::message(MessageEntry::NoAnswerSinceTestTime));
    Timer_UpdataDisplay.SetEnabled(true);
}

void TForm1::redrawMeasurement() {
    // From here on, each redraw also shows the test time in status panel 2.
    measurementShown_ = true;
    Timer_UpdataDisplay.SetEnabled(true);
}

void TForm1::redrawViews() {
    Timer_UpdataDisplay.SetEnabled(true);
    // Unlike the measurement views, the trend view redraws at once.
    Frame_Trend->redraw();
}

void TForm1::showOpenedRecord() {
    Frame_Record1->showRecord();
}

void TForm1::showDocumentFile(Document document, const std::string& path) {
    // A path given here is a saved or opened file, so the unsaved mark is cleared.
    shownFiles_[std::size_t(document)] = {QString::fromStdString(path), false};
    showTitle();
}

void TForm1::showTitle() {
    // The Record page titles the window with the record file, and every other page with the
    // measurement file.
    const bool record = ui.sPageControl2->currentIndex() == RecordPage;
    const ShownFile& file =
        shownFiles_[std::size_t(record ? Document::Record : Document::Measurement)];
    const QString name = QFileInfo(file.path).fileName();
    const QString title =
        name.isEmpty() ? designedTitle_ : name + QStringLiteral(" - ") + designedTitle_;
    // Example: "run.rec - " followed by the designed title, and with the unsaved mark "*run.rec -
    // " followed by it.
    setWindowTitle(file.unsaved ? u'*' + title : title);
}

namespace {

// The file a drop carries, if it is one the console opens.
StartFile droppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // Only a single local file qualifies; several files or a remote link are refused.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return startFileOf({urls.front().toLocalFile().toStdString()});
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting on entry is what lets the drop reach dropEvent.
    if (droppedFile(*event->mimeData()).kind != StartFileKind::None)
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const StartFile file = droppedFile(*event->mimeData());
    if (file.kind == StartFileKind::None)
        return;
    event->acceptProposedAction();
    openFile(file);
}

void TForm1::takeSettings(const SettingsAnswer& answer) {
    Frame_Instrument_Options->takeSettings(answer);
}

void TForm1::takeOneRegister(const OneRegisterAnswer& answer) {
    Frame_Instrument_Options->takeOneRegister(answer);
}

void TForm1::takeAcknowledgement(std::uint16_t writtenRegister) {
    Frame_Instrument_Options->takeAcknowledgement(writtenRegister);
}

void TForm1::takeStoredAngle(const TwoRegisterAnswer& answer) {
    // The two registers of the answer are turned into one float for the second window.
    Form2->showStoredAngle(floatOfRegisters(answer.data));
}

void TForm1::startSingleMeasurement() {
    sSpeedButton6Click();
}

void TForm1::startContinuousMeasurement() {
    sSpeedButton4Click();
}

void TForm1::stopMeasurement() {
    sSpeedButton8Click();
}

void TForm1::saveInstrumentDefaults() {
    // The sButton3 handler runs before the sButton2 handler, in the order their clicks come.
    Frame_Instrument_Options->ui.sButton3->click();
    Frame_Instrument_Options->ui.sButton2->click();
}

const SamplingDataType& TForm1::measurementShown() const {
    return Sampling_Data;
}

void TForm1::showRangeNames(const QStringList& voltage, const QStringList& current,
                            int currentIndex, int voltageIndex) {
    const auto strings = [](const QStringList& list) {
        std::vector<std::string> names;
        for (const QString& name : list)
            names.push_back(name.toStdString());
        return names;
    };
    // Both lists are kept for drawing, voltage first. Only the current list refills its box; the
    // voltage box only moves its selection.
    RangeTexts = {strings(voltage), strings(current)};
    ui.sComboBox4->clear();
    ui.sComboBox4->addItems(current);
    ui.sComboBox4->setCurrentIndex(currentIndex);
    ui.sComboBox3->setCurrentIndex(voltageIndex);
}

// The software settings page stores the instrument's new bus settings and reopens the link
// with them, as its save button does.
void TForm1::useBusSettings(int baudIndex, const QString& address) {
    Frame_Options->ui.sComboBox1->setCurrentIndex(baudIndex);
    Frame_Options->ui.sEdit1->setText(address);
    Frame_Options->ui.sButton2->click();
}

void TForm1::showPortList(const std::vector<PortListEntry>& entries, int selected) {
    RadioGroup* list = Frame_Options->ui.sRadioGroup1;
    list->ClearItems();
    // Kept so that wordPortList can reword the entries after a language change.
    portList_ = entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        list->AddItem(portListText(entries[k]));
        list->SetItemToolTip(int(k), entries[k].devicePath);
    }
    // A negative index leaves no port chosen.
    if (selected >= 0)
        list->SetItemIndex(selected);
}

QString TForm1::portListText(const PortListEntry& entry) const {
    return QString::fromStdString(portListEntry(entry.number, entry.instrumentUsb,
                                                dString[MessageEntry::UsbMarker].toStdString()));
}

// The instrument's port is marked in the language in use; the choice made stays.
void TForm1::wordPortList() {
    for (std::size_t k = 0; k < portList_.size(); ++k)
        Frame_Options->ui.sRadioGroup1->SetItemText(int(k), portListText(portList_[k]));
}

void TForm1::showLinkSettings(int baudIndex, const QString& addressText) {
    Frame_Options->ui.sComboBox1->setCurrentIndex(baudIndex);
    Frame_Options->ui.sEdit1->setText(addressText);
}

void TForm1::showRecordingRates(bool usb) {
    ui.sComboBox1->clear();
    // USB links offer the rates listed in Memo1 and other links those in Memo2.
    ui.sComboBox1->addItems(
        Frame_Record1->memoLines(usb ? Frame_Record1->ui.Memo1 : Frame_Record1->ui.Memo2));
    ui.sComboBox1->setCurrentIndex(usb ? UsbRateIndex : OtherRateIndex);
}

void TForm1::openCommandLineFile() {
    openFile(startFileOf(setup_.arguments));
}

void TForm1::openFile(const StartFile& file) {
    // The recent list is updated only after the open returns, so a file that fails to open is
    // reported and never added. A None kind does nothing.
    runReportingErrors([&] {
        const QString path = QString::fromStdString(file.path);
        if (file.kind == StartFileKind::Measurement) {
            openMeasurementFile(file.path);
            places_.opened(FileKind::Measurement, path);
        } else if (file.kind == StartFileKind::Record) {
            openRecordFile(file.path);
            places_.opened(FileKind::Record, path);
        } else if (file.kind == StartFileKind::Log) {
            openLogFile(file.path);
            places_.opened(FileKind::Log, path);
        }
    });
}

QToolButton* TForm1::openButtonOf(FileKind kind) const {
    // Any kind other than Measurement or Record maps to the log's open button.
    return kind == FileKind::Measurement ? ui.sSpeedButton22
           : kind == FileKind::Record    ? ui.sSpeedButton10
                                         : ui.sSpeedButton27;
}

// The arrow beside each open button lists the files of its kind last opened or saved.
void TForm1::attachRecentFiles() {
    for (const RecentList& list : RecentLists) {
        QToolButton* button = openButtonOf(list.kind);
        button->setMenu(new QMenu(button));
        // With this mode a click on the button still opens a file, while its arrow shows the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Each time a recent list changes, its menu is rebuilt.
    places_.recentChanged = [this](FileKind kind) { showRecentFiles(kind); };
}

void TForm1::showRecentFiles(FileKind kind) {
    QMenu* menu = openButtonOf(kind)->menu();
    menu->clear();
    const QStringList files = places_.recentFiles(kind);
    if (files.isEmpty())
        menu->addAction(hString[HintEntry::NoRecentFiles].trimmed())->setEnabled(false);
    const auto start = std::ranges::find(RecentLists, kind, &RecentList::kind)->start;
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString path = files[k];
        QAction* entry =
            menu->addAction(QStringLiteral("&%1  %2  (%3)")
                                .arg(k + 1)
                                .arg(QFileInfo(path).fileName(),
                                     QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        // The path is captured by value, so the entry still opens its file after the list changes.
        connect(entry, &QAction::triggered, this, [this, start, path] {
            openFile({start, path.toStdString()});
        });
    }
}

void TForm1::openLogFile(const std::string& path) {
    // The trend page is shown before the log is loaded into its frame.
    ui.sPageControl2->setCurrentIndex(TrendPage);
    Frame_Trend->openLog(path);
}

void TForm1::openMeasurementFile(const std::string& path) {
    measurementFiles.openMeasurementFile(path);
}

void TForm1::openRecordFile(const std::string& path) {
    recording.openRecordFile(path);
    ui.sPageControl2->setCurrentIndex(RecordPage);
    // Written at once so that Feed shows the record frame now, even if the tab was already current
    // and no change event came.
    DisplayControl.First_level_menu = std::uint16_t(ui.sPageControl2->currentIndex());
    Feed(DisplayControl);
}

void TForm1::LoadLanguage() {
    const Language language = configuredLanguage(setup_.settingsFile);
    qtTranslations_.use(language);
    const LanguageTexts texts = loadLanguageTexts(setup_.languageFolder, language);
    for (std::size_t entry = 0; entry < LanguageTableSize; ++entry) {
        dString[entry] = QString::fromStdString(texts.dString[entry]);
        hString[entry] = QString::fromStdString(texts.hString[entry]);
    }
    // Captions come first: the keys set next override the captions' mnemonics, the hints include
    // those keys, and the buttons are refitted to the new texts.
    for (const Caption& caption : texts.captions)
        applyCaption(caption.form, caption.objectName, QString::fromStdString(caption.text));
    setButtonKeys();
    applyHints();
    for (const RecentList& list : RecentLists)
        showRecentFiles(list.kind);
    fitRibbonButtonsToCaptions();
    wordPortList();
    statusBoard_->showLanguage();
    Frame_Instrument_Options->showLanguage();
    Frame_Trend->showLanguage(language, *ui.sComboBox5, *ui.sComboBox6);
    Frame_Options->showPublishing();
}

// Captions of the main window all sit on the ribbon; looking only there keeps its names
// apart from the same names on the frames.
void TForm1::applyCaption(CaptionForm form, std::string_view name, const QString& text) {
    // The window's own captions are looked up on the ribbon, those of the two option frames in
    // their frames.
    QWidget* root = form == CaptionForm::Form1           ? static_cast<QWidget*>(ui.sPageControl2)
                    : form == CaptionForm::Frame_Options ? static_cast<QWidget*>(Frame_Options)
                                                         : Frame_Instrument_Options;
    QWidget* target =
        root->findChild<QWidget*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!target)
        return;
    // A tab page's caption goes to its tab, not to the page widget.
    if (const int page = ui.sPageControl2->indexOf(target); page >= 0)
        ui.sPageControl2->setTabText(page, text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
}

// "Open file (Ctrl+O)": a hint with the key of its button, if it has one.
QString TForm1::withShortcut(const QString& hint, const QAbstractButton& button) const {
    QKeySequence key = button.shortcut();
    // A window-wide key recorded in windowKeys_ wins over the button's own shortcut.
    for (const auto& [keyed, windowKey] : windowKeys_)
        if (keyed == &button)
            key = windowKey;
    if (key.isEmpty())
        return hint;
    return hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}

// Buttons that show only an icon are named by their hint for screen readers.
void TForm1::applyHints() {
    for (const HintButton& hint : hintButtons()) {
        // Buttons named in hintButtons but not found on the ribbon are skipped.
        auto* button = ui.sPageControl2->findChild<QAbstractButton*>(
            QString::fromUtf8(hint.objectName.data(), qsizetype(hint.objectName.size())));
        if (!button)
            continue;
        const QString text = hString[hint.hintIndex];
        button->setToolTip(withShortcut(text.trimmed(), *button));
        // Only buttons without a caption get the accessible name; a caption already names the
        // button.
        if (button->text().isEmpty())
            button->setAccessibleName(text.trimmed());
    }
}
