// The console: the main window over the instrument's serial link, or with --simulate over
// the simulated instrument for this run.
#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>
#include <sys/prctl.h>

#include "link/port_discovery.h"
#include "shell/export_command.h"
#include "shell/main_window.h"
#include "shell/program_paths.h"
#include "shell/report_command.h"
#include "shell/window_placement.h"
#include "vcl/dialogs.h"

Q_LOGGING_CATEGORY(lcStartup, "voltrane.startup", QtWarningMsg)

namespace {

// Reports once how long the start took until the main window was first painted.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(const QElapsedTimer& sinceStart) : sinceStart_(sinceStart) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qCInfo(lcStartup) << "window painted" << sinceStart_.elapsed() << "ms after start";
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    const QElapsedTimer& sinceStart_;
};

const char* const Usage =
    "Usage: voltrane [--simulate[=OPTIONS]] [--calibrate] [file.vtm | file.vtr | log.csv]\n"
    "       voltrane --export-csv INPUT OUTPUT\n"
    "       voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]\n"
    "\n"
    "  --simulate    run with the simulated instrument as the connected instrument, for\n"
    "                this run only (nothing of it is written to the settings); OPTIONS,\n"
    "                apart by spaces, go to the simulator (voltrane-sim --help), e.g.\n"
    "                --simulate=--usb-bridge delivers its answers as a USB-serial bridge may\n"
    "  --calibrate   show the calibration console beside the main window at start (service)\n"
    "  --export-csv  write the CSV of the measurement file (.vtm) or record file (.vtr)\n"
    "                INPUT to OUTPUT, as the ribbon's export does, and exit; needs no\n"
    "                display. Exit status 0 when written, else 1 with the reason on\n"
    "                standard error\n"
    "  --report-pdf  print the report of the measurement file (.vtm: power analysis report),\n"
    "                record file (.vtr: power record report) or measurement log (.csv:\n"
    "                power trend report, its whole time) INPUT to the PDF file\n"
    "                OUTPUT.pdf, on an A4 page in portrait or with --landscape, with the\n"
    "                display settings and project data of the settings and today's date,\n"
    "                as the ribbon's print button does, and exit; needs no display. Exit\n"
    "                status 0 when printed, else 1 with the reason on standard error\n"
    "  --help        show this text\n"
    "\n"
    "A measurement file (.vtm), record file (.vtr) or measurement log (.csv) named on the\n"
    "command line is opened; a log on the trend page.\n"
    "A command line that is not one of the above exits with status 2.\n";

// `--report-pdf INPUT OUTPUT [--landscape]`: the report's fonts need an application, which
// the offscreen platform gives without a display.
int reportPdf(int argc, char** argv) {
    const bool landscape = argc == 5 && std::string_view(argv[4]) == "--landscape";
    if (std::string_view(argv[1]) != "--report-pdf" || (argc != 4 && !landscape)) {
        std::fputs("voltrane: --report-pdf takes an input and an output file: "
                   "voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]\n",
                   stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own line; Qt's notes stay out of it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voltrane"));
    const std::string settings = prepareSettingsFile(programFolder()).string();
    return reportPdfCommand(argv[2], argv[3], landscape, settings, std::cerr);
}

// The commands that do their work without a window and exit; nullopt when the command
// line asks for none of them.
std::optional<int> runWindowlessCommand(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument(argv[k]);
        if (argument == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argument == "--report-pdf")
            return reportPdf(argc, argv);
        if (argument == "--export-csv") {
            if (argc != 4 || k != 1) {
                std::fputs("voltrane: --export-csv takes an input and an output file: "
                           "voltrane --export-csv INPUT OUTPUT\n",
                           stderr);
                return 2;
            }
            return exportCsvCommand(argv[2], argv[3], std::cerr);
        }
    }
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument(argv[k]);
        if (argument.starts_with('-') && argument != "--simulate" &&
            !argument.starts_with("--simulate=") && argument != "--calibrate") {
            std::fprintf(stderr, "voltrane: unknown option \"%s\"\n%s", argv[k], Usage);
            return 2;
        }
    }
    return std::nullopt;
}

// The port number the simulated instrument takes for the run: outside the ranges of the
// system's own devices.
constexpr int SimulatedPortNumber = 99;
constexpr int SimulatorStartMilliseconds = 5000;

// voltrane-sim, started beside the console and stopped with it.
class SimulatedInstrument {
public:
    // `options`: more of the simulator's own options.
    SimulatedInstrument(const std::filesystem::path& programFolder, const QStringList& options) {
        process_.setProgram(QString::fromStdString((programFolder / "voltrane-sim").string()));
        process_.setArguments(QStringList{QStringLiteral("--personality"), QStringLiteral("usb")} +
                              options);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The simulator goes with the console also when the console is killed.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start();
    }
    ~SimulatedInstrument() {
        process_.terminate();
        if (!process_.waitForFinished(2000))
            process_.kill();
    }

    // The device the simulator serves, once it has said so.
    std::optional<SubstitutePort> port() {
        if (!process_.waitForStarted(SimulatorStartMilliseconds))
            return std::nullopt;
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(SimulatorStartMilliseconds))
                return std::nullopt;
        const QString path = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return SubstitutePort{SimulatedPortNumber, path.toStdString(),
                              std::string(SimulatedUsbIdentity)};
    }

private:
    QProcess process_;
};

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = runWindowlessCommand(argc, argv))
        return *status;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voltrane"));

    ConsoleSetup setup;
    const std::filesystem::path folder = programFolder();
    setup.settingsFile = prepareSettingsFile(folder).string();
    setup.languageFolder = languageFolder(folder).string();
    bool simulate = false;
    QStringList simulatorOptions;
    bool calibrate = false;
    const QString simulateWith = QStringLiteral("--simulate=");
    for (const QString& argument : application.arguments().mid(1)) {
        if (argument == QStringLiteral("--simulate")) {
            simulate = true;
        } else if (argument.startsWith(simulateWith)) {
            simulate = true;
            simulatorOptions += argument.mid(simulateWith.size()).split(u' ', Qt::SkipEmptyParts);
        } else if (argument == QStringLiteral("--calibrate")) {
            calibrate = true;
        } else {
            setup.arguments.push_back(argument.toStdString());
        }
    }

    std::optional<SimulatedInstrument> simulator;
    if (simulate) {
        simulator.emplace(folder, simulatorOptions);
        setup.substitutePort = simulator->port();
        if (!setup.substitutePort) {
            std::fprintf(stderr,
                         "voltrane: the simulated instrument (voltrane-sim) did not start\n");
            return 1;
        }
    }
    FirstPaintReporter firstPaint(sinceStart);
    application.installEventFilter(&firstPaint);
    TForm1 Form1(std::move(setup));
    if (calibrate)
        showBeside(*Form1.Form2, Form1);
    return application.exec();
}
