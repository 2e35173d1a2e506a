// Pictures for the documentation, captured from the screen: the console connected to the
// simulated instrument, measuring continuously, with a chart page and a table page of the
// harmonic view, once in a dark theme, and the record page after a recording; and the pages
// of both printed reports. Run under a display (scripts/screenshots uses a virtual X server).
//
//   voltrane-screenshots <output folder> <language folder>
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "link/port_discovery.h"
#include "vcl/dialogs.h"
#include "shell/main_window.h"
#include "shell/themes.h"
#include "simulator.h"

namespace {

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A load with some distortion, so every view has something to show.
SimulatorOptions instrument() {
    SimulatorOptions options;
    SignalConfig& signal = options.instrument.signal;
    signal.voltage = {230, 0.4, {{3, 4, 0}, {5, 2.5, 30}, {7, 1.2, 0}}};
    signal.current = {3.2, 0, {{3, 28, 10}, {5, 14, 40}, {7, 7, 0}, {9, 3, 0}, {11, 2, 0}}};
    signal.currentLagDegrees = 25;
    signal.noisePercent = 0.2;
    return options;
}

// What the screen shows of the window, read back from the display server: a repaint that
// never happened shows as missing here, as it would to a user.
void save(QWidget& window, const std::filesystem::path& path) {
    const QPixmap shown = window.screen()->grabWindow(window.winId());
    if (!shown.save(QString::fromStdString(path.string())))
        throw std::runtime_error("cannot write " + path.string());
    std::printf("%s\n", path.c_str());
}

// A report printed through its ribbon button to a PDF, and its page as a picture beside
// the screen's (pdftoppm of poppler-utils renders it).
void printReport(QToolButton& button, ScriptedDialogs& dialogs, const std::filesystem::path& pdf,
                 const std::filesystem::path& picture, bool landscape) {
    dialogs.chooseNextPdf(QString::fromStdString(pdf.string()), landscape);
    button.click();
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()),
                  QString::fromStdString(picture.parent_path() / picture.stem())});
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        throw std::runtime_error("cannot render " + pdf.string());
    std::printf("%s\n", picture.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: voltrane-screenshots <output folder> <language folder>\n");
        return 2;
    }
    QApplication application(argc, argv);
    ScriptedDialogs noMessageBoxes;
    try {
        const std::filesystem::path output = argv[1];
        std::filesystem::create_directories(output);
        Simulator simulator(instrument());
        simulator.start();

        char pattern[] = "/tmp/voltrane-screenshots-XXXXXX";
        const std::filesystem::path folder = ::mkdtemp(pattern);
        std::ofstream(folder / "SysSet.ini")
            << "[Devices]\nCOM7=" << simulator.consolePath() << "\nCOM7_ID=" << SimulatedUsbIdentity
            << "\n[CommPort]\nPort=7\n[CommBaudrate]\nBaudrate=7\n"
            << "[WaveColor]\nBackground=66048\nScale=12632256\nVoltage=65280\nCurrent=255\n"
            << "Power=16776960\n[Theme]\nSkinIndex=19\n[Pen]\nWidth=1\n[Language]\nLanguage=2\n"
            << "[PowerDisplay]\nOpen=1\n[Print]\nProject=Motor drive M-12\n"
            << "Organization=Test laboratory\nOperator=J. Smith\n";
        ConsoleSetup setup;
        setup.settingsFile = (folder / "SysSet.ini").string();
        setup.languageFolder = argv[2];

        TForm1 form(setup);
        form.resize(1280, 800);
        runFor(800);
        form.ui.sSpeedButton4->click();
        runFor(2500);
        save(form, output / "measurement-page.png");
        form.DisplayControl.Display_THD_Index = 1;
        form.Timer_UpdataDisplay.SetEnabled(true);
        runFor(600);
        save(form, output / "harmonic-table.png");
        form.DisplayControl.Display_THD_Index = 2;
        form.Timer_UpdataDisplay.SetEnabled(true);
        runFor(600);
        save(form, output / "current-harmonics.png");
        form.DisplayControl.Display_THD_Index = 0;
        form.Timer_UpdataDisplay.SetEnabled(true);
        runFor(600);
        printReport(*form.ui.sSpeedButton20, noMessageBoxes, folder / "measurement.pdf",
                    output / "measurement-report.png", false);
        applyTheme(application, QStringLiteral("Nocturne"));
        form.Timer_UpdataDisplay.SetEnabled(true);
        runFor(600);
        save(form, output / "dark-theme.png");
        form.ui.sSpeedButton8->click();
        runFor(300);

        // Five seconds recorded at 3200 samples per second.
        applyThemeAt(application, 19);
        form.ui.sPageControl2->setCurrentIndex(3);
        form.ui.sComboBox1->setCurrentIndex(2);
        form.ui.sComboBox2->setCurrentIndex(0);
        form.ui.sSpeedButton24->click();
        for (int waited = 0; waited < 15000 && form.recording.Record_RUN == 1; waited += 100)
            runFor(100);
        runFor(600);
        save(form, output / "record-page.png");
        printReport(*form.ui.sSpeedButton16, noMessageBoxes, folder / "record.pdf",
                    output / "record-report.png", true);
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "voltrane-screenshots: %s\n", error.what());
        return 1;
    }
}
