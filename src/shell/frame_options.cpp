/*
 * Runs the software settings page, where every handler opens a fresh SettingsFile on the
 * configured path instead of holding one open. The constructor routes widget signals through
 * reportingErrors. Updata_Options reads the file into the shared display state, view options and
 * widgets. Saving writes every field back, rereads it through Updata_Options and then reapplies
 * publishing. Restoring defaults changes only the widgets, the display colours and the live theme,
 * and writes nothing itself. A port, baud or address change pauses the instrument and stores the
 * link settings at once, and a language change stores only the language.
 */
#include "shell/frame_options.h"

#include <QApplication>

#include <charconv>

#include "base/language_entries.h"
#include "base/settings.h"
#include "display/view_settings.h"
#include "link/port_discovery.h"
#include "serial/port_names.h"
#include "shell/themes.h"
#include "vcl/color_select.h"
#include "vcl/date_time_text.h"
#include "vcl/dialogs.h"
#include "vcl/error_boundary.h"

namespace {

// The baud-rate index that restoring defaults selects: 115200 baud.
constexpr int RestoredBaudIndex = 7;
// Addresses must lie in 1..AddressLimit-1, that is 1 to 255, the same range sButton2Click checks
// before saving.
constexpr std::int64_t AddressLimit = 256;

// The decimal value of `text`, 0 when it holds none; large values stay large.
std::int64_t decimalValue(const QString& text) {
    // The text is trimmed before parsing. from_chars takes an optional minus sign and digits, and
    // anything left unparsed gives 0: " 12 " gives 12, "12a" and "" give 0, "-3" gives -3.
    const std::string digits = text.trimmed().toStdString();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Overflow in either direction becomes the maximum, so "99999999999999999999" fails every
    // range check instead of wrapping into a valid one.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::int64_t>::max();
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

} // namespace

// publishing_ is built from files_.settingsFile, which works only because files_ is declared
// before publishing_ and so is already moved in; reordering those members would hand it a
// moved-from string.
TFrame_Options::TFrame_Options(Console& console, ConsoleFiles files, DisplayControlType& display,
                               ViewOptions& viewOptions, OptionsHost& host, QWidget* parent)
    : QWidget(parent), Timer1(console.supervision.UsbWatchdog), console_(console),
      files_(std::move(files)), display_(display), viewOptions_(viewOptions), host_(host),
      publishing_(console, files_.settingsFile) {
    ui.setupUi(this);
    // Each state change of publishing rewrites the status label through showPublishing.
    connect(&publishing_, &SettingsPublishing::stateChanged, this, &TFrame_Options::showPublishing);
    connect(ui.sButton1, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Options::sButton1Click));
    connect(ui.sButton2, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Options::sButton2Click));
    connect(ui.sButton3, &QPushButton::clicked, this,
            reportingErrors(this, &TFrame_Options::sButton3Click));
    // The baud list, each keystroke in the address field and a port choice all run
    // sComboBox1Click, so typing an address sends an instrument command and writes settings on
    // every character.
    connect(ui.sComboBox1, &QComboBox::activated, this,
            reportingErrors(this, &TFrame_Options::sComboBox1Click));
    connect(ui.sEdit1, &QLineEdit::textChanged, this,
            reportingErrors(this, &TFrame_Options::sComboBox1Click));
    connect(ui.sRadioGroup1, &RadioGroup::OnClick, this,
            reportingErrors(this, &TFrame_Options::sComboBox1Click));
    connect(ui.sComboBox2, &QComboBox::activated, this,
            reportingErrors(this, &TFrame_Options::sComboBox2Change));
    connect(ui.sComboBox3, &QComboBox::activated, this,
            reportingErrors(this, &TFrame_Options::sComboBox2Change));
    connect(ui.sComboBox4, &QComboBox::activated, this,
            reportingErrors(this, &TFrame_Options::sComboBox4Change));
    // The address holds what is typed, in red while it is no address; a save refuses it.
    connect(ui.sEdit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::int64_t address = decimalValue(text);
        // Empty text keeps the normal colour. "300" turns red and "42" does not.
        setAddressColor(text.trimmed().isEmpty() || (address >= 1 && address < AddressLimit));
    });
}

SettingsFile TFrame_Options::settings() const {
    return SettingsFile(files_.settingsFile);
}

// The selector order matches both viewColors and Setting::Colors, which are indexed with the same
// k.
std::array<ColorSelect*, 5> TFrame_Options::colorSelectors() const {
    return {ui.sColorSelect1, ui.sColorSelect2, ui.sColorSelect3, ui.sColorSelect4,
            ui.sColorSelect5};
}

void TFrame_Options::fillThemeList(const QStringList& names) {
    ui.sComboBox2->clear();
    ui.sComboBox2->addItems(names);
}

void TFrame_Options::Updata_Options() {
    const SettingsFile file = settings();
    // Reading the view settings fills display_ first, so the colours, pen width and power curve
    // shown below come from the file just read.
    readViewSettings(file, display_);
    const auto colors = viewColors(display_);
    const auto selectors = colorSelectors();
    for (std::size_t k = 0; k < selectors.size(); ++k)
        selectors[k]->setColorValue(std::int32_t(*colors[k]));
    ui.sComboBox2->setCurrentIndex(file.read(Setting::ThemeIndex));
    // The pen list starts at width 1, so a pen width of 1 selects index 0.
    ui.sComboBox3->setCurrentIndex(display_.PenWidth - 1);
    ui.sComboBox4->setCurrentIndex(file.read(Setting::Language));
    ui.sCheckBox2->setChecked(display_.PowerDisplay_Display);
    viewOptions_ = readViewOptions(file);
    ui.sCheckBox4->setChecked(viewOptions_.labelledAxes);
    ui.sCheckBox5->setChecked(viewOptions_.logarithmicHarmonics);
    // Today's date text is handed in so the footer has a test date when the file holds none.
    const ReportFooter footer = readReportFooter(file, todayText().toStdString());
    ui.sEdit2->setText(QString::fromStdString(footer.project));
    ui.sEdit3->setText(QString::fromStdString(footer.organization));
    ui.sEdit4->setText(QString::fromStdString(footer.operatorName));
    ui.sEdit5->setText(QString::fromStdString(footer.testDate));
    showPublishSettings(file);
    host_.redrawViews();
}

void TFrame_Options::showPublishSettings(const SettingsFile& file) {
    // Only the stored value 1 checks the box; any other value leaves it off.
    ui.sCheckBox3->setChecked(file.read(Setting::PublishOn) == 1);
    ui.sEdit6->setText(QString::fromStdString(file.read(Setting::PublishBroker)));
    ui.sEdit7->setText(QString::fromStdString(file.read(Setting::PublishTopic)));
    ui.sEdit8->setText(QString::number(file.read(Setting::MetricsPort)));
}

// A metrics port that is no port is kept as 0, none.
void TFrame_Options::savePublishSettings(SettingsFile& file) {
    file.write(Setting::PublishOn, ui.sCheckBox3->isChecked() ? 1 : 0);
    file.write(Setting::PublishBroker, ui.sEdit6->text().trimmed().toStdString());
    file.write(Setting::PublishTopic, ui.sEdit7->text().trimmed().toStdString());
    const std::int64_t port = decimalValue(ui.sEdit8->text());
    // "8080" is kept; "70000", "-1" and "abc" are stored as 0.
    file.write(Setting::MetricsPort, port >= 0 && port <= 65'535 ? std::int32_t(port) : 0);
}

void TFrame_Options::showPublishing() {
    // Starting and Publishing show the same text. The hint's %1 and %2 take where and name, and
    // the failure hint's %1 takes the reason.
    switch (publishing_.state()) {
    case SettingsPublishing::State::Off:
        ui.sLabel21->setText(host_.hint(HintEntry::NotPublishing).trimmed());
        break;
    case SettingsPublishing::State::Starting:
    case SettingsPublishing::State::Publishing:
        ui.sLabel21->setText(host_.hint(HintEntry::PublishingTo)
                                 .trimmed()
                                 .arg(publishing_.where(), publishing_.name()));
        break;
    case SettingsPublishing::State::Failed:
        ui.sLabel21->setText(
            host_.hint(HintEntry::PublishingFailed).trimmed().arg(publishing_.reason()));
        break;
    }
}

void TFrame_Options::startPublishing() {
    publishing_.apply();
}

// Switches the serial component to the port of the selected list entry and opens it.
void TFrame_Options::applySelectedPort(SettingsFile& file) {
    const int index = ui.sRadioGroup1->ItemIndex();
    // Nothing changes until a port search has finished, an entry is selected and that entry's text
    // yields a port number.
    if (!console_.search.searchDone() || index < 0)
        return;
    const QString entry = ui.sRadioGroup1->Items().at(index);
    const std::optional<int> port = portNumberOfEntry(entry.toStdString());
    if (!port)
        return;
    // The simulated instrument's port lasts for its run only.
    const auto& substitute = files_.substitute;
    // When the entry is the simulator's port, the link switches to it but the saved port stays, so
    // the next run does not start on a port that will be gone.
    if (!substitute || substitute->number != *port)
        file.write(Setting::Port, *port);
    // The port is treated as USB when the entry's text contains "USB".
    console_.search.selectPort(*port, entry.contains(QStringLiteral("USB")));
}

void TFrame_Options::sButton2Click() {
    SettingsFile file = settings();
    applySelectedPort(file);
    // The baud index is stored even when no port was applied above.
    file.write(Setting::BaudIndex, ui.sComboBox1->currentIndex());

    const std::int64_t address = decimalValue(ui.sEdit1->text());
    // Unlike the colouring, empty text parses to 0 here and is refused: "0" or "" shows the
    // message and keeps the old address, while "255" is stored and sent to the link.
    const bool validAddress = address >= 1 && address <= 255;
    setAddressColor(validAddress);
    if (validAddress) {
        file.write(Setting::Address, std::int32_t(address));
        console_.link.setInstrumentAddress(std::uint8_t(address));
    } else {
        showInformation(host_.message(MessageEntry::AddressOutOfRange));
    }

    const auto selectors = colorSelectors();
    // Colour k goes to Setting::Colors[k], read from the selector in the same position.
    for (std::size_t k = 0; k < std::size(Setting::Colors); ++k)
        file.write(Setting::Colors[k], selectors[k]->ColorValue());
    file.write(Setting::ThemeIndex, ui.sComboBox2->currentIndex());
    file.write(Setting::PenWidthIndex, ui.sComboBox3->currentIndex());
    file.write(Setting::Language, ui.sComboBox4->currentIndex());
    file.write(Setting::PowerCurve, ui.sCheckBox2->isChecked() ? 1 : 0);
    file.write(Setting::LabelledAxes, ui.sCheckBox4->isChecked() ? 1 : 0);
    file.write(Setting::HarmonicLogScale, ui.sCheckBox5->isChecked() ? 1 : 0);
    file.write(Setting::Project, ui.sEdit2->text().toStdString());
    file.write(Setting::Organization, ui.sEdit3->text().toStdString());
    file.write(Setting::Operator, ui.sEdit4->text().toStdString());
    savePublishSettings(file);
    // The reread refreshes display_, the view options and every widget from what was just written.
    // sEdit5 is not written above, so the reread refills it from readReportFooter. Publishing is
    // applied last so it sees the saved broker, topic and port.
    Updata_Options();
    publishing_.apply();
}

void TFrame_Options::sButton3Click() {
    // The display colours reset at once, but the file keeps the old ones until the page is saved.
    setDefaultViewColors(display_);
    const auto selectors = colorSelectors();
    for (std::size_t k = 0; k < selectors.size(); ++k)
        selectors[k]->setColorValue(int(DefaultViewColors[k]));
    ui.sComboBox2->setCurrentIndex(DefaultThemeIndex);
    // setCurrentIndex does not emit activated, so the theme handler is called directly to apply
    // the default theme.
    sComboBox2Change();
    ui.sCheckBox2->setChecked(false);
    ui.sCheckBox4->setChecked(false);
    ui.sCheckBox5->setChecked(false);
    ui.sComboBox1->setCurrentIndex(RestoredBaudIndex);
    // setText emits textChanged when the text differs, which runs sComboBox1Click and so stores
    // the baud index set just above; that is why the baud is set first.
    ui.sEdit1->setText(QStringLiteral("1"));
}

void TFrame_Options::sButton1Click() {
    console_.openLink();
}

void TFrame_Options::sComboBox1Click() {
    Communication& link = console_.link;
    // A read of Register::PauseNotice goes to the current instrument address before the port is
    // touched.
    link.ReadInstrumentCommand(link.instrumentAddress(), Register::PauseNotice,
                               RegisterCount::OneRegister);
    SettingsFile file = settings();
    if (console_.search.searchDone() && ui.sRadioGroup1->ItemIndex() >= 0) {
        // The address is stored as typed text under AddressText, apart from the validated Address
        // that saving writes.
        file.write(Setting::AddressText, ui.sEdit1->text().toStdString());
        applySelectedPort(file);
    }
    file.write(Setting::BaudIndex, ui.sComboBox1->currentIndex());
}

void TFrame_Options::sComboBox2Change() {
    applyTheme(*qApp, ui.sComboBox2->currentText());
}

// A language change changes the language only: the page's other fields, the port and the
// link stay as they are until the page is saved.
void TFrame_Options::sComboBox4Change() {
    // The language is written before LoadLanguage so the host reads the new choice from the file.
    settings().write(Setting::Language, ui.sComboBox4->currentIndex());
    host_.LoadLanguage();
}

void TFrame_Options::setAddressColor(bool valid) {
    QPalette palette = ui.sEdit1->palette();
    // A valid address takes the application palette's text colour, so it follows a theme switch
    // instead of keeping an old one.
    palette.setColor(QPalette::Text,
                     valid ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red));
    ui.sEdit1->setPalette(palette);
}
