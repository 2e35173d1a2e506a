// The console: the main window over the instrument's serial link, or with --simulate over
// the simulated instrument for this run.
#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "command/instrument_runner.h"
#include "command/options.h"
#include "command/simulated_instrument.h"
#include "shell/export_command.h"
#include "shell/main_window.h"
#include "shell/plot_command.h"
#include "shell/program_paths.h"
#include "shell/report_command.h"
#include "shell/window_placement.h"
#include "vcl/dialogs.h"

// Info output is below the default QtWarningMsg threshold, so the startup timing is printed only
// when logging rules enable this category.
Q_LOGGING_CATEGORY(lcStartup, "voltrane.startup", QtWarningMsg)

namespace {

// Reports once how long the start took until the main window was first painted.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(const QElapsedTimer& sinceStart) : sinceStart_(sinceStart) {}

protected:
    // Returns false so the paint is still delivered. The filter removes itself after the first
    // paint of any widget, so it reports exactly once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qCInfo(lcStartup) << "window painted" << sinceStart_.elapsed() << "ms after start";
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    // Refers to the timer in main, which lives for the whole run.
    const QElapsedTimer& sinceStart_;
};

const std::string Usage = consoleHelpText();

// A file command that draws: its fonts need an application, which the offscreen platform
// gives without a display. `command` takes the settings file.
template <typename Command>
int runWithFonts(int argc, char** argv, Command command) {
    // The platform is fixed when QApplication is constructed, so this must be set before the
    // construction below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own line; Qt's notes stay out of it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voltrane"));
    return command(prepareSettingsFile(programFolder()).string());
}

// `--report-pdf INPUT OUTPUT [--landscape]`.
int reportPdf(int argc, char** argv) {
    // Four arguments, or five with --landscape last. A fifth argument that is anything else, or
    // --report-pdf not in first place, is refused with status 2.
    const bool landscape = argc == 5 && std::string_view(argv[4]) == "--landscape";
    if (std::string_view(argv[1]) != "--report-pdf" || (argc != 4 && !landscape)) {
        std::fputs("voltrane: --report-pdf takes an input and an output file: "
                   "voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]\n",
                   stderr);
        return 2;
    }
    return runWithFonts(argc, argv, [&](const std::string& settings) {
        return reportPdfCommand(argv[2], argv[3], landscape, settings, std::cerr);
    });
}

// `--plot INPUT VIEW OUTPUT [--size WxH]`.
int plot(int argc, char** argv) {
    if (std::string_view(argv[1]) != "--plot") {
        std::fputs("voltrane: --plot comes first: "
                   "voltrane --plot INPUT VIEW OUTPUT.{png,svg,pdf} [--size WxH]\n",
                   stderr);
        return 2;
    }
    // Everything after --plot goes to plotCommand as it stands, which checks the view, output and
    // size itself.
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    return runWithFonts(argc, argv, [&](const std::string& settings) {
        return plotCommand(arguments, settings, std::cerr);
    });
}

// A command with the instrument on a console without a window, on Qt Core alone.
int runInstrument(int argc, char** argv, const InstrumentCommand& command) {
    // Only Qt Core is created here, so no display or platform plugin is needed.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("voltrane"));
    // Standard error carries the command's own lines; Qt's notes stay out of it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    const std::filesystem::path folder = programFolder();
    const CommandPlaces places{prepareSettingsFile(folder).string(),
                               languageFolder(folder).string(), folder};
    return runInstrumentCommand(command, places, stdout, stderr);
}

// The commands that do their work without a window and exit; nullopt when the command
// line asks for none of them.
std::optional<int> runWindowlessCommand(int argc, char** argv) {
    CommandLineError error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A command line the instrument parser recognises but rejects leaves a reason and stops here
    // with status 2; an empty reason means it was no instrument command at all.
    if (const std::optional<InstrumentCommand> command = instrumentCommand(arguments, error))
        return runInstrument(argc, argv, *command);
    if (!error.reason.empty()) {
        std::fprintf(stderr, "voltrane: %s\n%s", error.reason.c_str(), Usage.c_str());
        return 2;
    }
    // The first of these options in argument order wins: "--plot x --help" runs plot, and plot
    // then checks that --plot came first.
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument(argv[k]);
        if (argument == "--help") {
            std::fputs(Usage.c_str(), stdout);
            return 0;
        }
        if (argument == "--report-pdf")
            return reportPdf(argc, argv);
        if (argument == "--plot")
            return plot(argc, argv);
        if (argument == "--export-csv") {
            // The export takes exactly an input and an output, with --export-csv first, and runs
            // without any Qt application.
            if (argc != 4 || k != 1) {
                std::fputs("voltrane: --export-csv takes an input and an output file: "
                           "voltrane --export-csv INPUT OUTPUT\n",
                           stderr);
                return 2;
            }
            return exportCsvCommand(argv[2], argv[3], std::cerr);
        }
    }
    // After the file commands, any dash argument other than the simulate and calibrate forms is
    // refused. Plain arguments fall through to the window.
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument(argv[k]);
        if (argument.starts_with('-') && argument != "--simulate" &&
            !argument.starts_with("--simulate=") && argument != "--calibrate") {
            std::fprintf(stderr, "voltrane: unknown option \"%s\"\n%s", argv[k], Usage.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = runWindowlessCommand(argc, argv))
        return *status;
    // Timing starts before QApplication is built, so the first-paint figure includes it but not
    // the windowless checks.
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
            // Several --simulate= arguments add up, and each is split on single spaces with empty
            // parts dropped: "a  b" gives "a" and "b".
            simulatorOptions += argument.mid(simulateWith.size()).split(u' ', Qt::SkipEmptyParts);
        } else if (argument == QStringLiteral("--calibrate")) {
            calibrate = true;
        } else {
            setup.arguments.push_back(argument.toStdString());
        }
    }

    // Declared before Form1, the simulator is destroyed only after the window is gone.
    std::optional<SimulatedInstrument> simulator;
    if (simulate) {
        simulator.emplace(folder, simulatorOptions);
        setup.substitutePort = simulator->port();
        // When the simulator gives no port, the run ends with status 1 before any window exists.
        if (!setup.substitutePort) {
            std::fprintf(stderr,
                         "voltrane: the simulated instrument (voltrane-sim) did not start\n");
            return 1;
        }
    }
    FirstPaintReporter firstPaint(sinceStart);
    // The filter goes in before the window is built so its first paint is seen.
    application.installEventFilter(&firstPaint);
    TForm1 Form1(std::move(setup));
    // --calibrate also opens Form2 beside the main window at start.
    if (calibrate)
        showBeside(*Form1.Form2, Form1);
    return application.exec();
}
